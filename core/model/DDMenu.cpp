/*
 * Implements CDDMenu: construction with defaults, deep copy and assignment, comparison, text and
 * XML output, and the binary form. Every constructor except the copy gives the menu an item list
 * and six empty action lists. Those lists become null only through a setter or when Read meets a
 * null marker. The anonymous helpers turn the style and the flags into the words the XML and text
 * forms use. ReadObject reads every field into locals first, so a failed read leaves the menu as
 * it was.
 */
#include "core/model/DDMenu.h"

#include "core/model/DDActionLists.h"
#include "core/model/DDCollectionSupport.h"
#include "core/model/XmlHelpers.h"
#include "core/values/BinaryIO.h"

#include <ostream>

namespace {

// Only the three named styles have a word. Any other value gives null, and WriteWord then leaves
// the attribute out; a style of 7 read from a stream writes no STYLE at all.
const char* StyleWord(enumDDMenuStyleType style)
{
    switch (style) {
    case ddmsTDialog:
        return "DIALOG";
    case ddmsTWindow:
        return "WINDOW";
    case ddmsTUserDefine:
        return "USER_DEFINE";
    default:
        return nullptr;
    }
}

// ` name = "word"`, nothing without a word.
void WriteWord(std::ostream& stream, const char* name, const char* word)
{
    if (word)
        stream << ' ' << name << " = \"" << word << '"';
}

// Shared by ToString and ToXML, so review and validity appear as "1" or "0" in both forms.
const char* Digit(bool flag)
{
    return flag ? "1" : "0";
}

} // namespace

// The lists are created here so the getters return non-null until a setter or a read removes them.
CDDMenu::CDDMenu()
    : CDDObject(ddoKMenuDef), m_menuItems(std::make_unique<CDDMenuItemList>()), m_actions(EmptyActions())
{
}

// The definition is taken without a kind check. CastToMenu answers by HasKind(ddoKMenuDef), so a
// menu given another kind's definition casts to null.
CDDMenu::CDDMenu(const CDDDefinition& definition)
    : CDDObject(definition), m_menuItems(std::make_unique<CDDMenuItemList>()), m_actions(EmptyActions())
{
}

// Every list is copied deeply; a null list stays null in the copy.
CDDMenu::CDDMenu(const CDDMenu& other)
    : CDDObject(other),
      m_access(other.m_access),
      m_menuItems(ddmember::CopyOf(other.m_menuItems)),
      m_actions(CopyActions(other.m_actions)),
      m_style(other.m_style),
      m_label(other.m_label),
      m_help(other.m_help),
      m_review(other.m_review),
      m_validity(other.m_validity)
{
}

// The item list goes first: copying its items is what may throw.
CDDMenu& CDDMenu::operator=(const CDDMenu& other)
{
    if (this != &other) {
        ddmember::Assign(m_menuItems, other.m_menuItems);
        AssignDefinition(other);
        // The six action lists are assigned index by index, so a null list in other also becomes
        // null here.
        for (int i = 0; i < kActionCount; ++i)
            ddmember::Assign(m_actions[i], other.m_actions[i]);
        m_label = other.m_label;
        m_help = other.m_help;
        m_review = other.m_review;
        m_access = other.m_access;
        m_style = other.m_style;
        m_validity = other.m_validity;
    }
    return *this;
}

CDDMenu::~CDDMenu() = default;

bool CDDMenu::operator==(const CDDMenu& other) const
{
    // The texts and plain values are compared before the definition and the deep list comparisons.
    if (!(m_label == other.m_label && m_help == other.m_help && m_review == other.m_review
          && m_access == other.m_access && m_validity == other.m_validity && m_style == other.m_style
          && ddmember::Equal(getcDefinition(), other.getcDefinition())
          && ddmember::Equal(m_menuItems, other.m_menuItems)))
        return false;
    for (int i = 0; i < kActionCount; ++i) {
        if (!ddmember::Equal(m_actions[i], other.m_actions[i]))
            return false;
    }
    return true;
}

// The IDs are compared signed: a default menu's ID of -1 sorts before ID 0, and ID 3 sorts before
// ID 5. When either menu lacks a definition the result is false both ways, so such menus count as
// equivalent.
bool CDDMenu::operator<(const CDDMenu& other) const
{
    const CDDDefinition* mine = getcDefinition();
    const CDDDefinition* theirs = other.getcDefinition();
    return mine && theirs && mine->getID() < theirs->getID();
}

void CDDMenu::setMenuItems(std::unique_ptr<CDDMenuItemList> items)
{
    m_menuItems = std::move(items);
}

void CDDMenu::putMenuItems(const CDDMenuItemList& items)
{
    ddmember::Put(m_menuItems, items);
}

std::unique_ptr<CDDObject> CDDMenu::GetObjectCopy() const
{
    return std::make_unique<CDDMenu>(*this);
}

bool CDDMenu::CompareTo(const CDDObject& other) const
{
    // OfClass gives null for an object of another class or kind, and such an object compares
    // unequal.
    const CDDMenu* theirs = OfClass<CDDMenu>(other, ddoKMenuDef);
    return theirs && *this == *theirs;
}

