#pragma once
// The holders that marshalling code keeps for the length of one call:
//
// - TypedObjectHolder<T> rebuilds one object of class T from a typed buffer
//   into an object of its own;
// - ObjectPtrHolder keeps the object rebuilt from a pointer-framed buffer
//   and deletes it with itself.
//
// CObjectHolder is their common base, so that a call can keep holders of
// any class in one list.
#include "core/com/ObjectBuffer.h"
#include "core/values/BinaryIO.h"
#include "core/values/DDIMemoryStream.h"

#include <memory>

namespace dtm {

class CObjectHolder {
public:
    CObjectHolder() = default;
    virtual ~CObjectHolder() = default;
    CObjectHolder(const CObjectHolder&) = delete;
    CObjectHolder& operator=(const CObjectHolder&) = delete;
};

template <typename T>
class TypedObjectHolder : public CObjectHolder {
public:
    // Reads the object's frame from the bytes in place, never past `nbytes`
    // (a negative count reads as no bytes). The signature is skipped unread:
    // the call fixes the class. Throws what the reader throws (a short or
    // damaged buffer, a newer version); the held object then stays as it was.
    void ReadFrom(LONG nbytes, const BYTE* bytes)
    {
        CDDIMemoryStream stream(reinterpret_cast<const char*>(bytes), nbytes);
        binio::ReadInt32(stream);
        T read;
        read.Deserialize(stream);
        m_object = std::move(read);
    }

    // The held object, valid while the holder lives.
    T& Get() { return m_object; }
    // A new copy of the held object, for the caller to keep.
    std::unique_ptr<T> GetCopy() const { return std::make_unique<T>(m_object); }

private:
    T m_object;
};

class ObjectPtrHolder : public CObjectHolder {
public:
    // Rebuilds the object of a pointer-framed buffer (see BufferToObject);
    // the bytes stay the caller's.
    ObjectPtrHolder(LONG nbytes, BYTE* bytes) : m_pointer(BufferToObject(nbytes, bytes, false)) {}

    // The rebuilt object, or null when the buffer held none or was unreadable.
    CDDObject* Object() { return m_pointer.getPtr(); }

private:
    CDDObjectPtr m_pointer;
};

} // namespace dtm
