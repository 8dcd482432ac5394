// Placeholder names, the matching of display entries against the extended
// menu items, and the dialog applying them: items hidden or write-protected
// by the menu, placeholders replaced and their types observed.
#include "display/containers/EntryMatch.h"
#include "display/containers/tests/DisplayDlgTestSupport.h"

#include "platform/base/CodePage.h"
#include "platform/joinery/SDKObserverAttribute.h"
#include "testsupport/ScriptedTypeConverter.h"

#include <gtest/gtest.h>

namespace {

using popuplens::CEntryMatch;

// A menu item row: name, flags, kind.
struct SMenuItem {
    // The name as the menu lists it, compared against the display entry names.
    const char16_t* name;
    // Flag bits of the row: the cases use 4 for a hidden row and 1 for a write-protected one.
    LONG flags = 0;
    // Kind of the row: the cases expect a row of kind 1 or 2 never to fill a placeholder.
    LONG kind = 0;
};

// Builds the extended menu items value as a table of three-column rows (name, flags, kind) in the
// given order. This is the shape ReadDisplayItemArray and the menu delivery read.
plat::CVariant MenuItems(const std::vector<SMenuItem>& items)
{
    guimodel::CVariantRows rows;
    for (const SMenuItem& item : items)
        rows.push_back({plat::CVariant(item.name), plat::CVariant(INT{item.flags}), plat::CVariant(INT{item.kind})});
    return guimodel::CTableGuiModel::Table(rows);
}

// Turns entry names into matches the way the cases need them. A name becomes a placeholder
// carrying its number when ParseNumberPrefix accepts it; otherwise isPlaceholder is false.
std::vector<CEntryMatch> Matches(const std::vector<std::u16string>& names)
{
    std::vector<CEntryMatch> matches;
    for (const std::u16string& name : names) {
        CEntryMatch match;
        match.name = name;
        match.isPlaceholder = popuplens::ParseNumberPrefix(name, match.number);
        matches.push_back(match);
    }
    return matches;
}

// UTF-8 names of the matches after matching, so that replaced placeholders compare with plain
// strings.
std::vector<std::string> NamesOf(const std::vector<CEntryMatch>& matches)
{
    std::vector<std::string> names;
    for (const CEntryMatch& match : matches)
        names.push_back(plat::Utf16ToUtf8(match.name));
    return names;
}

// A placeholder starts with exactly two underscores followed by at least one digit, and text after
// the digits is ignored: "__12ab" gives 12. A number too large for a 32-bit LONG still makes a
// placeholder but yields 0.
TEST(ParseNumberPrefixTest, TwoUnderscoresAndADigitMakeAPlaceholder)
{
    struct SCase {
        const char16_t* text;
        bool placeholder;
        LONG number;
    };
    const SCase cases[] = {{u"__3", true, 3},   {u"__12ab", true, 12}, {u"__x", false, -1},
                           {u"_3", false, -1},  {u"__", false, -1},    {u"a__3", false, -1},
                           {u"__0", true, 0},   {u"__99999999999", true, 0}};
    for (const SCase& c : cases) {
        // Preset to -1, so the expectation also shows that a rejected text leaves the output
        // untouched.
        LONG number = -1;
        EXPECT_EQ(popuplens::ParseNumberPrefix(c.text, number), c.placeholder) << plat::Utf16ToUtf8(c.text);
        EXPECT_EQ(number, c.number) << plat::Utf16ToUtf8(c.text);
    }
}

// Each case gives the display entries, the menu rows, the expected names after matching and the
// count of placeholders replaced. A placeholder takes a menu row that no plain entry matched,
// skipping hidden rows and rows of kind 1 or 2. Where several rows are free, it takes the first
// one.
TEST(ReadDisplayItemArrayTest, PlaceholdersTakeTheCandidatesInTheirPlaces)
{
    struct SCase {
        const char* name;
        std::vector<std::u16string> entries;
        std::vector<SMenuItem> items;
        std::vector<std::string> names;
        int replaced;
    };
    const SCase cases[] = {
        {"after a matched entry", {u"A", u"__1", u"B"}, {{u"A"}, {u"X"}, {u"B"}}, {"A", "X", "B"}, 1},
        {"before a matched entry", {u"__1", u"A"}, {{u"X"}, {u"A"}}, {"X", "A"}, 1},
        {"siblings share one name", {u"__2", u"__2"}, {{u"X"}}, {"X", "X"}, 2},
        {"siblings split two of a name", {u"__2", u"__2"}, {{u"X"}, {u"X"}}, {"X", "X"}, 2},
        {"kinds 1 and 2 never fill", {u"A", u"__1"}, {{u"A"}, {u"Y", 0, 1}, {u"Z", 0, 2}}, {"A", "__1"}, 0},
        {"hidden rows never fill", {u"A", u"__1"}, {{u"A"}, {u"Y", 4}}, {"A", "__1"}, 0},
        {"no candidate left", {u"A", u"__1"}, {{u"A"}}, {"A", "__1"}, 0},
        {"the first free one", {u"__1"}, {{u"P"}, {u"Q"}}, {"P"}, 1},
    };
    for (const SCase& c : cases) {
        std::vector<CEntryMatch> matches = Matches(c.entries);
        const plat::CVariant items = MenuItems(c.items);
        // The result counts replaced placeholders, so two siblings filled from a single row count
        // 2.
        EXPECT_EQ(popuplens::ReadDisplayItemArray(items, matches), c.replaced) << c.name;
        EXPECT_EQ(NamesOf(matches), c.names) << c.name;
    }
}

// entryIndex is the index of the menu row chosen. With two X rows the siblings take rows 0 and 1;
// with one X row the second sibling reuses row 0.
TEST(ReadDisplayItemArrayTest, SiblingsTakeDifferentCandidatesOfOneNameWhileThereAreSome)
{
    std::vector<CEntryMatch> matches = Matches({u"__2", u"__2"});
    const plat::CVariant items = MenuItems({{u"X"}, {u"X"}});
    popuplens::ReadDisplayItemArray(items, matches);
    EXPECT_EQ(matches[0].entryIndex, 0) << "first";
    EXPECT_EQ(matches[1].entryIndex, 1) << "second, another candidate of the same name";
    std::vector<CEntryMatch> shared = Matches({u"__2", u"__2"});
    const plat::CVariant one = MenuItems({{u"X"}});
    popuplens::ReadDisplayItemArray(one, shared);
    EXPECT_EQ(shared[1].entryIndex, 0) << "the same candidate when there is no other";
}

// Two inputs give -1: a value that is not an array, and an empty match list. Inside an array, the
// test expects these rows to be passed over: one with an empty name, one with a text in the flags
// column, and one with only two columns. The placeholder therefore falls through to W.
TEST(ReadDisplayItemArrayTest, OtherShapesAndUnreadableRows)
{
    std::vector<CEntryMatch> matches = Matches({u"A", u"__1"});
    EXPECT_EQ(popuplens::ReadDisplayItemArray(plat::CVariant(INT{3}), matches), -1) << "not an array";
    std::vector<CEntryMatch> none;
    EXPECT_EQ(popuplens::ReadDisplayItemArray(MenuItems({{u"A"}}), none), -1) << "no matches";
    guimodel::CVariantRows rows{{plat::CVariant(u"A"), plat::CVariant(INT{0}), plat::CVariant(INT{0})},
                                {plat::CVariant(), plat::CVariant(INT{0}), plat::CVariant(INT{0})},
                                {plat::CVariant(u"Y"), plat::CVariant(u"flags"), plat::CVariant(INT{0})},
                                {plat::CVariant(u"Z"), plat::CVariant(INT{0})},
                                {plat::CVariant(u"W"), plat::CVariant(INT{0}), plat::CVariant(INT{0})}};
    const plat::CVariant items = guimodel::CTableGuiModel::Table(rows);
    EXPECT_EQ(popuplens::ReadDisplayItemArray(items, matches), 1) << "unreadable rows skipped";
    EXPECT_EQ(NamesOf(matches), (std::vector<std::string>{"A", "W"})) << "only readable candidates";
}

// Adds to the dialog fixture the delivery of menu items through the scripted manager, and a menu
// whose entries all belong to kDisplay.
class DisplayDlgMenuItemsTest : public CDisplayDlgTest {
protected:
    void DeliverMenuItems(const std::vector<SMenuItem>& items)
    {
        // Delivered as the online extended-menu-items value of the menu object, the row the dialog
        // enables when initialised.
        m_manager->Deliver(kMenuObjectName, joinery::kOnlineAccess, joinery::kObserveMenuItemsExt, MenuItems(items));
    }
    // Display entries of the menu, all of this display.
    void SetMenu(const std::vector<std::u16string>& entries)
    {
        guimodel::CVariantRows rows;
        for (const std::u16string& entry : entries) {
            // Each menu row pairs the entry with the display name, and a menu entry of the same
            // name is given the dialog's display entry kind.
            rows.push_back({plat::CVariant(entry.c_str()), plat::CVariant(kDisplay)});
            m_model->SetMenuEntry(kModule, kMenu, entry, {.text = u"", .value1 = 0, .value2 = 0, .text2 = u"",
                                                           .entryKind = CDisplayDlgControl::kDisplayEntryKind});
        }
        // The menu table is set once, after all entries are recorded.
        m_model->SetMenu(kModule, kMenu, rows);
    }
};

// The Button row differs from the others only in parameter type 4 and sub-kind 0, and it is
// expected to stay shown whatever the menu lists. Each delivery replaces the previous result; a
// slot left null reads "-".
TEST_F(DisplayDlgMenuItemsTest, TheMenuHidesUnlistedAndHiddenItemsButNeverButtons)
{
    SetDisplay({{u"A"}, {u"B"}, {u"C"}, {u"Button", 4, 0}});
    Initialize();
    ASSERT_TRUE(m_dialog->HasMenuItemsCallback()) << "the menu items observed";
    EXPECT_EQ(m_manager->EnabledSinks(kMenuObjectName, joinery::kOnlineAccess, joinery::kObserveMenuItemsExt), 1U)
        << "the online row of the menu object enabled";
    DeliverMenuItems({{u"A"}, {u"B"}, {u"C"}, {u"Button"}});
    EXPECT_EQ(SlotNames(), (std::vector<std::string>{"A", "B", "C", "Button"})) << "all listed";
    DeliverMenuItems({{u"A"}, {u"C", 4}});
    EXPECT_EQ(SlotNames(), (std::vector<std::string>{"A", "-", "-", "Button"})) << "unlisted and hidden";
    DeliverMenuItems({{u"A"}, {u"B"}, {u"C", 4}, {u"C"}});
    EXPECT_EQ(SlotNames(), (std::vector<std::string>{"A", "B", "-", "Button"})) << "the first listing wins";
    // A plain text instead of a table leaves the slots as the last delivery set them.
    m_dialog->SetMenuItemsExt(plat::CVariant(u"A"));
    EXPECT_EQ(SlotNames(), (std::vector<std::string>{"A", "B", "-", "Button"})) << "another type is ignored";
}

// Each round uses a fresh fixture with the model's display flag set to 0 or 1. A menu row with
// flag 1 ends in a SetHandling argument of ui4:1 only when the flag is set, and ui4:3 otherwise.
TEST_F(DisplayDlgMenuItemsTest, WriteProtectionByTheMenuNeedsTheModelsFlag)
{
    for (const LONG flag : {0, 1}) {
        // Rebuilding the fixture gives each round its own model, manager and dialog, so the rounds
        // share no state.
        TearDown();
        SetUp();
        SetDisplay({{u"A"}}, 1, 1, flag);
        Initialize();
        EXPECT_EQ(m_dialog->MenuFlagsFromModel(), flag != 0) << "flag " << flag;
        // Asserted first, so the Last call read after the delivery always has at least this
        // recorded call.
        const SRecordedCall* before = Recording(Shown(u"A"))->Recorder().Last("SetHandling");
        ASSERT_NE(before, nullptr) << "flag " << flag;
        DeliverMenuItems({{u"A", 1}});
        EXPECT_EQ(Recording(Shown(u"A"))->Recorder().Last("SetHandling")->arguments[0],
                  flag != 0 ? "ui4:1" : "ui4:3")
            << "flag " << flag;
    }
}

// The placeholder entry __1 starts with no control, but it keeps display entry 1 and item record
// 1. The delivery renames both to X and starts observing X's type. Only the delivered type
// produces X's control, built with the converted code.
TEST_F(DisplayDlgMenuItemsTest, APlaceholderRowTakesTheListedItemAndItsObservedType)
{
    SetMenu({u"A", u"__1", u"B"});
    SetDisplay({{u"A"}, {u"__1"}, {u"B"}});
    // X gets item information and variable id 77 beforehand, as SetDisplay does for a row of its
    // own, though no display row names it.
    m_model->SetItemInformation(u"X", {.kind = 1, .access = 1});
    m_manager->AddVariable(u"X", 77);
    Initialize();
    EXPECT_EQ(SlotNames(), (std::vector<std::string>{"A", "B"})) << "no control for the placeholder";
    ASSERT_EQ(m_dialog->DisplayEntries().size(), 3U) << "display entries";
    EXPECT_EQ(m_dialog->DisplayEntries()[1]->itemRecordIndex, 1) << "the placeholder entry's record";

    DeliverMenuItems({{u"A"}, {u"X"}, {u"B"}});
    EXPECT_EQ(plat::Utf16ToUtf8(m_dialog->DisplayEntries()[1]->name), "X") << "the entry renamed";
    EXPECT_EQ(plat::Utf16ToUtf8(m_dialog->ItemRecords()[1]->name), "X") << "the record renamed";
    EXPECT_EQ(Attached(u"X", joinery::kObserveType), 1U) << "the type of X observed";

    // The type arrives as an online kObserveType value for X, through the observer the rename
    // attached.
    m_manager->Deliver(u"X", joinery::kOnlineAccess, joinery::kObserveType, plat::CVariant(INT{27}));
    EXPECT_EQ(m_dialog->ItemRecords()[1]->variableTypeCode, 34) << "27 is known as 34";
    EXPECT_EQ(SlotNames(), (std::vector<std::string>{"A", "X", "B"})) << "the placeholder row's control";
    EXPECT_EQ(Shown(u"X")->VariableTypeCode(), 34) << "with the observed type";

    m_dialog->Disconnect();
    EXPECT_EQ(Attached(u"X", joinery::kObserveType), 0U) << "Disconnect lets the type observer go";
}

// SetItemType stores the converted type in the record at the given index. A rebuild shows as one
// more converter created, and it happens only when the stored code changes: 27 twice builds once.
TEST_F(DisplayDlgMenuItemsTest, SetItemTypeMapsTheTypeAndRebuildsOnlyOnAChange)
{
    SetMenu({u"__1"});
    SetDisplay({{u"A"}, {u"__1"}});
    Initialize();
    // Builds made during Initialize form the baseline, so each case adds only its own.
    const int built = CScriptedTypeConverter::Created();
    struct SCase {
        LONG type;
        LONG stored;
        int builds;
    };
    const SCase cases[] = {{27, 34, 1}, {27, 34, 0}, {37, 0, 1}, {26, 26, 1}, {-1, 0, 1}, {36, 43, 1}};
    int expected = built;
    for (const SCase& c : cases) {
        m_dialog->SetItemType(c.type, 1);
        expected += c.builds;
        EXPECT_EQ(m_dialog->ItemRecords()[1]->variableTypeCode, c.stored) << "type " << c.type;
        EXPECT_EQ(CScriptedTypeConverter::Created(), expected) << "type " << c.type << ": builds";
    }
    // Index 2 is past the two records and -1 is before them; neither call may build.
    m_dialog->SetItemType(5, 2);
    m_dialog->SetItemType(5, -1);
    EXPECT_EQ(CScriptedTypeConverter::Created(), expected) << "an index outside the records changes nothing";
}

} // namespace
