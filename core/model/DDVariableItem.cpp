/*
 * Pairs an optional definition with an optional resolved object, held through the CDDObject base,
 * and gives the pair copying, comparison, text, XML and a binary form. The anonymous-namespace
 * helpers recognise the three held classes (variable, array, record) by dynamic_cast. IsHeldClass
 * gates setObject, SameObject drives equality, and ReadBody builds the right type once ReadObject
 * has read the leading class signature. getVariable and getcVariable return null for arrays and
 * records, so the variable-only paths skip those objects: putVariable, the in-place branch of
 * assignment, and READ_ONLY in XML.
 */
#include "core/model/DDVariableItem.h"

#include "core/model/DDArray.h"
#include "core/model/DDCollectionSupport.h"
#include "core/model/DDItemObjectClasses.h"
#include "core/model/DDOwnedMember.h"
#include "core/model/DDRecord.h"
#include "core/model/XmlHelpers.h"
#include "core/values/BinaryIO.h"
#include "core/values/CommonException.h"
#include "platform/base/HResult.h"

#include <ostream>
#include <utility>

namespace {

// Accepts CDDVariable, CDDArray, CDDRecord or any class derived from them.
bool IsHeldClass(const CDDObject& object)
{
    return dynamic_cast<const CDDVariable*>(&object) || dynamic_cast<const CDDArray*>(&object)
        || dynamic_cast<const CDDRecord*>(&object);
}

// True only when both objects are of type T. Objects of two different held classes never compare
// equal here.
template <class T> bool SameAs(const CDDObject& mine, const CDDObject& theirs)
{
    const auto* left = dynamic_cast<const T*>(&mine);
    const auto* right = dynamic_cast<const T*>(&theirs);
    return left && right && *left == *right;
}

bool SameObject(const CDDObject* mine, const CDDObject* theirs)
{
    // The same pointer covers both being null. One null and one present gives false.
    if (mine == theirs)
        return true;
    return mine && theirs
        && (SameAs<CDDVariable>(*mine, *theirs) || SameAs<CDDArray>(*mine, *theirs)
            || SameAs<CDDRecord>(*mine, *theirs));
}

template <class T> std::unique_ptr<CDDObject> ReadBody(std::istream& stream)
{
    const ddmember::CReadNesting nesting;
    // The object is built fresh, so a throw from Deserialize discards it and leaves the item
    // untouched.
    auto object = std::make_unique<T>();
    object->Deserialize(stream);
    return object;
}

} // namespace

CDDVariableItem::CDDVariableItem() = default;

CDDVariableItem::CDDVariableItem(const CDDVariableItem& other)
    : CDDPersistent(other),
      m_definition(ddmember::CopyOf(other.m_definition)),
      m_object(dditemobject::CopyOf(other.m_object.get()))
{
}

CDDVariableItem& CDDVariableItem::operator=(const CDDVariableItem& other)
{
    if (this != &other) {
        ddmember::Assign(m_definition, other.m_definition);
        CDDVariable* held = getVariable();
        // A variable is assigned in place only when both sides hold one, which keeps the held
        // object's address. Any other combination, including an array, a record or a missing
        // object on either side, replaces m_object with dditemobject::CopyOf of other's object.
        if (held && other.getcVariable())
            *held = *other.getcVariable();
        else
            m_object = dditemobject::CopyOf(other.m_object.get());
    }
    return *this;
}

CDDVariableItem::~CDDVariableItem() = default;

bool CDDVariableItem::operator==(const CDDVariableItem& other) const
{
    return ddmember::Equal(m_definition, other.m_definition) && SameObject(m_object.get(), other.m_object.get());
}

bool CDDVariableItem::operator<(const CDDVariableItem& other) const
{
    // An item without a definition is neither less nor greater than any other item.
    return m_definition && other.m_definition && m_definition->getID() < other.m_definition->getID();
}

void CDDVariableItem::setDefinition(std::unique_ptr<CDDDefinition> definition)
{
    m_definition = std::move(definition);
}

void CDDVariableItem::putDefinition(const CDDDefinition& definition)
{
    ddmember::Put(m_definition, definition);
}

