#pragma once
// The heap allocations of the whole process, counted by the replaced global
// operator new of AllocationCounter.cpp (a program that links it counts every
// new of every module): a benchmark reads the count before and after.
#include <cstdint>

namespace bench {

std::uint64_t HeapAllocations();

} // namespace bench
