#pragma once
// CDDSharedMember: an owned sub-object that copies of its owner share until
// one of them changes it. Copying the owner copies a reference; the first
// access through a non-const path while others share the sub-object gives
// this owner its own copy (copy on write). Reading through a const path
// never copies. The parts of a description object that a device instance
// only reads (types, enumerators, action lists, relations, texts) are held
// this way, so the many copies the stores and the processing make of one
// object, and the instances of one device library, share them.
//
// The interface is unique_ptr's where an owned member needs it, so the
// ddmember helpers (DDOwnedMember.h) treat both alike. Owners live on one
// thread (their context's); a shared sub-object is only read by the others,
// and its count is atomic, so owners on other threads may share it too.
#include "core/model/DDOwnedMember.h"

#include <cstddef>
#include <memory>
#include <utility>

// Every sub-object and every count of a shared member is made inside this
// module (DDSharedMember.cpp instantiates the kinds members are made of):
// a device library may build description objects and be unloaded while
// copies of them live on, so nothing shared may depend on the library's code.
template <class T>
class CDDSharedMember {
public:
    CDDSharedMember() = default;
    CDDSharedMember(std::nullptr_t) {}
    CDDSharedMember(std::unique_ptr<T> owned);
    CDDSharedMember(const CDDSharedMember&) = default;
    CDDSharedMember(CDDSharedMember&&) noexcept = default;
    // Assigning the sub-object already shared leaves the count alone: owners
    // assigned from each other mostly share every member already.
    CDDSharedMember& operator=(const CDDSharedMember& other)
    {
        if (m_shared != other.m_shared)
            m_shared = other.m_shared;
        return *this;
    }
    CDDSharedMember& operator=(CDDSharedMember&&) noexcept = default;

    CDDSharedMember& operator=(std::unique_ptr<T> owned);
    CDDSharedMember& operator=(std::nullptr_t)
    {
        m_shared.reset();
        return *this;
    }

    const T* get() const { return m_shared.get(); }
    T* get()
    {
        if (m_shared && m_shared.use_count() > 1)
            Unshare();
        return m_shared.get();
    }
    const T* operator->() const { return get(); }
    T* operator->() { return get(); }
    const T& operator*() const { return *get(); }
    T& operator*() { return *get(); }
    explicit operator bool() const { return static_cast<bool>(m_shared); }

    void reset() { m_shared.reset(); }
    // Shares a new copy of `value` from now on.
    void Put(const T& value);
    void Put(T&& value);

    // Whether another owner shares the sub-object (for tests).
    bool IsShared() const { return m_shared && m_shared.use_count() > 1; }

    // A default T that every member made from it shares until it changes:
    // new objects start without a heap copy of their own.
    static CDDSharedMember SharedDefault();

private:
    // This owner's own copy of the shared sub-object.
    void Unshare();

    std::shared_ptr<T> m_shared;
};

namespace ddmember {

template <class T>
void Write(std::ostream& stream, const CDDSharedMember<T>& member)
{
    if (member)
        member->Serialize(stream);
    else
        binio::WriteInt32(stream, NullMarkerOf(T::ClassType));
}

template <class T>
CDDSharedMember<T> CopyOf(const CDDSharedMember<T>& member)
{
    return member;
}

template <class T>
void Assign(CDDSharedMember<T>& mine, const CDDSharedMember<T>& theirs)
{
    mine = theirs;
}

template <class T>
void Put(CDDSharedMember<T>& mine, const T& value)
{
    mine.Put(value);
}

template <class T>
bool Equal(const CDDSharedMember<T>& mine, const CDDSharedMember<T>& theirs)
{
    return Equal<T>(mine.get(), theirs.get());
}

} // namespace ddmember