CDDVariable* CDDVariableItem::getVariable()
{
    return dynamic_cast<CDDVariable*>(m_object.get());
}

const CDDVariable* CDDVariableItem::getcVariable() const
{
    return dynamic_cast<const CDDVariable*>(m_object.get());
}

void CDDVariableItem::setVariable(std::unique_ptr<CDDVariable> variable)
{
    m_object = std::move(variable);
}

void CDDVariableItem::putVariable(const CDDVariable& variable)
{
    // A held array or record, or no object at all, is replaced by a new copy of `variable`.
    if (CDDVariable* held = getVariable())
        *held = variable;
    else
        m_object = std::make_unique<CDDVariable>(variable);
}

void CDDVariableItem::setObject(std::unique_ptr<CDDObject> object)
{
    // Null is allowed and clears the object. The check runs before the move, so a rejected object
    // leaves m_object as it was.
    if (object && !IsHeldClass(*object))
        throw ECommonException(static_cast<std::uint32_t>(E_INVALIDARG), "CDDVariableItem.setObject",
                               "An item holds a variable, an array or a record only!");
    m_object = std::move(object);
}

CStrPP CDDVariableItem::ToString(int level) const
{
    if (level < 1)
        return CStrPP();
    CStrPP text("VARIABLEITEM{Definition:");
    text << (m_definition ? m_definition->ToString(level) : CStrPP("unknown"));
    // The object prints at the same level as the item, not level - 1.
    if (level > 1 && m_object)
        text << ", Variable:" << m_object->ToString(level);
    text << "}";
    return text;
}

void CDDVariableItem::FromString(const CStrPP&)
{
    ddcollection::ThrowNotImplemented("CDDVariableItem.FromString");
}

void CDDVariableItem::ToXML(std::ostream& stream) const
{
    stream << "<VARIABLE_MENU_ITEM";
    if (m_definition)
        ConvertAttribute(stream, "idref", m_definition->getName());
    if (const CDDVariable* variable = getcVariable()) {
        ConvertAttribute(stream, "DISPLAY_VALUE", variable->getLabel());
        if (variable->getHandling(ddvhTRead))
            ConvertAttribute(stream, "READ_ONLY", "1");
    } else if (const auto* array = dynamic_cast<const CDDArray*>(m_object.get())) {
        ConvertAttribute(stream, "DISPLAY_VALUE", array->getLabel());
    } else if (const auto* record = dynamic_cast<const CDDRecord*>(m_object.get())) {
        ConvertAttribute(stream, "DISPLAY_VALUE", record->getLabel());
    }
    stream << "/>";
}

void CDDVariableItem::Write(std::ostream& stream) const
{
    // The definition comes first and the object second; ReadObject expects this order.
    ddmember::Write(stream, m_definition);
    if (m_object)
        m_object->Serialize(stream);
    else
        binio::WriteInt32(stream, ddmember::NullMarkerOf(CDDVariable::ClassType));
}

std::unique_ptr<CDDObject> CDDVariableItem::ReadObject(std::istream& stream)
{
    // The first int32 is either that null marker or the signature that opens the object's frame.
    // The signature chooses the class to build, and any other value throws through
    // ThrowWrongMarker.
    switch (binio::ReadInt32(stream)) {
    case ddmember::NullMarkerOf(CDDVariable::ClassType):
        return nullptr;
    case CDDVariable::ClassType:
        return ReadBody<CDDVariable>(stream);
    case CDDArray::ClassType:
        return ReadBody<CDDArray>(stream);
    case CDDRecord::ClassType:
        return ReadBody<CDDRecord>(stream);
    default:
        ddmember::ThrowWrongMarker();
    }
}

void CDDVariableItem::Read(std::istream& stream)
{
    std::unique_ptr<CDDDefinition> definition = ddmember::Read<CDDDefinition>(stream);
    std::unique_ptr<CDDObject> object = ReadObject(stream);
    // Both parts were read into locals first, so a throw while reading the object leaves both
    // members as they were.
    m_definition = std::move(definition);
    m_object = std::move(object);
}
