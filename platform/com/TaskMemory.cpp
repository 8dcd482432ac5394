/*
 * Wraps malloc, realloc and free, and counts the blocks handed out in g_liveBlocks.
 */
#include "platform/com/TaskMemory.h"

#include <atomic>
#include <cstdlib>

namespace {

std::atomic<long> g_liveBlocks{0};

} // namespace

void* CoTaskMemAlloc(std::size_t size)
{
    // A zero-sized request still gives a distinct block, as on Windows.
    void* block = std::malloc(size ? size : 1);
    if (block)
        ++g_liveBlocks;
    return block;
}

void* CoTaskMemRealloc(void* block, std::size_t size)
{
    if (!block)
        return CoTaskMemAlloc(size);
    if (size == 0) {
        CoTaskMemFree(block);
        return nullptr;
    }
    // Resizing keeps one live block, so the count does not change.
    return std::realloc(block, size);
}

void CoTaskMemFree(void* block)
{
    if (!block)
        return;
    // A null free returns before this point, so only real blocks lower the count.
    --g_liveBlocks;
    std::free(block);
}

namespace plat {

long LiveTaskMemoryBlocks()
{
    return g_liveBlocks.load();
}

} // namespace plat
