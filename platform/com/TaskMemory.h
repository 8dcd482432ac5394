#pragma once
// Task memory: the allocator whose blocks may be handed between modules and
// apartments and freed by the receiver. Live blocks are counted so that
// tests can prove that every block handed out was freed.
#include "platform/com/WinTypes.h"

#include <cstddef>

void* CoTaskMemAlloc(std::size_t size);
// A null block allocates; size 0 frees and answers null.
void* CoTaskMemRealloc(void* block, std::size_t size);
void CoTaskMemFree(void* block);

namespace plat {

// Blocks allocated and not yet freed, process-wide.
long LiveTaskMemoryBlocks();

} // namespace plat
