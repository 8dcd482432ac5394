/*
 * Replaces the global allocation operators. Each new and new[], throwing or nothrow, adds one to a
 * process-wide atomic count before taking memory from malloc. Each delete form hands the memory
 * back to free. bench::HeapAllocations reads the count, and a benchmark subtracts a reading taken
 * before its loop from one taken after.
 */
#include "bench/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::uint64_t> allocations {0};

void* Allocate(std::size_t size)
{
    // Relaxed ordering is enough because only the running total is read, never ordered against
    // other memory.
    allocations.fetch_add(1, std::memory_order_relaxed);
    // A zero-byte request still takes one byte, since new must return a distinct non-null pointer
    // while malloc(0) may return null.
    if (void* memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}

} // namespace

std::uint64_t bench::HeapAllocations()
{
    return allocations.load(std::memory_order_relaxed);
}

// Allocation and release both go through malloc and free, so that a
// sanitizer sees matching pairs.
void* operator new(std::size_t size)
{
    return Allocate(size);
}

void* operator new[](std::size_t size)
{
    return Allocate(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, std::size_t) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, const std::nothrow_t&) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, const std::nothrow_t&) noexcept
{
    std::free(memory);
}
