#pragma once
// CXercesMemory: the memory of this layer's parsers and of the documents
// they build (and of the empty documents made when an empty document
// object is first used). Every document the parser library reads gets a reader whose
// buffers make one block of about 160 KB, freed again when the document is
// read; taking such blocks from the system allocator every time costs more
// than reading a short document (a block that size is mapped and unmapped
// each time, under AddressSanitizer at least), and a document's own blocks
// are filled by the sanitizer each time, and so are the tables of the
// grammar the parser makes afresh for every document (a few hundred bytes
// to a few KB each, the same sizes every time). Blocks of those sizes and
// up are kept instead when freed, a few dozen at a time, and handed out
// again for a request of the same size (the oldest kept block makes room
// for the newest); everything else goes to the system allocator. A block kept is poisoned for
// AddressSanitizer until it is handed out again, so a use after it was
// freed still shows.
//
// One instance for the process, never destroyed: documents hold the
// manager that made them and may outlive every parser and thread. Safe to
// use from several threads.
#include <xercesc/framework/MemoryManager.hpp>

#include <cstddef>
#include <mutex>
#include <vector>

namespace plat {

class CXercesMemory final : public xercesc::MemoryManager {
public:
    // Blocks of at least this size are kept when freed: a reader's, the
    // blocks a document starts with (16 KB, then twice as much each) and
    // a grammar's tables.
    static constexpr std::size_t kKeptSize = 512;
    // At most this many blocks are kept: enough for a document or two read
    // at the same time, each with its reader, its grammar and its first
    // blocks.
    static constexpr std::size_t kMaxKept = 64;

    static CXercesMemory& Instance();

    CXercesMemory();
    // Gives the kept blocks back; the instance of the process is never
    // destroyed.
    ~CXercesMemory() override;
    CXercesMemory(const CXercesMemory&) = delete;
    CXercesMemory& operator=(const CXercesMemory&) = delete;

    xercesc::MemoryManager* getExceptionMemoryManager() override { return this; }
    // Throws xercesc::OutOfMemoryException, as the library's own manager does.
    void* allocate(XMLSize_t size) override;
    void deallocate(void* block) override;

    // The blocks kept now.
    std::size_t KeptCount() const;

private:
    struct SHeader;

    static void* BlockOf(SHeader* header);
    void* TakeKept(std::size_t size);
    // Keeps the block; returns the block dropped to make room, or null.
    SHeader* Keep(SHeader* header);

    mutable std::mutex m_lock;
    std::vector<SHeader*> m_kept;
};

} // namespace plat
