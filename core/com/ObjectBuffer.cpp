/*
 * Turns objects of the object model into pointer-framed bytes in task memory, and back. A writer
 * serialises through a CDDObjectPtr that only borrows the caller's object, writing into a growing
 * memory stream. It then copies the stream's bytes into a new CoTaskMemAlloc block. The reader
 * wraps the caller's bytes in an input stream and skips the first int32. A CDDObjectPtr then
 * rebuilds the object, and any exception becomes an empty pointer.
 */
#include "core/com/ObjectBuffer.h"

#include "core/values/BinaryIO.h"
#include "core/values/DDIMemoryStream.h"
#include "platform/com/TaskMemory.h"

#include <cstring>
#include <new>

namespace dtm {

namespace {

constexpr std::int32_t kStreamSize = 4096;
constexpr std::int32_t kStreamIncrement = 4096;

// Frees a block on every way out of the reader.
class CTaskMemoryRelease {
public:
    explicit CTaskMemoryRelease(void* block) : m_block(block) {}
    ~CTaskMemoryRelease() { CoTaskMemFree(m_block); }
    CTaskMemoryRelease(const CTaskMemoryRelease&) = delete;
    CTaskMemoryRelease& operator=(const CTaskMemoryRelease&) = delete;

private:
    void* m_block;
};

// Lets a pointer refer to the caller's object for one write, then gives the
// object back, so that the pointer never deletes it.
class CBorrowedObjectPtr {
public:
    explicit CBorrowedObjectPtr(CDDObject* object) : m_pointer(std::unique_ptr<CDDObject>(object)) {}
    // The object is detached and the unique_ptr holding it is released rather than destroyed, so
    // the caller's object survives the write.
    ~CBorrowedObjectPtr() { static_cast<void>(m_pointer.Detach().release()); }
    CBorrowedObjectPtr(const CBorrowedObjectPtr&) = delete;
    CBorrowedObjectPtr& operator=(const CBorrowedObjectPtr&) = delete;

    const CDDObjectPtr& Get() const { return m_pointer; }

private:
    CDDObjectPtr m_pointer;
};

} // namespace

std::unique_ptr<CDDOMemoryStream> NewBufferStream()
{
    return std::make_unique<CDDOMemoryStream>(kStreamSize, kStreamIncrement);
}

BYTE* CopyToTaskMemory(CDDOMemoryStream& stream)
{
    const auto size = static_cast<std::size_t>(stream.pcount());
    auto* block = static_cast<BYTE*>(CoTaskMemAlloc(size));
    if (!block)
        throw std::bad_alloc();
    // An empty stream copies nothing and still yields the allocated block.
    if (size)
        std::memcpy(block, stream.str(), size);
    return block;
}

std::unique_ptr<CDDOMemoryStream> ObjectToStream(CDDObject* object)
{
    std::unique_ptr<CDDOMemoryStream> stream = NewBufferStream();
    const CBorrowedObjectPtr pointer(object);
    pointer.Get().Serialize(*stream);
    return stream;
}

void ObjectToBuffer(CDDObject* object, LONG* nbytes, BYTE** bytes)
{
    const std::unique_ptr<CDDOMemoryStream> stream = ObjectToStream(object);
    // The block is allocated before either output is set, which is what leaves both outputs
    // untouched on bad_alloc.
    BYTE* block = CopyToTaskMemory(*stream);
    *nbytes = stream->pcount();
    *bytes = block;
}

CDDObjectPtr BufferToObject(LONG nbytes, BYTE* bytes, bool freeAfterRead)
{
    // The release is built before reading, so the block is freed on every return, the catch
    // included. Without freeAfterRead it holds null, and CoTaskMemFree ignores null.
    const CTaskMemoryRelease release(freeAfterRead ? bytes : nullptr);
    CDDObjectPtr pointer;
    try {
        CDDIMemoryStream stream(reinterpret_cast<const char*>(bytes), nbytes);
        binio::ReadInt32(stream);
        pointer.Deserialize(stream);
    } catch (...) {
        return CDDObjectPtr();
    }
    return pointer;
}

} // namespace dtm
