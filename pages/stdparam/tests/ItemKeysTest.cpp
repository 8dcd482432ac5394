// The item keys: how each kind of key is written, how its numbers read
// back (every number, however many digits it has), the marker tests, and
// the position of an object among a menu's or an edit display's items.
#include "pages/stdparam/ItemKeys.h"

#include "pages/stdparam/tests/PageTestObjects.h"
#include "platform/base/CodePage.h"
#include "platform/com/AutomationError.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

struct SKeyCase {
    const char* what;
    std::u16string key;
    std::u16string expected;
};

// Numbers are zero-padded to four digits with the sign in front, as -3 gives X-0003; longer ones
// are written whole.
TEST(ItemKeys, EachKindWritesItsMarkerAndNumbersOfAtLeastFourDigits)
{
    const SKeyCase cases[] = {
        {"menu item", MenuItemKey(u"Device", 3), u"Device^MenuItem^X0003"},
        {"record member", RecordItemKey(u"Rec", 1, 12), u"Rec^REC^X0001^I0012"},
        {"write-as-one member", WriteAsOneItemKey(u"M", 2, 1), u"M^WAO^X0002^I0001"},
        {"edit item", EditItemKey(u"V", 0), u"V^EditItem^X0000"},
        {"display item", DisplayItemKey(u"V", 7), u"V^DisplayItem^X0007"},
        {"five digits", MenuItemKey(u"V", 12345), u"V^MenuItem^X12345"},
        {"negative", MenuItemKey(u"V", -3), u"V^MenuItem^X-0003"},
        {"lowest 32-bit number", EditItemKey(u"V", INT32_MIN), u"V^EditItem^X-2147483648"},
    };
    for (const SKeyCase& c : cases)
        EXPECT_EQ(plat::Utf16ToUtf8(c.key), plat::Utf16ToUtf8(c.expected)) << c.what;
}

struct SNumberCase {
    const char* what;
    std::u16string_view key;
    std::int32_t item;
    std::int32_t subItem;
};

TEST(ItemKeys, NumbersReadBackWholeUpToTheNextMarker)
{
    // The X number runs to the next marker or the end, so X12345 reads 12345. The first ^X wins
    // even inside the name, so "A^X0007^B^MenuItem^X0002" reads 7, and -1 means no marker.
    const SNumberCase cases[] = {
        {"menu item", u"Device^MenuItem^X0003", 3, -1},
        {"record member", u"Rec^REC^X0001^I0012", 1, 12},
        {"five digits read whole, not the first four", u"V^MenuItem^X12345", 12345, -1},
        {"negative", u"V^MenuItem^X-0003", -3, -1},
        {"no marker", u"Plain", -1, -1},
        {"lowest 32-bit number", u"V^X-2147483648^I2147483647", INT32_MIN, INT32_MAX},
        {"the first marker decides, even inside the name", u"A^X0007^B^MenuItem^X0002", 7, -1},
    };
    for (const SNumberCase& c : cases) {
        EXPECT_EQ(KeyItemNumber(c.key), c.item) << c.what;
        EXPECT_EQ(KeySubItemNumber(c.key), c.subItem) << c.what;
    }
}

TEST(ItemKeys, AMarkerWithoutANumberIsATypeMismatchAndOneBeyond32BitsAnOverflow)
{
    // Each read is wrapped in a function so the loop can catch what it throws and compare the
    // HRESULT it carries.
    struct SCase {
        const char* what;
        std::function<std::int32_t()> read;
        HRESULT expected;
    };
    // 2147483648 is one past INT32_MAX, so it already overflows; a marker with no digits, a sign
    // alone or letters give the other code.
    const SCase cases[] = {
        {"nothing after ^X", [] { return KeyItemNumber(u"V^MenuItem^X"); }, VbError(13)},
        {"a sign alone", [] { return KeyItemNumber(u"V^MenuItem^X-"); }, VbError(13)},
        {"letters", [] { return KeyItemNumber(u"V^MenuItem^X00a1"); }, VbError(13)},
        {"nothing before the next marker", [] { return KeySubItemNumber(u"V^REC^X0001^I^Z"); }, VbError(13)},
        {"beyond 32 bits", [] { return KeyItemNumber(u"V^X2147483648"); }, VbError(6)},
        {"far beyond 32 bits", [] { return KeyItemNumber(u"V^X99999999999999999999"); }, VbError(6)},
    };
    for (const SCase& c : cases) {
        // A read that returns is itself a failure; an exception of another type is not caught here
        // and fails the test.
        try {
            c.read();
            ADD_FAILURE() << c.what << ": no error";
        } catch (const plat::EAutomationError& error) {
            EXPECT_EQ(error.Code(), c.expected) << c.what;
        }
    }
}

