#pragma once
// Counts heap allocations, on any thread. Two builds of one source:
//  - bench_counting_all (BENCH_COUNT_EVERY_ALLOCATION): the whole process, malloc, calloc, realloc, the
//    aligned forms and operator new (which goes through malloc there), so Bullet's, Recast's and the
//    C library's own allocations count as much as ours. The headless gameplay benches use it.
//  - bench_counting_new: operator new only, our C++ code's allocations and not a C library's (the
//    window benches, where the GL driver's own mallocs are not ours to count).
long long HeapAllocations();

// Called on every counted allocation, on the allocating thread, while set (null: none). The hook runs
// inside the allocator: it must not allocate (an allocation it makes is counted but not hooked again).
using AllocationHook = void (*)();
void SetAllocationHook(AllocationHook hook);

// Bytes held now by what operator new handed out (our C++ code's heap, not a C library's mallocs).
long long HeapBytesInUse();
