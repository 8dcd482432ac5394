/*
 * Implements the edit display, which owns a label and four lists: display items, edit items,
 * pre-edit actions and post-edit actions. Both non-copy constructors create all four lists empty.
 * Copying and assignment deep-copy each list through ddmember::CopyOf, and a list that is absent
 * in the source stays absent. Equality, text, XML and binary forms all walk the same members, and
 * WriteObject and ReadObject must keep one order: label, display items, edit items, pre-edit
 * actions, post-edit actions. ReadObject, like assignment, builds everything in locals before
 * replacing members, so a throw midway leaves the display as it was.
 */
#include "core/model/DDEditDisplay.h"

#include "core/model/DDActionLists.h"
#include "core/model/DDCollectionSupport.h"
#include "core/model/DDOwnedMember.h"
#include "core/model/XmlHelpers.h"

#include <ostream>
#include <utility>

CDDEditDisplay::CDDEditDisplay()
    : CDDObject(ddoKEditDisplayDef),
      m_displayItems(std::make_unique<CDDEditDisplayItemList>()),
      m_editItems(std::make_unique<CDDEditDisplayItemList>()),
      m_preEditActions(std::make_unique<CDDDefinitionList>()),
      m_postEditActions(std::make_unique<CDDDefinitionList>())
{
}

CDDEditDisplay::CDDEditDisplay(const CDDDefinition& definition)
    : CDDObject(definition),
      m_displayItems(std::make_unique<CDDEditDisplayItemList>()),
      m_editItems(std::make_unique<CDDEditDisplayItemList>()),
      m_preEditActions(std::make_unique<CDDDefinitionList>()),
      m_postEditActions(std::make_unique<CDDDefinitionList>())
{
}

CDDEditDisplay::CDDEditDisplay(const CDDEditDisplay& other)
    : CDDObject(other),
      m_displayItems(ddmember::CopyOf(other.m_displayItems)),
      m_editItems(ddmember::CopyOf(other.m_editItems)),
      m_preEditActions(ddmember::CopyOf(other.m_preEditActions)),
      m_postEditActions(ddmember::CopyOf(other.m_postEditActions)),
      m_label(other.m_label)
{
}

CDDEditDisplay& CDDEditDisplay::operator=(const CDDEditDisplay& other)
{
    if (this != &other) {
        // All four copies are made before any member changes, so if one throws the display keeps
        // its old lists, definition and label.
        std::unique_ptr<CDDEditDisplayItemList> displayItems = ddmember::CopyOf(other.m_displayItems);
        std::unique_ptr<CDDEditDisplayItemList> editItems = ddmember::CopyOf(other.m_editItems);
        std::unique_ptr<CDDDefinitionList> preEditActions = ddmember::CopyOf(other.m_preEditActions);
        std::unique_ptr<CDDDefinitionList> postEditActions = ddmember::CopyOf(other.m_postEditActions);
        AssignDefinition(other);
        m_displayItems = std::move(displayItems);
        m_editItems = std::move(editItems);
        m_preEditActions = std::move(preEditActions);
        m_postEditActions = std::move(postEditActions);
        m_label = other.m_label;
    }
    return *this;
}

CDDEditDisplay::~CDDEditDisplay() = default;

bool CDDEditDisplay::operator==(const CDDEditDisplay& other) const
{
    return ddmember::Equal(getcDefinition(), other.getcDefinition())
        && ddmember::Equal(m_displayItems, other.m_displayItems) && ddmember::Equal(m_editItems, other.m_editItems)
        && ddmember::Equal(m_preEditActions, other.m_preEditActions)
        && ddmember::Equal(m_postEditActions, other.m_postEditActions) && m_label == other.m_label;
}

bool CDDEditDisplay::operator<(const CDDEditDisplay& other) const
{
    const CDDDefinition* mine = getcDefinition();
    const CDDDefinition* theirs = other.getcDefinition();
    // Example: IDs -1 and 3 give true one way and false the other. When either definition is
    // missing, both directions give false, so ordered containers treat such displays as
    // equivalent.
    return mine && theirs && mine->getID() < theirs->getID();
}

void CDDEditDisplay::setDisplayItems(std::unique_ptr<CDDEditDisplayItemList> items)
{
    m_displayItems = std::move(items);
}

// put copies the caller's list into the member through ddmember::Put and leaves the caller its own
// list. The set variants take ownership instead and may leave the list absent.
void CDDEditDisplay::putDisplayItems(const CDDEditDisplayItemList& items)
{
    ddmember::Put(m_displayItems, items);
}

void CDDEditDisplay::setEditItems(std::unique_ptr<CDDEditDisplayItemList> items)
{
    m_editItems = std::move(items);
}

