#pragma once
// TypedBuffer<T>: the typed layout of a serialised-object buffer, for an
// argument whose class the call fixes: one object's own frame (signature,
// version, class data) in a task-memory block. A buffer that owns its block
// frees it when it goes; one that does not has handed the block on (an
// out-argument, which the receiver frees).
#include "core/com/ObjectBuffer.h"
#include "core/com/ObjectHolder.h"
#include "platform/com/TaskMemory.h"

#include <memory>

namespace dtm {

template <typename T>
class TypedBuffer : public CObjectHolder {
public:
    explicit TypedBuffer(bool ownsBlock) : owns(ownsBlock) {}
    ~TypedBuffer() override { ReleaseBlock(); }

    // Writes the object's frame into a new block of exactly its size and
    // fills the outputs given. The block held before is freed when owned;
    // an unowned one was handed on and is left alone. Throws std::bad_alloc
    // when task memory runs out; the buffer then holds no block.
    void Serialize(const T& object, LONG* count = nullptr, BYTE** pointer = nullptr)
    {
        const std::unique_ptr<CDDOMemoryStream> stream = NewBufferStream();
        object.Serialize(*stream);
        ReleaseBlock();
        bytes = CopyToTaskMemory(*stream);
        nbytes = stream->pcount();
        if (count)
            *count = nbytes;
        if (pointer)
            *pointer = bytes;
    }

    BYTE* bytes = nullptr;
    LONG nbytes = 0;
    bool owns;

private:
    void ReleaseBlock()
    {
        if (owns)
            CoTaskMemFree(bytes);
        bytes = nullptr;
        nbytes = 0;
    }
};

// A buffer owning the frame of `object` for one call; a null object gives
// an empty buffer (no block, no bytes).
template <typename T>
std::unique_ptr<TypedBuffer<T>> NewTypedBuffer(const T* object)
{
    auto buffer = std::make_unique<TypedBuffer<T>>(true);
    if (object)
        buffer->Serialize(*object);
    return buffer;
}

} // namespace dtm
