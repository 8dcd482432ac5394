// The panel's saved settings: the defaults of an empty bag against a new
// panel's initial properties, the entries written in their order and only
// when they differ, the values read back, and a bad entry failing the load.
#include "platform/base/CodePage.h"
#include "platform/com/ComErrors.h"
#include "platform/com/PropertyBag.h"
#include "platform/com/VbConvert.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/ole/OleFont.h"
#include "platform/ui/host/CommandButton.h"
#include "widgets/display/KVXButton.h"
#include "widgets/display/tests/DisplayTest.h"
#include "widgets/edit/KVXEdit.h"
#include "widgets/edit/KVXMenuItem.h"

#include <string>
#include <vector>

using plat::CVariant;

namespace {

// Fixture on CDisplayTest that gives the site distinct ambient colours, saves a panel into a fresh
// bag, lists a bag's entry names in order, and reads 21 scripted members in one fixed order.
class DisplayPersistenceTest : public CDisplayTest {
protected:
    void SetUp() override
    {
        CDisplayTest::SetUp();
        // The ambient colours are set before any Create, so a panel made without a bag takes
        // RGB(1,2,3) and RGB(4,5,6), which differ from the colours an empty bag gives.
        m_site.Ambient().backColor = RGB(1, 2, 3);
        m_site.Ambient().foreColor = RGB(4, 5, 6);
    }