void CDDEditDisplay::putEditItems(const CDDEditDisplayItemList& items)
{
    ddmember::Put(m_editItems, items);
}

void CDDEditDisplay::setPreEditActions(std::unique_ptr<CDDDefinitionList> actions)
{
    m_preEditActions = std::move(actions);
}

void CDDEditDisplay::putPreEditActions(const CDDDefinitionList& actions)
{
    ddmember::Put(m_preEditActions, actions);
}

void CDDEditDisplay::setPostEditActions(std::unique_ptr<CDDDefinitionList> actions)
{
    m_postEditActions = std::move(actions);
}

void CDDEditDisplay::putPostEditActions(const CDDDefinitionList& actions)
{
    ddmember::Put(m_postEditActions, actions);
}

std::unique_ptr<CDDObject> CDDEditDisplay::GetObjectCopy() const
{
    return std::make_unique<CDDEditDisplay>(*this);
}

bool CDDEditDisplay::CompareTo(const CDDObject& other) const
{
    // A null from OfClass, meaning another class or kind, gives false.
    const CDDEditDisplay* theirs = OfClass<CDDEditDisplay>(other, ddoKEditDisplayDef);
    return theirs && *this == *theirs;
}

CStrPP CDDEditDisplay::ToString(int level) const
{
    // Unlike CDDEditDisplayItem and CDDElement, which return empty below level 1, this writes the
    // label and definition at every level.
    CStrPP text("EDITDISPLAY{Label:");
    text << m_label << ", Definition:";
    if (getcDefinition())
        text << getcDefinition()->ToString(level);
    // Nested lists get level - 1, so each step down prints less detail; level 1 prints them at
    // level 0.
    if (level > 0) {
        if (m_displayItems)
            text << ", DisplayItems:" << m_displayItems->ToString(level - 1);
        if (m_editItems)
            text << ", EditItems:" << m_editItems->ToString(level - 1);
        ddactions::AppendText(text, ", PreEditActions:", m_preEditActions.get(), level - 1);
        ddactions::AppendText(text, ", PostEditActions:", m_postEditActions.get(), level - 1);
    }
    text << "}";
    return text;
}

void CDDEditDisplay::FromString(const CStrPP&)
{
    // Always throws; no text form is parsed.
    ddcollection::ThrowNotImplemented("CDDEditDisplay.FromString");
}

void CDDEditDisplay::ToXML(std::ostream& stream) const
{
    stream << "<EDIT_DISPLAY ";
    ConvertAttribute(stream, "LABEL", m_label);
    stream << "><DISPLAY_ITEMS>";
    // The display items go through ListToXML because the list's own ToXML throws.
    if (m_displayItems)
        m_displayItems->ListToXML(stream);
    stream << "</DISPLAY_ITEMS><EDIT_ITEMS>";
    if (m_editItems) {
        // Each edit item needs its own EDIT_ITEM wrapper, which ListToXML does not add, so the
        // list is walked here.
        for (auto item = m_editItems->getcBegin(); item != m_editItems->getcEnd(); ++item) {
            stream << "<EDIT_ITEM>";
            item->ToXML(stream);
            stream << "</EDIT_ITEM>";
        }
    }
    stream << "</EDIT_ITEMS>";
    ddactions::WriteElement(stream, "PRE_EDIT_ACTIONS", m_preEditActions.get());
    ddactions::WriteElement(stream, "POST_EDIT_ACTIONS", m_postEditActions.get());
    stream << "</EDIT_DISPLAY>";
}

void CDDEditDisplay::WriteObject(std::ostream& stream) const
{
    // This order must match ReadObject exactly; a change on one side misreads every field after
    // it.
    m_label.Serialize(stream);
    ddmember::Write(stream, m_displayItems);
    ddmember::Write(stream, m_editItems);
    ddmember::Write(stream, m_preEditActions);
    ddmember::Write(stream, m_postEditActions);
}

void CDDEditDisplay::ReadObject(std::istream& stream)
{
    // Everything is read into locals first, so a throw from any member read leaves the label and
    // lists untouched.
    CStrPP label;
    label.Deserialize(stream);
    std::unique_ptr<CDDEditDisplayItemList> displayItems = ddmember::Read<CDDEditDisplayItemList>(stream);
    std::unique_ptr<CDDEditDisplayItemList> editItems = ddmember::Read<CDDEditDisplayItemList>(stream);
    std::unique_ptr<CDDDefinitionList> preEditActions = ddmember::Read<CDDDefinitionList>(stream);
    std::unique_ptr<CDDDefinitionList> postEditActions = ddmember::Read<CDDDefinitionList>(stream);

    m_label = label;
    m_displayItems = std::move(displayItems);
    m_editItems = std::move(editItems);
    m_preEditActions = std::move(preEditActions);
    m_postEditActions = std::move(postEditActions);
}
