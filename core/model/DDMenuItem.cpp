/*
 * Implements copying, comparison, text and XML output and binary persistence for a menu item,
 * whose definition must have one of the six item kinds listed in CMenuObjects. The definition,
 * object and qualification array are each held through an owning pointer that may be absent, and
 * the helpers here create the default flag array and compare masks and objects without null checks
 * at the call sites. setObject and putObject pass every object through CMenuObjects' check before
 * taking it, then replace the definition with a copy of the object's own so the two agree. Write
 * and Read must handle the fields in the same order.
 */
#include "core/model/DDMenuItem.h"

#include "core/model/DDArray.h"
#include "core/model/DDCollectionSupport.h"
#include "core/model/DDEditDisplay.h"
#include "core/model/DDItemObjectClasses.h"
#include "core/model/DDMenu.h"
#include "core/model/DDMethod.h"
#include "core/model/DDOwnedMember.h"
#include "core/model/DDRecord.h"
#include "core/model/DDVariable.h"
#include "core/model/XmlHelpers.h"

#include <ostream>
#include <utility>

namespace {

using CMenuObjects = CDDItemObjectClasses<
    CDDItemClass<CDDVariable, ddoKVariableDef>, CDDItemClass<CDDMenu, ddoKMenuDef>,
    CDDItemClass<CDDEditDisplay, ddoKEditDisplayDef>, CDDItemClass<CDDMethod, ddoKMethodDef>,
    CDDItemClass<CDDArray, ddoKArrayDef>, CDDItemClass<CDDRecord, ddoKRecordDef>>;

// kMenuObjectSource is passed to CheckTaken when an object is offered; kMenuReadSource labels
// wrong-kind errors from reads, from assignment and from CheckKind alike.
constexpr const char* kMenuObjectSource = "CMenuItem.Object";
constexpr const char* kMenuReadSource = "CDDObjectPtr::Read()";
// One bit per qualification value from 0 to ddmiqTMax, so with ddmiqTMax 3 the array holds 4 bits.
constexpr std::int32_t kQualificationCount = ddmiqTMax + 1;

// Used by both constructors and by putQualification when the array is absent, so every created
// array has room for every qualification value.
std::unique_ptr<CDDBitArray> ClearQualification()
{
    auto qualification = std::make_unique<CDDBitArray>();
    qualification->SetArraySize(kQualificationCount);
    return qualification;
}

// An absent array maps to an empty text, which lets operator== compare masks without testing
// either pointer.
CStrPP MaskOf(const CDDBitArray* qualification)
{
    return qualification ? qualification->GetStringMask() : CStrPP();
}

bool SameObjects(const CDDObject* mine, const CDDObject* theirs)
{
    // Two absent objects match; one absent and one present do not, and only two present objects
    // reach the class-aware comparison.
    if (!mine || !theirs)
        return !mine && !theirs;
    return CMenuObjects::Equal(*mine, *theirs, kMenuReadSource);
}

} // namespace

bool CDDMenuItem::IsItemKind(enumDDObjectKind kind)
{
    return CMenuObjects::IsItemKind(kind);
}

CDDMenuItem::CDDMenuItem() : m_definition(std::make_unique<CDDDefinition>()), m_qualification(ClearQualification())
{
}

CDDMenuItem::CDDMenuItem(const CDDDefinition& definition)
{
    // The kind is checked before anything is allocated, so a wrong kind throws with no member
    // built.
    if (!IsItemKind(definition.getKind()))
        dditemobject::ThrowWrongKind("CDDMenuItem::CDDMenuItem()");
    m_definition = std::make_unique<CDDDefinition>(definition);
    m_qualification = ClearQualification();
}

CDDMenuItem::CDDMenuItem(const CDDMenuItem& other)
    : CDDPersistent(other),
      m_definition(ddmember::CopyOf(other.m_definition)),
      m_object(dditemobject::CopyOf(other.m_object.get())),
      m_qualification(ddmember::CopyOf(other.m_qualification)),
      m_help(other.m_help),
      m_description(other.m_description)
{
}

CDDMenuItem& CDDMenuItem::operator=(const CDDMenuItem& other)
{
    if (this == &other)
        return *this;
    m_help = other.m_help;
    m_description = other.m_description;
    ddmember::Assign(m_definition, other.m_definition);
    ddmember::Assign(m_qualification, other.m_qualification);
    // At this point m_definition already mirrors other's, so the test below effectively asks
    // whether other has a definition.
    m_object.reset();
    if (other.m_object && m_definition) {
        // Fits checks that the object's class matches the class its kind names among the six item
        // classes; the copy is made only after that check passes.
        if (!CMenuObjects::Fits(*other.m_object))
            dditemobject::ThrowWrongKind(kMenuReadSource);
        m_object = other.m_object->GetObjectCopy();
    }
    return *this;
}

CDDMenuItem::~CDDMenuItem() = default;

