/*
 * Helpers for the item object classes: the two exceptions their checks throw, writing one owned
 * object or the null marker in its place, and a deep copy that also accepts null.
 */
#include "core/model/DDItemObjectClasses.h"

#include "core/values/CommonException.h"
#include "platform/base/HResult.h"

namespace dditemobject {

void ThrowWrongKind(const char* source)
{
    throw ECommonException(static_cast<std::uint32_t>(E_UNEXPECTED), source,
                           "The Object has the wrong kind for that action!");
}

void CheckCompatible(const CDDDefinition* item, const CDDDefinition* object, const char* source)
{
    // An item with no definition, or with one of undefined kind, accepts any object definition.
    // Otherwise the two definitions must match by ddmember::Equal.
    if (item && item->getKind() != ddoKUndefined && !ddmember::Equal(item, object))
        throw ECommonException(static_cast<std::uint32_t>(E_INVALIDARG), source, "No compatible Definition!");
}

void Write(std::ostream& stream, const CDDObject* object)
{
    // The enumNullSign marker is what lets Read hand back null for an absent object.
    if (object)
        object->Serialize(stream);
    else
        binio::WriteInt32(stream, enumNullSign);
}

std::unique_ptr<CDDObject> CopyOf(const CDDObject* object)
{
    return object ? object->GetObjectCopy() : nullptr;
}

} // namespace dditemobject
