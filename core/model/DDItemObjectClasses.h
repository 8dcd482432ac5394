#pragma once
// The top object that a menu item or an edit display item may own besides
// its definition. Each item class names the object kinds it may hold and,
// for each kind, the one class of that kind:
//   using CObjects = CDDItemObjectClasses<CDDItemClass<CDDVariable, ddoKVariableDef>,
//                                         CDDItemClass<CDDBlock, ddoKBlockDef>>;
// An object fits when it is of the class that its definition's kind names;
// only fitting objects can be written, read back, copied and compared.
//
// Binary form of the owned object: its complete frame (class signature,
// object version, head and fields), or the int32 4096 when there is none.
#include "core/model/DDObject.h"
#include "core/model/DDObjectKind.h"
#include "core/model/DDOwnedMember.h"
#include "core/values/BinaryIO.h"

#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>

template <class T, enumDDObjectKind Kind>
struct CDDItemClass {
    using Class = T;
    static constexpr enumDDObjectKind kind = Kind;
};

namespace dditemobject {

// ECommonException E_UNEXPECTED "The Object has the wrong kind for that
// action!" from `source`.
[[noreturn]] void ThrowWrongKind(const char* source);

// ECommonException E_INVALIDARG "No compatible Definition!" from `source`
// unless an item with the definition `item` may hold an object with the
// definition `object`: the item has none, one of kind -1, or one equal to
// the object's.
void CheckCompatible(const CDDDefinition* item, const CDDDefinition* object, const char* source);

// The object's frame, or 4096 for none.
void Write(std::ostream& stream, const CDDObject* object);

// A deep copy (GetObjectCopy), or null for none.
std::unique_ptr<CDDObject> CopyOf(const CDDObject* object);

} // namespace dditemobject

template <class... ItemClasses>
struct CDDItemObjectClasses {
    static bool IsItemKind(enumDDObjectKind kind) { return ((kind == ItemClasses::kind) || ...); }

    // A new empty object of the class of that kind, or null for another kind.
    static std::unique_ptr<CDDObject> NewOfKind(enumDDObjectKind kind)
    {
        std::unique_ptr<CDDObject> object;
        (MakeIf<typename ItemClasses::Class>(kind == ItemClasses::kind, object) || ...);
        return object;
    }

    // Whether the object is of the class that its definition's kind names.
    static bool Fits(const CDDObject& object)
    {
        const CDDDefinition* definition = object.getcDefinition();
        return definition && ((definition->getKind() == ItemClasses::kind && IsA<typename ItemClasses::Class>(object))
                              || ...);
    }

    // The test an item with the definition `item` makes before it takes the
    // object: CheckCompatible, then the wrong-kind exception from `source`
    // for an object that does not fit.
    static void CheckTaken(const CDDDefinition* item, const CDDObject& object, const char* source)
    {
        dditemobject::CheckCompatible(item, object.getcDefinition(), source);
        if (!Fits(object))
            dditemobject::ThrowWrongKind(source);
    }

    // Objects whose definitions have different kinds are unequal; objects of
    // the same kind compare by the == of that kind's class. Objects that do
    // not fit throw the wrong-kind exception from `source`.
    static bool Equal(const CDDObject& mine, const CDDObject& theirs, const char* source)
    {
        const CDDDefinition* myDefinition = mine.getcDefinition();
        const CDDDefinition* theirDefinition = theirs.getcDefinition();
        if (myDefinition && theirDefinition && myDefinition->getKind() != theirDefinition->getKind())
            return false;
        if (!Fits(mine) || !Fits(theirs))
            dditemobject::ThrowWrongKind(source);
        const enumDDObjectKind kind = myDefinition->getKind();
        bool equal = false;
        (void)((kind == ItemClasses::kind && (equal = SameAs<typename ItemClasses::Class>(mine, theirs), true)) || ...);
        return equal;
    }

    // A new object read from the stream: the frame of one of the classes, or
    // null for 4096. Any other signature throws the wrong-kind exception from
    // "CDDObjectPtr::Read()". The object's definition is not looked at.
    static std::unique_ptr<CDDObject> Read(std::istream& stream)
    {
        const std::int32_t signature = binio::ReadInt32(stream);
        if (signature == enumNullSign)
            return nullptr;
        std::unique_ptr<CDDObject> object;
        (MakeIf<typename ItemClasses::Class>(signature == ItemClasses::Class::ClassType, object) || ...);
        if (!object)
            dditemobject::ThrowWrongKind("CDDObjectPtr::Read()");
        const ddmember::CReadNesting nesting;
        object->Deserialize(stream);
        return object;
    }

private:
    // A new empty T in `object` when `match` holds; gives `match`.
    template <class T>
    static bool MakeIf(bool match, std::unique_ptr<CDDObject>& object)
    {
        if (match)
            object = std::make_unique<T>();
        return match;
    }

    template <class T>
    static bool IsA(const CDDObject& object)
    {
        return dynamic_cast<const T*>(&object) != nullptr;
    }

    template <class T>
    static bool SameAs(const CDDObject& mine, const CDDObject& theirs)
    {
        return static_cast<const T&>(mine) == static_cast<const T&>(theirs);
    }
};
