/*
 * Implements the edit display item and keeps its definition and object in step. Setting a
 * definition stores it, and RenewObject then builds a fresh object of its kind. Setting an object
 * first checks it through CEditObjects, and TakeObject then copies the object's definition.
 * CEditObjects is the closed set of variable, write-as-one and block classes used to check, create
 * and read objects. Write and Read share one order: definition, object frame, help, description.
 */
#include "core/model/DDEditDisplayItem.h"

#include "core/model/DDBlock.h"
#include "core/model/DDCollectionSupport.h"
#include "core/model/DDItemObjectClasses.h"
#include "core/model/DDOwnedMember.h"
#include "core/model/DDVariable.h"
#include "core/model/DDWriteAsOne.h"
#include "core/model/XmlHelpers.h"

#include <ostream>
#include <utility>

namespace {

using CEditObjects = CDDItemObjectClasses<CDDItemClass<CDDVariable, ddoKVariableDef>,
                                          CDDItemClass<CDDWriteAsOne, ddoKWriteAsOneDef>,
                                          CDDItemClass<CDDBlock, ddoKBlockDef>>;

constexpr const char* kEditObjectSource = "CEditDisplayItem.Obj";

// <element><name></element>, the name escaped.
void WriteNameElement(std::ostream& stream, const char* element, const CStrPP& name)
{
    // XMLStr takes a CDDCommonVariant, so the name is wrapped before escaping.
    stream << '<' << element << '>' << XMLStr(CDDCommonVariant(name)) << "</" << element << '>';
}

} // namespace

CDDEditDisplayItem::CDDEditDisplayItem() = default;

CDDEditDisplayItem::CDDEditDisplayItem(std::int32_t id, const CStrPP& name, enumDDObjectKind kind)
    : m_definition(std::make_unique<CDDDefinition>(id, name, kind))
{
}

CDDEditDisplayItem::CDDEditDisplayItem(const CDDDefinition& definition)
    : m_definition(std::make_unique<CDDDefinition>(definition))
{
}

CDDEditDisplayItem::CDDEditDisplayItem(std::unique_ptr<CDDObject> object)
{
    // Going through setObject means a constructed item is checked like any later object. With no
    // definition yet, the object's own definition is accepted and copied.
    setObject(std::move(object));
}

CDDEditDisplayItem::CDDEditDisplayItem(const CDDEditDisplayItem& other)
    : CDDPersistent(other),
      m_object(dditemobject::CopyOf(other.m_object.get())),
      m_definition(ddmember::CopyOf(other.m_definition)),
      m_help(other.m_help),
      m_description(other.m_description)
{
}

CDDEditDisplayItem& CDDEditDisplayItem::operator=(const CDDEditDisplayItem& other)
{
    if (this != &other) {
        // Only the object copy is staged in a local, so it must stay first: the next line replaces
        // the definition directly.
        std::unique_ptr<CDDObject> object = dditemobject::CopyOf(other.m_object.get());
        m_definition = ddmember::CopyOf(other.m_definition);
        m_object = std::move(object);
        m_help = other.m_help;
        m_description = other.m_description;
    }
    return *this;
}

CDDEditDisplayItem::~CDDEditDisplayItem() = default;

bool CDDEditDisplayItem::operator==(const CDDEditDisplayItem& other) const
{
    if (!ddmember::Equal(m_definition, other.m_definition))
        return false;
    // Example: two items with equal definitions, no objects and different help texts compare
    // equal. Give one of them an object, and the differing helps make them unequal.
    if (this == &other || (!m_object && !other.m_object))
        return true;
    return m_help == other.m_help && m_description == other.m_description;
}

void CDDEditDisplayItem::setDefinition(std::unique_ptr<CDDDefinition> definition)
{
    m_definition = std::move(definition);
    // RenewObject reads the kind from m_definition, so it must run after the store; if it throws,
    // the new definition stays in place.
    RenewObject();
}

void CDDEditDisplayItem::putDefinition(const CDDDefinition& definition)
{
    ddmember::Put(m_definition, definition);
    RenewObject();
}

void CDDEditDisplayItem::setObject(std::unique_ptr<CDDObject> object)
{
    // A null object skips the check and goes straight to TakeObject, which then keeps the current
    // definition.
    if (object)
        CEditObjects::CheckTaken(m_definition.get(), *object, kEditObjectSource);
    TakeObject(std::move(object));
}

void CDDEditDisplayItem::putObject(const CDDObject& object)
{
    // Checking the original before GetObjectCopy means a rejected object is never copied.
    CEditObjects::CheckTaken(m_definition.get(), object, kEditObjectSource);
    TakeObject(object.GetObjectCopy());
}

CStrPP CDDEditDisplayItem::ToString(int level) const
{
    if (level < 1)
        return CStrPP();
    CStrPP text("EDITDISPLAYITEM{");
    if (m_definition)
        text << "Definition:" << m_definition->ToString(level);
    if (level > 1 && m_object)
        text << ", Object:" << m_object->ToString(level);
    text << "}";
    return text;
}

void CDDEditDisplayItem::FromString(const CStrPP&)
{
    ddcollection::ThrowNotImplemented("CDDEditDisplayItem.FromString");
}

void CDDEditDisplayItem::ToXML(std::ostream& stream) const
{
    if (!m_definition)
        return;
    // Only the three kinds CEditObjects accepts have an XML form here.
    switch (m_definition->getKind()) {
    case ddoKVariableDef:
        stream << "<VARIABLE_MENU_ITEM";
        ConvertAttribute(stream, "idref", m_definition->getName());
        stream << "/>";
        break;
    case ddoKWriteAsOneDef:
        WriteNameElement(stream, "WRITE_AS_ONE_REF", m_definition->getName());
        break;
    case ddoKBlockDef:
        WriteNameElement(stream, "BLOCK_REF", m_definition->getName());
        break;
    default:
        break;
    }
}

void CDDEditDisplayItem::Write(std::ostream& stream) const
{
    ddmember::Write(stream, m_definition);
    // The object is written as a complete frame so that Read can choose its class from the
    // signature through CEditObjects::Read.
    dditemobject::Write(stream, m_object.get());
    m_help.Serialize(stream);
    m_description.Serialize(stream);
}

void CDDEditDisplayItem::Read(std::istream& stream)
{
    std::unique_ptr<CDDDefinition> definition = ddmember::Read<CDDDefinition>(stream);
    std::unique_ptr<CDDObject> object = CEditObjects::Read(stream);
    CStrPP help;
    help.Deserialize(stream);
    CStrPP description;
    description.Deserialize(stream);

    m_definition = std::move(definition);
    m_object = std::move(object);
    m_help = help;
    m_description = description;
}

// The object has passed the checks, so it has a definition: the item takes
// the object with a copy of its definition, or, given none, keeps its own.
void CDDEditDisplayItem::TakeObject(std::unique_ptr<CDDObject> object)
{
    if (object)
        m_definition = std::make_unique<CDDDefinition>(*object->getcDefinition());
    m_object = std::move(object);
}

void CDDEditDisplayItem::RenewObject()
{
    // Without a definition there is no kind to build, so the object is simply dropped and nothing
    // throws.
    if (!m_definition) {
        m_object.reset();
        return;
    }
    std::unique_ptr<CDDObject> object = CEditObjects::NewOfKind(m_definition->getKind());
    // NewOfKind gives null for any kind outside the three classes. The throw comes before the
    // assignment below, so the old object survives.
    if (!object)
        dditemobject::ThrowWrongKind("CDDEditDisplayItem::putDefinition()");
    m_object = std::move(object);
}