// Markers compare case-sensitively, so "rec" is no record marker; WAO and DisplayItem keys answer
// false.
TEST(ItemKeys, RecordAndEditItemKeysAreToldByTheirCaseSensitiveMarkers)
{
    EXPECT_TRUE(IsRecordKey(RecordItemKey(u"Rec", 0, 1))) << "record key";
    EXPECT_FALSE(IsRecordKey(WriteAsOneItemKey(u"Rec", 0, 1))) << "write-as-one key";
    EXPECT_FALSE(IsRecordKey(u"V^rec^X0001")) << "lower case";
    EXPECT_TRUE(IsEditItemKey(EditItemKey(u"V", 2))) << "edit item key";
    EXPECT_FALSE(IsEditItemKey(DisplayItemKey(u"V", 2))) << "display item key";
}

TEST(ItemKeys, MenuPositionInKeyReadsOnlyMenuItemAndRecordKeysOfThatName)
{
    struct SCase {
        const char* label;
        std::u16string key;
        std::int32_t position;
    };
    // A position is read only from name^MenuItem^X with nothing behind it, or from
    // name^REC^X...^I..., giving the X number. X3 and X00a3 give -1, as does any name other than
    // exactly P, even one that reads as a key of P.
    const SCase cases[] = {
        {"a menu item", MenuItemKey(u"P", 3), 3},
        {"five digits", MenuItemKey(u"P", 12345), 12345},
        {"a record member", RecordItemKey(u"P", 2, 7), 2},
        {"an edit item", EditItemKey(u"P", 3), -1},
        {"a display item", DisplayItemKey(u"P", 3), -1},
        {"a write-as-one member", WriteAsOneItemKey(u"P", 1, 3), -1},
        {"a longer name", MenuItemKey(u"P^Q", 3), -1},
        {"a longer name that reads as a key of P", MenuItemKey(u"P^MenuItem^X0001", 3), -1},
        {"another name", MenuItemKey(u"Q", 3), -1},
        {"letters for the number", u"P^MenuItem^X00a3", -1},
        {"a number of other width", u"P^MenuItem^X3", -1},
        {"no number", u"P^MenuItem^X", -1},
        {"a menu item with more behind", u"P^MenuItem^X0003^I0001", -1},
        {"a record without its member", u"P^REC^X0003", -1},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(MenuPositionInKey(c.key, u"P"), c.position) << c.label;
}

// An empty fixture, so the test gets CPageTest's setup and teardown.
class FindItemIndexTest : public CPageTest { };

TEST_F(FindItemIndexTest, AnObjectIsFoundByItsDefinitionIdAmongMenuItemsOrEditItems)
{
    auto* menu = new CDDMenu(CDDDefinition(1, "Menu", ddoKMenuDef));
    auto* display = new CDDEditDisplay(CDDDefinition(2, "Display", ddoKEditDisplayDef));
    // IDs 10, 11 and 12 go to both the menu items and the edit items, at positions 0, 1 and 2; ID
    // 13 goes only to the display items.
    for (std::int32_t id : {10, 11, 12}) {
        menu->getMenuItems()->Add(CDDMenuItem(VariableDefinition("Item", id)));
        display->getEditItems()->Add(CDDEditDisplayItem(VariableDefinition("Item", id)));
    }
    display->getDisplayItems()->Add(CDDEditDisplayItem(VariableDefinition("Shown", 13)));
    const plat::CComPtr<ICDDObject> menuObject = WrapObject<ICDDMenu>(menu);
    const plat::CComPtr<ICDDObject> displayObject = WrapObject<ICDDEditDisplay>(display);
    const auto variable = [&](std::int32_t id, const char* name) {
        return ObjectOf(Wrap(new CDDVariable(VariableDefinition(name, id))).Get());
    };

    // Lookup is by definition ID alone, so a different name at ID 11 still finds position 1.
    EXPECT_EQ(FindItemIndex(*menuObject, *variable(11, "Other name")), 1) << "a menu item, by ID whatever the name";
    EXPECT_EQ(FindItemIndex(*displayObject, *variable(12, "Item")), 2) << "an edit item";
    EXPECT_EQ(FindItemIndex(*displayObject, *variable(13, "Shown")), -1) << "display items are not searched";
    EXPECT_EQ(FindItemIndex(*menuObject, *variable(99, "Item")), -1) << "not in the menu";
    EXPECT_EQ(FindItemIndex(*variable(1, "Var"), *variable(10, "Item")), -1) << "a variable holds no items";
}

} // namespace
