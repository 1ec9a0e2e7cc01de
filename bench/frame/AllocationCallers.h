#pragma once
// Who allocates in a loop of frames: while recording, every allocation the counting allocator sees
// (alloc/CountingNew.h) has its call stack taken; Report then groups them by their nearest callers
// that are not allocator or library plumbing, named through the executable's exported symbols (link
// with ENABLE_EXPORTS), most frequent first, per frame.
#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "bench/alloc/CountingNew.h"

namespace allocation_callers {

constexpr int kDepth = 24;
struct Record {
    int depth;
    void* stack[kDepth];
};
inline std::vector<Record> gRecords;
inline std::size_t gCount = 0;

inline void OnAllocation() {
    if (gCount >= gRecords.size()) return;
    Record& r = gRecords[gCount++];
    r.depth = ::backtrace(r.stack, kDepth);
}

// Room for `most` allocations, taken before recording so the hook allocates nothing.
inline void Start(std::size_t most) {
    gRecords.resize(most);
    gCount = 0;
    void* warm[4];
    ::backtrace(warm, 4);  // loads the unwinder before the hook may need it
    SetAllocationHook(OnAllocation);
}
inline void Stop() {
    SetAllocationHook(nullptr);
}

inline std::string Name(void* address) {
    Dl_info info{};
    if (!::dladdr(address, &info) || !info.dli_sname) return {};
    int status = 0;
    char* plain = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
    std::string name = status == 0 && plain ? plain : info.dli_sname;
    std::free(plain);
    return name.size() > 110 ? name.substr(0, 110) + "..." : name;
}

inline bool Plumbing(const std::string& n) {
    auto starts = [&](const char* p) { return n.rfind(p, 0) == 0; };
    return n.empty() || starts("std::") || starts("__gnu_cxx") || starts("operator new") ||
           starts("void std::") || starts("allocation_callers::") || starts("(anonymous namespace)::Count") ||
           starts("(anonymous namespace)::Held") || starts("fmt::") ||
           n.find("HeapAllocations") != std::string::npos;
}

// The `top` most frequent chains of `callers` named callers, as allocations per frame over `frames`.
inline void Report(int frames, std::size_t top, int callers = 3) {
    std::map<void*, std::string> names;
    std::map<std::string, int> chains;
    for (std::size_t k = 0; k < gCount; ++k) {
        const Record& r = gRecords[k];
        std::string chain;
        int named = 0;
        for (int i = 1; i < r.depth && named < callers; ++i) {
            auto it = names.find(r.stack[i]);
            if (it == names.end()) it = names.emplace(r.stack[i], Name(r.stack[i])).first;
            if (Plumbing(it->second)) continue;
            chain += (named++ ? " <- " : "") + it->second;
        }
        ++chains[chain.empty() ? "(unnamed)" : chain];
    }
    std::vector<std::pair<int, std::string>> sorted;
    for (auto& [chain, n] : chains)
        sorted.emplace_back(n, chain);
    std::sort(sorted.rbegin(), sorted.rend());
    std::cout << fmt::format("allocations over {} frames: {} ({:.2f} a frame), by caller:\n", frames, gCount,
                             static_cast<double>(gCount) / std::max(1, frames));
    for (std::size_t i = 0; i < sorted.size() && i < top; ++i)
        std::cout << fmt::format(
            "  {:7.2f}  {}\n", static_cast<double>(sorted[i].first) / std::max(1, frames), sorted[i].second);
}

}  // namespace allocation_callers