CStrPP CDDMenu::ToString(int level) const
{
    if (level < 1)
        return CStrPP();
    CStrPP text("MENU{Definition:");
    // The definition is written at the caller's level, not at level - 1 like the lists.
    if (getcDefinition())
        text << getcDefinition()->ToString(level);
    if (level > 1) {
        text << ", Label:" << m_label << ", Help:" << m_help << ", Review:" << Digit(m_review)
             << ", Access:" << static_cast<int>(m_access) << ", Validity:" << Digit(m_validity)
             << ", Style:" << static_cast<int>(m_style);
        if (m_menuItems)
            text << ", Items:" << m_menuItems->ToString(level - 1);
        // These follow the binary order, read before write before edit. The labels
        // "pPreEditActions" and "pPostEditActions" are written exactly as they stand.
        ddactions::AppendText(text, ", PreReadActions:", m_actions[kPreRead].get(), level - 1);
        ddactions::AppendText(text, ", PostReadActions:", m_actions[kPostRead].get(), level - 1);
        ddactions::AppendText(text, ", PreWriteActions:", m_actions[kPreWrite].get(), level - 1);
        ddactions::AppendText(text, ", PostWriteActions:", m_actions[kPostWrite].get(), level - 1);
        ddactions::AppendText(text, ", pPreEditActions:", m_actions[kPreEdit].get(), level - 1);
        ddactions::AppendText(text, ", pPostEditActions:", m_actions[kPostEdit].get(), level - 1);
    }
    text << "}";
    return text;
}

void CDDMenu::FromString(const CStrPP&)
{
    ddcollection::ThrowNotImplemented("CDDMenu.FromString");
}

void CDDMenu::ToXML(std::ostream& stream) const
{
    stream << "<MENU ";
    // LABEL and HELP are written even when their texts are empty.
    ConvertAttribute(stream, "LABEL", m_label);
    ConvertAttribute(stream, "HELP", m_help);
    WriteWord(stream, "REVIEW", Digit(m_review));
    WriteWord(stream, "STYLE", StyleWord(m_style));
    WriteWord(stream, "ACCESS", AccessWord(m_access));
    WriteWord(stream, "VALIDITY", Digit(m_validity));
    stream << '>';
    if (m_menuItems)
        m_menuItems->ToXML(stream);
    // The XML puts the edit actions first, an order different from ToString and the binary form.
    ddactions::WriteElement(stream, "PRE_EDIT_ACTIONS", m_actions[kPreEdit].get());
    ddactions::WriteElement(stream, "POST_EDIT_ACTIONS", m_actions[kPostEdit].get());
    ddactions::WriteElement(stream, "PRE_READ_ACTIONS", m_actions[kPreRead].get());
    ddactions::WriteElement(stream, "POST_READ_ACTIONS", m_actions[kPostRead].get());
    ddactions::WriteElement(stream, "PRE_WRITE_ACTIONS", m_actions[kPreWrite].get());
    ddactions::WriteElement(stream, "POST_WRITE_ACTIONS", m_actions[kPostWrite].get());
    stream << "</MENU>";
}

void CDDMenu::WriteObject(std::ostream& stream) const
{
    m_label.Serialize(stream);
    m_help.Serialize(stream);
    // Enum values go out as int32 and the flags as one byte each, 1 or 0.
    binio::WriteInt32(stream, m_access);
    binio::WriteInt32(stream, m_style);
    binio::WriteUInt8(stream, m_review ? 1 : 0);
    binio::WriteUInt8(stream, m_validity ? 1 : 0);
    ddmember::Write(stream, m_menuItems);
    // The array is walked in EActions order, which fixes the order of the six lists in the binary
    // form.
    for (const std::unique_ptr<CDDDefinitionList>& actions : m_actions)
        ddmember::Write(stream, actions);
}

void CDDMenu::ReadObject(std::istream& stream)
{
    CStrPP label;
    label.Deserialize(stream);
    CStrPP help;
    help.Deserialize(stream);
    // Any int32 is accepted here without a range check.
    const auto access = static_cast<enumDDAccessType>(binio::ReadInt32(stream));
    const auto style = static_cast<enumDDMenuStyleType>(binio::ReadInt32(stream));
    // Any nonzero byte reads as true.
    const bool review = binio::ReadUInt8(stream) != 0;
    const bool validity = binio::ReadUInt8(stream) != 0;
    std::unique_ptr<CDDMenuItemList> menuItems = ddmember::Read<CDDMenuItemList>(stream);
    // The lists are read into a local array and the menu is changed only after every read has
    // succeeded.
    CActions actions;
    for (std::unique_ptr<CDDDefinitionList>& list : actions)
        list = ddmember::Read<CDDDefinitionList>(stream);

    m_label = label;
    m_help = help;
    m_access = access;
    m_style = style;
    m_review = review;
    m_validity = validity;
    m_menuItems = std::move(menuItems);
    // All six lists are replaced at once, including any that came back null from their markers.
    m_actions = std::move(actions);
}

CDDMenu::CActions CDDMenu::EmptyActions()
{
    CActions actions;
    for (std::unique_ptr<CDDDefinitionList>& list : actions)
        list = std::make_unique<CDDDefinitionList>();
    return actions;
}

// ddmember::CopyOf keeps a null list null, so the copy has the same lists absent as the original.
CDDMenu::CActions CDDMenu::CopyActions(const CActions& actions)
{
    CActions copy;
    for (int i = 0; i < kActionCount; ++i)
        copy[i] = ddmember::CopyOf(actions[i]);
    return copy;
}
