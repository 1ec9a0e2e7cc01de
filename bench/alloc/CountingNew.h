#pragma once
// A replacement of the global operator new that counts every heap allocation of the process (linked
// into the benchmarks that report allocations per frame).
long long HeapAllocations();
