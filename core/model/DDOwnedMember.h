#pragma once
// The owned sub-objects of the object model: a member that may be absent,
// held in a std::unique_ptr, with the binary form, copy, assignment and
// equality that every owner gives it.
//
// Binary form: the member's own frame, or its null marker (4096 plus its
// class signature) when it is absent. Reading gives a new member (or none)
// without touching the owner's present one, so an owner that reads all its
// fields first and takes them over at the end is never left half read. A
// stream that nests members deeper than kMaxReadNesting on one thread is
// refused, so that damaged bytes cannot exhaust the stack.
#include "core/values/BinaryIO.h"
#include "core/values/SignatureClassType.h"

#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>

namespace ddmember {

constexpr int kMaxReadNesting = 128;

constexpr std::int32_t NullMarkerOf(enumSignatureClassType signature)
{
    return enumNullSign + signature;
}

// ESerializeException 0x80005000 "Deserialize" "Deserialize_Object": the
// int32 that opens a member is neither its signature nor its null marker.
[[noreturn]] void ThrowWrongMarker();

// Counts the members being read on this thread for as long as it lives;
// throws ESerializeException 0x80005000 when they nest too deeply.
class CReadNesting {
public:
    CReadNesting();
    ~CReadNesting();
    CReadNesting(const CReadNesting&) = delete;
    CReadNesting& operator=(const CReadNesting&) = delete;
};

template <class T>
void Write(std::ostream& stream, const std::unique_ptr<T>& member)
{
    if (member)
        member->Serialize(stream);
    else
        binio::WriteInt32(stream, NullMarkerOf(T::ClassType));
}

// A new member read from the stream, or null for the null marker.
template <class T>
std::unique_ptr<T> Read(std::istream& stream)
{
    const std::int32_t opening = binio::ReadInt32(stream);
    if (opening == NullMarkerOf(T::ClassType))
        return nullptr;
    if (opening != T::ClassType)
        ThrowWrongMarker();
    const CReadNesting nesting;
    auto member = std::make_unique<T>();
    member->Deserialize(stream);
    return member;
}

// A deep copy, or null for an absent member.
template <class T>
std::unique_ptr<T> CopyOf(const std::unique_ptr<T>& member)
{
    return member ? std::make_unique<T>(*member) : nullptr;
}

// Makes `mine` what `theirs` is: assigned into the present member, a new
// copy when there is none, absent when `theirs` is.
template <class T>
void Assign(std::unique_ptr<T>& mine, const std::unique_ptr<T>& theirs)
{
    if (!theirs)
        mine.reset();
    else if (mine)
        *mine = *theirs;
    else
        mine = std::make_unique<T>(*theirs);
}

// The put accessor: assigns into the present member or stores a new copy.
template <class T>
void Put(std::unique_ptr<T>& mine, const T& value)
{
    if (mine)
        *mine = value;
    else
        mine = std::make_unique<T>(value);
}

// The same object, both absent, or both present and equal by their ==.
template <class T>
bool Equal(const T* mine, const T* theirs)
{
    if (mine == theirs)
        return true;
    return mine && theirs && *mine == *theirs;
}

template <class T>
bool Equal(const std::unique_ptr<T>& mine, const std::unique_ptr<T>& theirs)
{
    return Equal<T>(mine.get(), theirs.get());
}

} // namespace ddmember
