/*
 * Holds one top object either alone in m_object or read-only in m_shared. Readers go through
 * getcPtr, which prefers the owned object. Mutable access goes through getPtr, which first turns a
 * shared object into an owned copy. Copying deep-copies whatever is visible, so a copy of a
 * sharing pointer owns its object and does not share. Write hands the binary form to the held
 * object's Serialize, and Read asks CDDObjectFactory for the class its signature names.
 */
#include "core/model/DDObjectPtr.h"

#include "core/model/DDCollectionSupport.h"
#include "core/model/DDItemObjectClasses.h"
#include "core/model/DDObjectFactory.h"
#include "core/model/DDOwnedMember.h"
#include "core/values/BinaryIO.h"
#include "core/values/CommonException.h"
#include "platform/base/HResult.h"

#include <ostream>
#include <utility>

CDDObjectPtr::CDDObjectPtr() = default;

CDDObjectPtr::CDDObjectPtr(std::unique_ptr<CDDObject> object) : m_object(std::move(object)) {}

CDDObjectPtr CDDObjectPtr::Sharing(std::shared_ptr<const CDDObject> object)
{
    CDDObjectPtr pointer;
    pointer.m_shared = std::move(object);
    return pointer;
}

void CDDObjectPtr::Share(std::shared_ptr<const CDDObject> object)
{
    m_object.reset();
    m_shared = std::move(object);
}

// Copies what getcPtr shows, so the new pointer owns its own object even when other only shares
// one.
CDDObjectPtr::CDDObjectPtr(const CDDObjectPtr& other)
    : CDDPersistent(other), m_object(dditemobject::CopyOf(other.getcPtr()))
{
}

// Moved-from std::unique_ptr and std::shared_ptr are left null, which is what leaves other empty.
CDDObjectPtr::CDDObjectPtr(CDDObjectPtr&& other) noexcept
    : CDDPersistent(other), m_object(std::move(other.m_object)), m_shared(std::move(other.m_shared))
{
}

CDDObjectPtr& CDDObjectPtr::operator=(const CDDObjectPtr& other)
{
    if (this != &other) {
        // Resetting m_shared keeps the rule that at most one of the two members is set.
        m_object = dditemobject::CopyOf(other.getcPtr());
        m_shared.reset();
    }
    return *this;
}

CDDObjectPtr& CDDObjectPtr::operator=(CDDObjectPtr&& other) noexcept
{
    m_object = std::move(other.m_object);
    m_shared = std::move(other.m_shared);
    return *this;
}

CDDObjectPtr::~CDDObjectPtr() = default;

// Copies before the reset, since the reset may drop the last reference to the object being copied.
// After it, m_shared is null, so later getPtr calls return the owned copy without copying again.
CDDObject* CDDObjectPtr::OwnShared()
{
    m_object = dditemobject::CopyOf(m_shared.get());
    m_shared.reset();
    return m_object.get();
}

void CDDObjectPtr::Attach(std::unique_ptr<CDDObject> object)
{
    m_object = std::move(object);
    m_shared.reset();
}

std::unique_ptr<CDDObject> CDDObjectPtr::Detach()
{
    // Called for its side effect: a shared object becomes an owned copy, so what is moved out is
    // never the shared object. Both members are then empty.
    getPtr();
    return std::move(m_object);
}

CStrPP CDDObjectPtr::getName() const
{
    const CDDObject* object = getcPtr();
    const CDDDefinition* definition = object ? object->getcDefinition() : nullptr;
    return definition ? definition->getName() : CStrPP();
}

std::int32_t CDDObjectPtr::getID() const
{
    const CDDObject* object = getcPtr();
    return object ? object->getDefinitionID() : 0;
}

CStrPP CDDObjectPtr::ToString(int) const
{
    return "OBJECT_PTR{Name:" + getName() + "}";
}

void CDDObjectPtr::FromString(const CStrPP&)
{
    ddcollection::ThrowNotImplemented("void CDDObjectPtr::FromString(const String& Text)");
}

void CDDObjectPtr::ToXML(std::ostream& stream) const
{
    stream << "<ID>" << getName() << "</ID>";
}

void CDDObjectPtr::Write(std::ostream& stream) const
{
    if (const CDDObject* object = getcPtr())
        object->Serialize(stream);
    else
        binio::WriteInt32(stream, enumNullSign);
}

void CDDObjectPtr::Read(std::istream& stream)
{
    const std::int32_t signature = binio::ReadInt32(stream);
    // The null marker empties both members, so getcPtr then answers null.
    if (signature == enumNullSign) {
        m_object.reset();
        m_shared.reset();
        return;
    }
    std::unique_ptr<CDDObject> object = CDDObjectFactory::Create(signature);
    if (!object)
        throw ECommonException(static_cast<std::uint32_t>(E_UNEXPECTED), "CDDObjectPtr::Read()",
                               "The Object has the wrong kind for that action!");
    const ddmember::CReadNesting nesting;
    object->Deserialize(stream);
    // Installed only after Deserialize returns; if the factory or the read throws, the pointer
    // keeps what it held.
    m_object = std::move(object);
    m_shared.reset();
}
