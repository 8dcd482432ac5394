/*
 * Serves the parser library's allocations from the system allocator, with a header in front of
 * each block that holds its requested size. deallocate reads that header to send blocks of
 * kKeptSize bytes or more to a list guarded by m_lock. allocate hands such a block back for a
 * later request of exactly the same size before it asks the system. The list holds at most
 * kMaxKept blocks, oldest first. A block is poisoned while it is kept and unpoisoned before it is
 * handed out or deleted.
 */
#include "platform/xml/XercesMemory.h"

#include <xercesc/util/OutOfMemoryException.hpp>

#include <sanitizer/asan_interface.h>

#include <new>

namespace plat {

// Before every block: its size, padded so that the block keeps the
// alignment the system allocator gives.
struct alignas(alignof(std::max_align_t)) CXercesMemory::SHeader {
    std::size_t size;
};

void* CXercesMemory::BlockOf(SHeader* header)
{
    return reinterpret_cast<char*>(header) + sizeof(SHeader);
}

CXercesMemory::CXercesMemory()
{
    m_kept.reserve(kMaxKept);
}

CXercesMemory::~CXercesMemory()
{
    for (SHeader* header : m_kept) {
        ASAN_UNPOISON_MEMORY_REGION(BlockOf(header), header->size);
        ::operator delete(header);
    }
}

CXercesMemory& CXercesMemory::Instance()
{
    // Never destroyed: documents release their memory through it until the
    // process ends.
    static CXercesMemory* const memory = new CXercesMemory;
    return *memory;
}

void* CXercesMemory::allocate(XMLSize_t size)
{
    if (size >= kKeptSize) {
        if (void* kept = TakeKept(size))
            return kept;
    }
    try {
        // The header comes first, so the caller's block starts sizeof(SHeader) bytes in, and
        // deallocate steps back by that much to find the size again.
        auto* header = static_cast<SHeader*>(::operator new(sizeof(SHeader) + size));
        header->size = size;
        return BlockOf(header);
    } catch (const std::bad_alloc&) {
        throw xercesc::OutOfMemoryException();
    }
}

void CXercesMemory::deallocate(void* block)
{
    if (!block)
        return;
    auto* header = reinterpret_cast<SHeader*>(static_cast<char*>(block) - sizeof(SHeader));
    if (header->size >= kKeptSize)
        header = Keep(header);
    // header is now either the block itself, too small to keep, or the oldest kept block that Keep
    // dropped. The dropped block is still poisoned, so it is unpoisoned here before it goes back
    // to the system.
    if (header) {
        ASAN_UNPOISON_MEMORY_REGION(BlockOf(header), header->size);
        ::operator delete(header);
    }
}

std::size_t CXercesMemory::KeptCount() const
{
    std::lock_guard lock(m_lock);
    return m_kept.size();
}

void* CXercesMemory::TakeKept(std::size_t size)
{
    std::lock_guard lock(m_lock);
    for (auto it = m_kept.begin(); it != m_kept.end(); ++it) {
        SHeader* header = *it;
        if (header->size != size)
            continue;
        m_kept.erase(it);
        ASAN_UNPOISON_MEMORY_REGION(BlockOf(header), size);
        return BlockOf(header);
    }
    return nullptr;
}

CXercesMemory::SHeader* CXercesMemory::Keep(SHeader* header)
{
    ASAN_POISON_MEMORY_REGION(BlockOf(header), header->size);
    std::lock_guard lock(m_lock);
    SHeader* dropped = nullptr;
    if (m_kept.size() == kMaxKept) {
        dropped = m_kept.front();
        m_kept.erase(m_kept.begin());
    }
    m_kept.push_back(header);
    return dropped;
}

} // namespace plat
