/*
 * Replaces the global operator new and delete so that allocations are counted and the bytes they
 * hold are tracked. Each counted call passes through Count, which raises the total and then runs
 * the hook if one is set. Memory from operator new also goes through Held, and operator delete
 * gives it back through Release, so the byte total covers only that path, even in the build that
 * replaces malloc as well.
 */
#include "bench/alloc/CountingNew.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

#include <malloc.h>

#ifdef BENCH_COUNT_EVERY_ALLOCATION
// glibc's own allocator under its internal names: the replacements below count, then hand over.
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);
}

#endif

namespace {
std::atomic<long long> gAllocations{0};
std::atomic<long long> gLiveBytes{0};
// Adds the block's usable size, which can exceed the request. Release reads the same figure from
// the block, so the total balances without storing sizes. Null passes through uncounted.
void* Held(void* p) {
    if (p) gLiveBytes.fetch_add(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
    return p;
}
// The size must be read before the free, while the block is still valid.
void Release(void* p) {
    if (p) gLiveBytes.fetch_sub(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
    std::free(p);
}
std::atomic<AllocationHook> gHook{nullptr};
// Per thread, so a hook running on one thread does not silence it on another.
thread_local bool tInHook = false;
void Count() {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (AllocationHook hook = gHook.load(std::memory_order_relaxed); hook && !tInHook) {
        tInHook = true;
        hook();
        tInHook = false;
    }
}
}  // namespace

void SetAllocationHook(AllocationHook hook) {
    gHook.store(hook, std::memory_order_relaxed);
}

long long HeapAllocations() {
    return gAllocations.load(std::memory_order_relaxed);
}

long long HeapBytesInUse() {
    return gLiveBytes.load(std::memory_order_relaxed);
}

#ifdef BENCH_COUNT_EVERY_ALLOCATION
extern "C" {
void* malloc(std::size_t size) {
    Count();
    return __libc_malloc(size);
}
void* calloc(std::size_t n, std::size_t size) {
    Count();
    return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t size) {
    Count();
    return __libc_realloc(p, size);
}
void free(void* p) {
    __libc_free(p);
}
void* memalign(std::size_t alignment, std::size_t size) {
    Count();
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
    Count();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
    Count();
    void* p = __libc_memalign(alignment, size);
    // Failure is reported by the return value alone, and *out is left unwritten.
    if (!p) return 12;  // ENOMEM
    *out = p;
    return 0;
}
}

#define COUNT_NEW()  // operator new reaches malloc above, which counts it once
#else
#define COUNT_NEW() Count()
#endif

void* operator new(std::size_t size) {
    COUNT_NEW();
    // malloc(0) may return null, which would look like failure here and throw, so zero asks for
    // one byte.
    if (void* p = Held(std::malloc(size ? size : 1))) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    // Counted once, inside the call it forwards to.
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    COUNT_NEW();
    return Held(std::malloc(size ? size : 1));
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    COUNT_NEW();
    return Held(std::malloc(size ? size : 1));
}
void operator delete(void* p) noexcept {
    Release(p);
}
void operator delete[](void* p) noexcept {
    Release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    Release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    Release(p);
}