bool CDDMenuItem::operator==(const CDDMenuItem& other) const
{
    // The && chain stops at the first mismatch, so SameObjects, which can throw, runs only when
    // the definitions are equal.
    return ddmember::Equal(m_definition, other.m_definition) && SameObjects(m_object.get(), other.m_object.get())
        && m_help == other.m_help && m_description == other.m_description
        && MaskOf(m_qualification.get()) == MaskOf(other.m_qualification.get());
}

bool CDDMenuItem::operator<(const CDDMenuItem& other) const
{
    // For example, IDs 3 and 7 give true one way and false the other; equal IDs give false both
    // ways.
    return m_definition && other.m_definition && m_definition->getID() < other.m_definition->getID();
}

void CDDMenuItem::setDefinition(std::unique_ptr<CDDDefinition> definition)
{
    m_definition = std::move(definition);
    CheckKind();
}

void CDDMenuItem::putDefinition(const CDDDefinition& definition)
{
    ddmember::Put(m_definition, definition);
    CheckKind();
}

void CDDMenuItem::setObject(std::unique_ptr<CDDObject> object)
{
    if (object) {
        // The object is checked against the current definition before anything changes. The
        // definition is then replaced by a copy of the object's own, so item and object never
        // disagree. A null object skips both steps and keeps the definition.
        CMenuObjects::CheckTaken(m_definition.get(), *object, kMenuObjectSource);
        m_definition = std::make_unique<CDDDefinition>(*object->getcDefinition());
    }
    m_object = std::move(object);
}

void CDDMenuItem::putObject(const CDDObject& object)
{
    // Checking before copying means no copy is made for an object that will be rejected; setObject
    // then checks the copy again.
    CMenuObjects::CheckTaken(m_definition.get(), object, kMenuObjectSource);
    setObject(object.GetObjectCopy());
}

bool CDDMenuItem::getQualification(enumDDMenuItemQualificationType qualification) const
{
    return m_qualification && m_qualification->GetAt(qualification);
}

void CDDMenuItem::putQualification(enumDDMenuItemQualificationType qualification, bool on)
{
    if (!m_qualification)
        m_qualification = ClearQualification();
    m_qualification->SetAt(qualification, on);
}

CStrPP CDDMenuItem::ToString(int level) const
{
    if (level < 1)
        return "MENUITEM{}";
    CStrPP text("MENUITEM{");
    if (m_definition)
        text << "Definition:" << m_definition->ToString(level);
    if (level > 1) {
        text << ", Qualification:" << MaskOf(m_qualification.get());
        // The object is printed one level lower, so nested output gets shorter at each step down.
        if (m_object)
            text << ", Object:" << m_object->ToString(level - 1);
    }
    text << "}";
    return text;
}

void CDDMenuItem::FromString(const CStrPP&)
{
    ddcollection::ThrowNotImplemented("CDDMenuItem.FromString");
}

void CDDMenuItem::ToXML(std::ostream& stream) const
{
    stream << "<MENU_ITEM>";
    // Without a definition, or with one of a non-item kind, only the empty
    // "<MENU_ITEM></MENU_ITEM>" is written. The object, texts and flags never appear in the XML.
    if (m_definition && IsItemKind(m_definition->getKind())) {
        // Only ddoKMenuDef gets the menu tag; the variable, edit display, method, array and record
        // kinds all share VARIABLE_MENU_ITEM.
        stream << (m_definition->getKind() == ddoKMenuDef ? "<MENU_MENU_ITEM" : "<VARIABLE_MENU_ITEM");
        ConvertAttribute(stream, "idref", m_definition->getName());
        stream << "/>";
    }
    stream << "</MENU_ITEM>";
}

void CDDMenuItem::Write(std::ostream& stream) const
{
    // This order (help, description, definition, qualification, object) is the order Read expects;
    // changing one side breaks files written by the other.
    m_help.Serialize(stream);
    m_description.Serialize(stream);
    ddmember::Write(stream, m_definition);
    ddmember::Write(stream, m_qualification);
    dditemobject::Write(stream, m_object.get());
}

void CDDMenuItem::Read(std::istream& stream)
{
    CStrPP help;
    help.Deserialize(stream);
    CStrPP description;
    description.Deserialize(stream);
    std::unique_ptr<CDDDefinition> definition = ddmember::Read<CDDDefinition>(stream);
    std::unique_ptr<CDDBitArray> qualification = ddmember::Read<CDDBitArray>(stream);
    // CMenuObjects::Read picks one of the six item classes from the frame's signature.
    std::unique_ptr<CDDObject> object = CMenuObjects::Read(stream);

    m_help = help;
    m_description = description;
    m_definition = std::move(definition);
    m_qualification = std::move(qualification);
    m_object = std::move(object);
}

void CDDMenuItem::CheckKind() const
{
    // An absent definition passes; only a present definition of a non-item kind throws.
    if (m_definition && !IsItemKind(m_definition->getKind()))
        dditemobject::ThrowWrongKind(kMenuReadSource);
}