    plat::CComPtr<plat::CPropertyBag> Saved()
    {
        auto bag = plat::CreateComObject<plat::CPropertyBag>();
        // A failed save is reported but the bag is still returned, so the caller sees a short or
        // empty name list instead of stopping.
        EXPECT_EQ(m_site.Control()->Save(bag.Get(), TRUE), S_OK) << "saved";
        return bag;
    }
    // Names come in the order Entries yields them, which is the write order the tests compare
    // against.
    static std::vector<std::u16string> Names(const plat::CPropertyBag& bag)
    {
        std::vector<std::u16string> names;
        for (const auto& entry : bag.Entries())
            names.push_back(entry.first);
        return names;
    }
    // Every member's value as the script reads it, by name.
    std::vector<std::pair<std::u16string, CVariant>> Settings() const
    {
        // ExpectSettings compares by index, so this order is also the order of every expected
        // list; adding or moving a name means changing each of those lists in the same place. Font
        // is not here and is checked on its own.
        static const char16_t* const names[] = {
            u"MenuItemHeight", u"VerticalSpacing", u"HorizontalSpacing", u"LeftMargin", u"TopMargin",
            u"RightMargin", u"BottomMargin", u"Title", u"BackColor", u"ForeColor", u"BorderStyle", u"Enabled",
            u"Maximized", u"IconMaxRstHidden", u"IconCloseHidden", u"TitleStyle", u"MaxButtonToolTip",
            u"RstButtonToolTip", u"CloseButtonToolTip", u"Active", u"ButtonsAlignment"};
        std::vector<std::pair<std::u16string, CVariant>> values;
        for (const char16_t* name : names)
            values.emplace_back(name, Script().Get(name).value);
        return values;
    }
    void ExpectSettings(const std::vector<std::pair<std::u16string, CVariant>>& expected, const char* what) const
    {
        const auto actual = Settings();
        // Stopping on a size mismatch keeps the index loop from reading past either vector.
        ASSERT_EQ(actual.size(), expected.size()) << what;
        for (std::size_t i = 0; i < actual.size(); ++i) {
            // SameSetting decides equality of the two variants; the message names the member by
            // converting its UTF-16 name to UTF-8.
            EXPECT_TRUE(plat::SameSetting(actual[i].second, expected[i].second))
                << what << ": " << plat::Utf16ToUtf8(actual[i].first);
        }
    }
};

TEST_F(DisplayPersistenceTest, AnEmptyBagGivesTheDefaultsUnlikeTheInitialProperties)
{
    // Without a bag the panel has its initial properties: the ambient colours and a title of
    // "Title".
    Create();
    const std::vector<std::pair<std::u16string, CVariant>> initial = {
        {u"MenuItemHeight", CVariant(-1)}, {u"VerticalSpacing", CVariant(-1)}, {u"HorizontalSpacing", CVariant(-1)},
        {u"LeftMargin", CVariant(5)}, {u"TopMargin", CVariant(5)}, {u"RightMargin", CVariant(5)},
        {u"BottomMargin", CVariant(5)}, {u"Title", CVariant(u"Title")},
        {u"BackColor", CVariant(static_cast<INT>(RGB(1, 2, 3)))}, {u"ForeColor", CVariant(static_cast<INT>(RGB(4, 5, 6)))},
        {u"BorderStyle", CVariant(3)}, {u"Enabled", CVariant(true)}, {u"Maximized", CVariant(false)},
        {u"IconMaxRstHidden", CVariant(false)}, {u"IconCloseHidden", CVariant(false)}, {u"TitleStyle", CVariant(1)},
        {u"MaxButtonToolTip", CVariant(u"")}, {u"RstButtonToolTip", CVariant(u"")},
        {u"CloseButtonToolTip", CVariant(u"")}, {u"Active", CVariant(true)}, {u"ButtonsAlignment", CVariant(1)}};
    ExpectSettings(initial, "initial properties: the ambient colours, the designer's title");
    // Of the 21 members only Title, BackColor and ForeColor differ from the defaults here, so only
    // they are written, in that order.
    EXPECT_EQ(Names(*Saved()), (std::vector<std::u16string>{u"Title", u"BackColor", u"ForeColor"}))
        << "a new panel writes only what differs from the defaults";
    m_site.Destroy();

    const auto empty = plat::CreateComObject<plat::CPropertyBag>();
    Create(300, 200, false, empty.Get());
    auto defaults = initial;
    // Indexes 7, 8 and 9 are Title, BackColor and ForeColor in Settings' list; an empty bag gives
    // an empty title and these two fixed colour values instead of the ambient ones.
    defaults[7].second = CVariant(u"");
    defaults[8].second = CVariant(static_cast<INT>(0x8000000Fu));
    defaults[9].second = CVariant(static_cast<INT>(0x80000012u));
    ExpectSettings(defaults, "an empty bag: button face, button text, no title");
    // The loaded values equal the defaults, so saving them writes no entry.
    EXPECT_TRUE(Names(*Saved()).empty()) << "the defaults write nothing";
}

TEST_F(DisplayPersistenceTest, EverySettingIsWrittenInItsOrderAndReadBack)
{
    Create();
    const CScriptObject panel = Script();
    const std::pair<const char16_t*, CVariant> changes[] = {
        {u"MenuItemHeight", CVariant(30)}, {u"VerticalSpacing", CVariant(2)}, {u"HorizontalSpacing", CVariant(3)},
        {u"LeftMargin", CVariant(1)}, {u"TopMargin", CVariant(2)}, {u"RightMargin", CVariant(3)},
        {u"BottomMargin", CVariant(4)}, {u"Title", CVariant(u"Pump")},
        {u"BackColor", CVariant(static_cast<INT>(RGB(10, 20, 30)))},
        {u"ForeColor", CVariant(static_cast<INT>(RGB(40, 50, 60)))}, {u"BorderStyle", CVariant(2)},
        {u"Enabled", CVariant(false)}, {u"Maximized", CVariant(true)}, {u"IconMaxRstHidden", CVariant(true)},
        {u"IconCloseHidden", CVariant(true)}, {u"TitleStyle", CVariant(2)}, {u"MaxButtonToolTip", CVariant(u"Max")},
        {u"RstButtonToolTip", CVariant(u"Restore")}, {u"CloseButtonToolTip", CVariant(u"Close")},
        {u"Active", CVariant(false)}, {u"ButtonsAlignment", CVariant(0)}};
    // Each member is set to a value other than its default, so each one must be written.
    for (const auto& [name, value] : changes) {
        EXPECT_EQ(panel.Put(name, value), S_OK) << plat::Utf16ToUtf8(name);
    }
    // Font is not a scripted member here; it is changed through putref_Font with a copy of the
    // current spec set to 14 points.
    plat::CFontSpec bigger = m_panel->Font();
    bigger.pointSize = 14;
    ASSERT_EQ(m_panel->putref_Font(plat::CreateFontObject(bigger).Get()), S_OK) << "Font";
    // Read after every change, so the expected values are what the panel holds after its setters
    // ran, not the inputs.
    const auto expected = Settings();

    const auto bag = Saved();
    // Font is written between ForeColor and BorderStyle, giving 22 entries: the 21 members plus
    // Font.
    EXPECT_EQ(Names(*bag), (std::vector<std::u16string>{
                               u"MenuItemHeight", u"VerticalSpacing", u"HorizontalSpacing", u"LeftMargin", u"TopMargin",
                               u"RightMargin", u"BottomMargin", u"Title", u"BackColor", u"ForeColor", u"Font",
                               u"BorderStyle", u"Enabled", u"Maximized", u"IconMaxRstHidden", u"IconCloseHidden",
                               u"TitleStyle", u"MaxButtonToolTip", u"RstButtonToolTip", u"CloseButtonToolTip",
                               u"Active", u"ButtonsAlignment"}))
        << "the 22 entries in their order";
    m_site.Destroy();

    // A new panel is created from the saved bag and compared with the values captured before the
    // save.
    CKVXDisplay& loaded = Create(300, 200, false, bag.Get());
    ExpectSettings(expected, "read back");
    EXPECT_EQ(loaded.Font().pointSize, 14) << "the font";
    // Enabled false reaches the window itself, not only the member.
    EXPECT_FALSE(IsWindowEnabled(loaded.hWnd())) << "the window disabled";
    // With Maximized true the max/restore image shows the restore tooltip, "Restore", rather than
    // "Max".
    EXPECT_EQ(Child(u"imgMaxRst").ToolTipText(), u"Restore") << "maximised: the restore tooltip";
    EXPECT_EQ(Child(u"imgClose").ToolTipText(), u"Close") << "the close tooltip";
    // Created with its third argument false, the loaded panel keeps its item area hidden; the load
    // itself arranges and shows nothing.
    EXPECT_FALSE(Child(u"pbxContainer").Visible()) << "loading arranges and shows nothing";
}

TEST_F(DisplayPersistenceTest, AnEntryThatDoesNotConvertFailsTheLoad)
{
    struct SCase {
        const char* what;
        const char16_t* name;
        CVariant value;
        HRESULT expected;
    };
    // Each case puts one entry in an otherwise empty bag: a string where a number is needed, 1e12
    // which does not fit 32 bits, and a string where a font object is needed; the create must fail
    // with the given HRESULT.
    const SCase cases[] = {
        {"a margin that is no number", u"LeftMargin", CVariant(u"wide"), DISP_E_TYPEMISMATCH},
        {"an alignment beyond 32 bits", u"ButtonsAlignment", CVariant(1e12), DISP_E_OVERFLOW},
        {"a font that is none", u"Font", CVariant(u"big"), VbError(380)},
    };
    for (const SCase& c : cases) {
        const auto bag = plat::CreateComObject<plat::CPropertyBag>();
        CVariant value = c.value;
        // Write takes a pointer to a non-const variant, hence the local copy of the case's value.
        bag->Write(c.name, &value);
        // 4500 by 3000 is 300 by 200 pixels at 15 units per pixel, the same scale CreateStack
        // uses.
        EXPECT_EQ(m_site.Create(CKVXDisplay::kProgId, 4500, 3000, bag.Get()), c.expected) << c.what;
        // A failed load leaves no control behind; Destroy still runs so the next case starts from
        // an empty site.
        EXPECT_EQ(m_site.Control(), nullptr) << c.what << ": the container dropped the panel";
        m_site.Destroy();
    }
}

TEST_F(DisplayPersistenceTest, AtDesignTimeTheFirstShowAddsThreeVisibleSamples)
{
    struct SCase {
        const char* what;
        bool userMode;
        LONG items, buttons;
    };
    // At design time (userMode false) the first show adds two items and one button; at run time it
    // adds none.
    const SCase cases[] = {{"design time", false, 2, 1}, {"run time", true, 0, 0}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // userMode is set on the ambient before Create so the new panel reads it.
        m_site.Ambient().userMode = c.userMode;
        CKVXDisplay& panel = Create(300, 200, true);
        m_site.Show();
        // The checks below address items 1 and 2 and button 1, so a wrong count stops the case
        // here.
        ASSERT_EQ(panel.ItemCollection().Count(), c.items) << "items, once";
        ASSERT_EQ(panel.ButtonBar().Count(), c.buttons) << "buttons, once";
        EXPECT_TRUE(Child(u"pbxContainer").Visible()) << "the item area shown";
        if (c.items) {
            EXPECT_TRUE(panel.ItemCollection().ItemControl(CVariant(1))->Visible()) << "the command item";
            EXPECT_NE(dynamic_cast<CKVXMenuItem*>(Child(u"Action1").Control()), nullptr) << "a command item";
            EXPECT_NE(dynamic_cast<CKVXEdit*>(Child(u"Parameter2").Control()), nullptr) << "a row";
            EXPECT_TRUE(panel.ItemCollection().ItemControl(CVariant(2))->Visible()) << "the row";
            EXPECT_TRUE(panel.ButtonBar().At(1).Button()->Visible()) << "the button";
            // A Top above 0 means the row was laid out below the command item, not at the top of
            // the area.
            EXPECT_GT(panel.ItemCollection().ItemControl(CVariant(2))->Top(), 0) << "the row laid out below the item";
            // The button's control is cast to the host's command button to read its caption; a
            // reference cast of the wrong type throws std::bad_cast.
            EXPECT_EQ(dynamic_cast<plat::CCommandButton&>(*panel.ButtonBar().At(1).Button()->Control()).Caption(), u"OK")
                << "its caption";
        }
        m_site.Destroy();
    }
}

} // namespace
