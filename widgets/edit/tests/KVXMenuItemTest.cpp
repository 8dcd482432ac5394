// The command item on its own top-level window, as a panel hosts it: its
// properties and their persistence, the caption's wrap and the recorded
// painting, the mouse, the keys, the hover timer and the drop-down menu,
// with the user simulated and time virtual.
#include "widgets/edit/KVXMenuItem.h"

#include "platform/base/CodePage.h"
#include "platform/com/ErrorInfo.h"
#include "platform/com/PropertyBag.h"
#include "platform/ui/Bitmaps.h"
#include "platform/ui/Icons.h"
#include "platform/ui/InputSimulator.h"
#include "platform/ui/PaintRecord.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Picture.h"
#include "platform/ui/SystemColors.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/ModalDriver.h"
#include "platform/ui/host/TopLevelSite.h"
#include "testsupport/platform/ScriptClient.h"
#include "widgets/FieldwidgetsRegistration.h"
#include "widgets/edit/tests/WidgetTest.h"

#include <string>
#include <vector>

using plat::CDrawOp;
using plat::CVariant;
using plat::EDrawOp;

namespace {

// This is the item's client size in pixels after Create moves it; At(), the edge points and the
// expected places derive from it.
constexpr int kWidth = 200;
constexpr int kHeight = 40;

// Widens each ASCII character of std::to_string, the minus sign included, to char16_t.
std::u16string Number(long value)
{
    std::u16string text;
    for (char ch : std::to_string(value))
        text += static_cast<char16_t>(ch);
    return text;
}

// "Name" and its parameters' values: "KeyDown 32 1".
std::u16string Described(plat::CEventInfo& event)
{
    // Each parameter is converted to VT_I4 in place, so booleans and 16-bit values print as
    // integers; a failing conversion is not checked.
    std::u16string text = event.Name();
    for (std::size_t index = 0; index < event.Count(); ++index) {
        CVariant value = event.Parameter(index);
        value.ChangeType(VT_I4);
        text += u" " + Number(value.lVal);
    }
    return text;
}

std::shared_ptr<plat::CPicture> Pixels(int size, COLORREF color)
{
    // Makes a size × size picture filled with one opaque colour; both the icon and the bitmap
    // helpers convert it.
    auto pixels = std::make_shared<plat::CPicture>(size, size);
    pixels->Fill(0, 0, size, size, plat::CPicture::Opaque(color));
    return pixels;
}

// An icon of size × size pixels in one colour.
plat::CComPtr<IPictureDisp> IconPicture(int size, COLORREF color)
{
    PICTDESC description;
    description.picType = PICTYPE_ICON;
    // With fOwn TRUE the picture owns the icon handle.
    description.icon.hicon = plat::CreateIconFromPicture(Pixels(size, color));
    plat::CComPtr<IPictureDisp> picture;
    EXPECT_EQ(OleCreatePictureIndirect(&description, IPictureDisp::kIid, TRUE, picture.OutVoid()), S_OK);
    return picture;
}

// A bitmap picture, which the property bag can hold.
plat::CComPtr<IPictureDisp> BitmapPicture(int size, COLORREF color)
{
    PICTDESC description;
    description.picType = PICTYPE_BITMAP;
    description.bmp.hbitmap = plat::CreateBitmapFromPicture(*Pixels(size, color));
    plat::CComPtr<IPictureDisp> picture;
    EXPECT_EQ(OleCreatePictureIndirect(&description, IPictureDisp::kIid, TRUE, picture.OutVoid()), S_OK);
    return picture;
}

// Gives -1 for no object, for an object without IPicture, or for a picture without pixels, such as
// the empty icon a new item holds.
int PictureWidth(IPictureDisp* picture)
{
    plat::CComPtr<IPicture> pixels;
    if (!picture || FAILED(picture->QueryInterface(IPicture::kIid, pixels.OutVoid())) || !pixels->Pixels())
        return -1;
    return pixels->Pixels()->Width();
}

class KVXMenuItemTest : public CWidgetTest {
protected:
    void TearDown() override
    {
        // Destroys the site first, then takes any error information left, so it cannot reach the
        // next test.
        m_site.Destroy();
        plat::SErrorDetails details;
        plat::TakeErrorDetails(details);
        CWidgetTest::TearDown();
    }

    // An item of kWidth × kHeight pixels at (10, 10) of a 300 × 100 top-level
    // window, shown and painted; its events journaled.
    CKVXMenuItem& Create(IPropertyBag* bag = nullptr)
    {
        EXPECT_EQ(m_site.Create(CKVXMenuItem::kProgId, 4500, 1500, bag), S_OK) << "created";
        m_item = dynamic_cast<CKVXMenuItem*>(m_site.Control());
        EXPECT_NE(m_item, nullptr) << "a command item";
        MoveWindow(m_item->hWnd(), 10, 10, kWidth, kHeight, TRUE);
        // Journaling starts after creation and the move, so m_events holds only what the test
        // itself causes.
        m_site.OnAnyEvent([this](plat::CEventInfo& event) { m_events.push_back(Described(event)); });
        m_site.Show();
        // The pump lets the first paint and any pending messages run before the caller looks.
        Pump();
        return *m_item;
    }
    CScriptObject Script() const { return CScriptObject(m_site.Object()); }
    std::shared_ptr<const plat::CPaintRecord> Painted()
    {
        // Pumping first paints pending invalidations, so the record shows the latest state.
        Pump();
        return plat::GetPaintRecord(m_item->hWnd());
    }
    // Converts a point in the item's client area to screen coordinates for the simulated user.
    POINT At(int x, int y) const { return plat::CInputSimulator::OnScreen(m_item->hWnd(), x, y); }
    // The colours of the edge's four lines, in drawing order; empty without an edge.
    std::vector<COLORREF> Edge()
    {
        std::vector<COLORREF> colours;
        for (const CDrawOp& line : Painted()->OfKind(EDrawOp::Line))
            colours.push_back(line.color);
        return colours;
    }
    // In a raised edge the left and top lines are light and the right and bottom dark, in drawing
    // order: the edge starts up the left, runs along the top and ends along the bottom.
    static std::vector<COLORREF> Raised()
    {
        const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), dark = GetSysColor(COLOR_BTNSHADOW);
        return {light, light, dark, dark};
    }
    // A sunken edge is Raised with light and dark swapped.
    static std::vector<COLORREF> Sunken()
    {
        const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), dark = GetSysColor(COLOR_BTNSHADOW);
        return {dark, dark, light, light};
    }
    void Focus()
    {
        // The item counts focus set by SetFocus, with no mouse press, as keyboard focus, as the
        // Space test checks.
        SetFocus(m_item->hWnd());
        Pump();
    }

    // Declared before m_site, so the registration is constructed before the site and destroyed
    // after it.
    CFieldwidgetsRegistration m_registration;
    plat::CTopLevelSite m_site;
    // Create sets this; it is borrowed from the site and valid only while the site holds the
    // control.
    CKVXMenuItem* m_item = nullptr;
    std::vector<std::u16string> m_events;
    // Sends simulated mouse and key input in screen coordinates.
    plat::CInputSimulator m_user;
};

} // namespace

// --- Properties and persistence.

TEST_F(KVXMenuItemTest, ANewItemTakesItsDefaultsAndTheAmbientLookAndWritesNothing)
{
    // The ambient is set before Create so the item takes it at creation.
    m_site.Ambient().backColor = RGB(1, 2, 3);
    CKVXMenuItem& item = Create();
    EXPECT_EQ(item.Caption(), u"Menu") << "caption";
    EXPECT_EQ(item.BackColor(), RGB(1, 2, 3)) << "the ambient back colour";
    EXPECT_EQ(item.ForeColor(), m_site.Ambient().foreColor) << "the ambient fore colour";
    EXPECT_EQ(item.Margin(), 6) << "margin";
    EXPECT_EQ(item.ButtonMode(), kvxButtonFlat) << "button mode";
    EXPECT_EQ(PictureWidth(item.Icon().Get()), -1) << "an empty icon";
    // Icon starts as an empty picture object that is never null, while IconDisabled starts as
    // null.
    EXPECT_NE(item.Icon().Get(), nullptr) << "an icon object nonetheless";
    EXPECT_EQ(item.IconDisabled().Get(), nullptr) << "no disabled icon";
    EXPECT_TRUE(item.Enabled()) << "enabled";
    EXPECT_EQ(item.BorderStyle(), 0) << "no border";

    const auto bag = plat::CreateComObject<plat::CPropertyBag>();
    // TRUE is IPersistPropertyBag's fClearDirty, so the save also clears the dirty flag.
    ASSERT_EQ(m_site.Control()->Save(bag.Get(), TRUE), S_OK);
    std::vector<std::u16string> written;
    for (const auto& entry : bag->Entries())
        written.push_back(entry.first);
    // Only BackColor is written, because the ambient RGB(1, 2, 3) differs from that property's
    // default; every other property still holds its default.
    EXPECT_EQ(written, std::vector<std::u16string>{u"BackColor"}) << "only what differs from its default";
}

TEST_F(KVXMenuItemTest, TheWindowShowsTheCaptionAsItsText)
{
    CKVXMenuItem& item = Create();
    // The window text follows the caption from creation on, and an empty caption empties it.
    EXPECT_EQ(plat::GetWindowTextString(item.hWnd()), u"Menu") << "the default caption from the window's start";
    item.SetCaption(u"Identification");
    EXPECT_EQ(plat::GetWindowTextString(item.hWnd()), u"Identification") << "a new caption";
    item.SetCaption(u"");
    EXPECT_EQ(plat::GetWindowTextString(item.hWnd()), u"") << "no caption";
}

TEST_F(KVXMenuItemTest, TheFourteenEntriesAreWrittenInTheirOrderAndReadBack)
{
    CKVXMenuItem& item = Create();
    const CScriptObject script = Script();
    // A 12-point copy of the created font differs from the default, so Font is written too.
    plat::CFontSpec bigger = item.Font();
    bigger.pointSize = 12;
    const auto icon = BitmapPicture(8, RGB(255, 0, 0));
    const auto iconDisabled = BitmapPicture(8, RGB(0, 0, 255));
    // Every setter moves its property off its default, so all fourteen entries must appear.
    item.SetCaption(u"Run");
    item.SetItemBackColor(RGB(10, 20, 30));
    item.SetFontObject(plat::CreateFontObject(bigger).Get());
    item.SetItemForeColor(RGB(40, 50, 60));
    item.SetAlignment(2);
    item.SetShowFocusRect(true);
    item.SetMargin(3);
    item.SetBorderStyle(1);
    item.SetEnabled(false);
    item.SetButtonMode(kvxButtonEmbossed);
    item.SetIcon(icon.Get());
    item.SetIconDisabled(iconDisabled.Get());
    item.SetIconAlignment(1);
    item.SetAutoShadeIcon(true);
    const auto bag = plat::CreateComObject<plat::CPropertyBag>();
    ASSERT_EQ(m_site.Control()->Save(bag.Get(), TRUE), S_OK);
    std::vector<std::u16string> written;
    for (const auto& entry : bag->Entries())
        written.push_back(entry.first);
    EXPECT_EQ(written,
              (std::vector<std::u16string>{u"Caption", u"BackColor", u"Font", u"ForeColor", u"Alignment",
                                           u"ShowFocusRect", u"Margin", u"BorderStyle", u"Enabled", u"ButtonMode",
                                           u"Icon", u"IconDisabled", u"IconAlignment", u"AutoShadeIcon"}))
        << "the entries in their order";
    // The item is destroyed so Create can load a fresh one from the same bag.
    m_site.Destroy();

    CKVXMenuItem& loaded = Create(bag.Get());
    EXPECT_EQ(loaded.Caption(), u"Run") << "caption";
    EXPECT_EQ(loaded.BackColor(), RGB(10, 20, 30)) << "back colour";
    EXPECT_EQ(loaded.Font().pointSize, 12) << "font";
    EXPECT_EQ(loaded.ForeColor(), RGB(40, 50, 60)) << "fore colour";
    EXPECT_EQ(loaded.Alignment(), 2) << "alignment";
    EXPECT_TRUE(loaded.ShowFocusRect()) << "focus rectangle";
    EXPECT_EQ(loaded.Margin(), 3) << "margin";
    EXPECT_EQ(loaded.BorderStyle(), 1) << "border";
    // BorderStyle 1 also gives the window WS_BORDER, and Enabled false disables the window itself.
    EXPECT_NE(GetWindowLongW(loaded.hWnd(), GWL_STYLE) & WS_BORDER, 0) << "the window's border";
    EXPECT_FALSE(loaded.Enabled()) << "enabled";
    EXPECT_FALSE(IsWindowEnabled(loaded.hWnd())) << "the window disabled";
    EXPECT_EQ(loaded.ButtonMode(), kvxButtonEmbossed) << "button mode";
    EXPECT_EQ(PictureWidth(loaded.Icon().Get()), 8) << "icon";
    EXPECT_EQ(PictureWidth(loaded.IconDisabled().Get()), 8) << "disabled icon";
    EXPECT_EQ(loaded.IconAlignment(), 1) << "icon alignment";
    EXPECT_TRUE(loaded.AutoShadeIcon()) << "shading";
}

TEST_F(KVXMenuItemTest, EveryBackColourSurvivesTheBag)
{
    // The list mixes plain RGB values with values whose top bit is set, which OLE_COLOR uses for
    // system colours. Each must come back as written, not resolved to an RGB value.
    const OLE_COLOR colours[] = {0, RGB(255, 255, 255), RGB(1, 2, 3), 0x8000000Fu, 0x80000005u, 0x80000018u};
    for (const OLE_COLOR colour : colours) {
        SCOPED_TRACE("colour " + std::to_string(colour));
        Create().SetItemBackColor(colour);
        const auto bag = plat::CreateComObject<plat::CPropertyBag>();
        ASSERT_EQ(m_site.Control()->Save(bag.Get(), TRUE), S_OK) << "saved";
        m_site.Destroy();
        // Destroying after both the save and the load lets each colour start from a fresh site.
        EXPECT_EQ(Create(bag.Get()).BackColor(), colour) << "read back";
        m_site.Destroy();
    }
}

TEST_F(KVXMenuItemTest, AnEntryThatDoesNotConvertFailsTheLoad)
{
    // Each bag holds a valid Caption and one bad entry. Create must fail with that entry's error
    // and keep no control: text for a number gives a type mismatch, 1e12 overflows 32 bits, border
    // style 5 gives 380, and text for Icon gives 481.
    struct Case {
        const char* what;
        const char16_t* name;
        CVariant value;
        HRESULT expected;
    } cases[] = {
        {"a margin that is no number", u"Margin", CVariant(u"wide"), DISP_E_TYPEMISMATCH},
        {"a button mode beyond 32 bits", u"ButtonMode", CVariant(1e12), DISP_E_OVERFLOW},
        {"a border style that is none", u"BorderStyle", CVariant(static_cast<SHORT>(5)), VbError(380)},
        {"an icon that is no bitmap", u"Icon", CVariant(u"picture"), VbError(481)},
    };
    for (Case& c : cases) {
        const auto bag = plat::CreateComObject<plat::CPropertyBag>();
        CVariant caption(u"Kept");
        bag->Write(u"Caption", &caption);
        bag->Write(c.name, &c.value);
        EXPECT_EQ(m_site.Create(CKVXMenuItem::kProgId, 3000, 600, bag.Get()), c.expected) << c.what;
        EXPECT_EQ(m_site.Control(), nullptr) << c.what << ": the container dropped the control";
        // Destroying even after a failed Create starts the next case from a clean site.
        m_site.Destroy();
    }
}

TEST_F(KVXMenuItemTest, ALetThatChangesAValueTellsTheContainerAndRepaintsAndAnEqualOneDoesNothing)
{
    Create();
    const CScriptObject item = Script();
    // The "same" values are the item's values right after Create: caption "Menu", the ambient
    // colours, alignment 0, margin 6, button mode 1 (the flat default), and so on. Putting one
    // must send no change notice. The id is the DISPID the container is told about.
    struct Case {
        const char16_t* name;
        CVariant same;
        CVariant changed;
        DISPID id;
    } cases[] = {
        {u"Caption", CVariant(u"Menu"), CVariant(u"menu"), 5},
        {u"BackColor", CVariant(static_cast<INT>(0x8000000F)), CVariant(static_cast<INT>(RGB(1, 1, 1))), 7},
        {u"ForeColor", CVariant(static_cast<INT>(0x80000012)), CVariant(0), 9},
        {u"Alignment", CVariant(0), CVariant(2), 10},
        {u"ShowFocusRect", CVariant(false), CVariant(true), 11},
        {u"Margin", CVariant(6), CVariant(-2), 12},
        {u"BorderStyle", CVariant(static_cast<SHORT>(0)), CVariant(static_cast<SHORT>(1)), 13},
        {u"Enabled", CVariant(true), CVariant(false), 14},
        {u"ButtonMode", CVariant(1), CVariant(0), 15},
        {u"IconAlignment", CVariant(0), CVariant(7), 18},
        {u"AutoShadeIcon", CVariant(false), CVariant(true), 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(plat::Utf16ToUtf8(c.name));
        const std::size_t before = m_site.ChangedMembers().size();
        ASSERT_EQ(item.Put(c.name, c.same), S_OK) << "the same value";
        EXPECT_EQ(m_site.ChangedMembers().size(), before) << "the same value does nothing";
        // The pump paints earlier invalidations away, so GetUpdateRect below sees only the one
        // caused by the changed value.
        Pump();
        ASSERT_EQ(item.Put(c.name, c.changed), S_OK) << "a new value";
        ASSERT_EQ(m_site.ChangedMembers().size(), before + 1) << "one notice";
        EXPECT_EQ(m_site.ChangedMembers().back(), c.id) << "the member's id";
        EXPECT_TRUE(GetUpdateRect(m_item->hWnd(), nullptr, FALSE)) << "invalidated";
        const SScriptResult read = item.Get(c.name);
        EXPECT_EQ(plat::SameSetting(read.value, c.changed), true) << "read back";
    }
    // BorderStyle 2 is refused with 380, as 5 was when loading from the bag.
    EXPECT_EQ(item.Put(u"BorderStyle", CVariant(static_cast<SHORT>(2))), VbError(380)) << "no such border";
}

TEST_F(KVXMenuItemTest, TheSetsOfFontAndIconsAlwaysAct)
{
    CKVXMenuItem& created = Create();
    const CScriptObject item = Script();
    const auto icon = IconPicture(16, RGB(0, 128, 0));
    const plat::CComPtr<IFontDisp> font = created.FontObject();
    // These are sets by reference. Each one sends a change notice even when the object is already
    // set, which is why Icon appears twice; IconDisabled accepts null.
    struct Case {
        const char16_t* name;
        IDispatch* object;
        DISPID id;
    } cases[] = {
        {u"Font", font.Get(), 8},          {u"Icon", icon.Get(), 16},      {u"Icon", icon.Get(), 16},
        {u"IconDisabled", icon.Get(), 17}, {u"IconDisabled", nullptr, 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(plat::Utf16ToUtf8(c.name));
        const std::size_t before = m_site.ChangedMembers().size();
        ASSERT_EQ(item.Invoke(item.IdOf(c.name), DISPATCH_PROPERTYPUTREF, {CVariant(c.object)}).hr, S_OK) << "set";
        ASSERT_EQ(m_site.ChangedMembers().size(), before + 1) << "a notice even for the same object";
        EXPECT_EQ(m_site.ChangedMembers().back(), c.id) << "the member's id";
    }
    // The getter answers the set object itself, not another picture.
    EXPECT_EQ(item.Get(u"Icon").value.pdispVal, static_cast<IDispatch*>(icon.Get())) << "the object itself";
    // Font refuses null with 91, while Icon refuses a font object with 13.
    EXPECT_EQ(item.Invoke(item.IdOf(u"Font"), DISPATCH_PROPERTYPUTREF, {CVariant(static_cast<IDispatch*>(nullptr))}).hr,
              VbError(91))
        << "no font";
    EXPECT_EQ(item.Invoke(item.IdOf(u"Icon"), DISPATCH_PROPERTYPUTREF, {CVariant(font.Get())}).hr, VbError(13))
        << "a font is no picture";
}

TEST_F(KVXMenuItemTest, RedrawIsARunTimeFlagThatShowSwitchesOnAndThatNeverStopsPainting)
{
    // userMode false means design time, where Redraw refuses a get with 394 and a let with 383.
    m_site.Ambient().userMode = false;
    Create();
    const CScriptObject atDesignTime = Script();
    EXPECT_EQ(atDesignTime.Get(u"Redraw").hr, VbError(394)) << "get at design time";
    plat::SErrorDetails details;
    ASSERT_TRUE(plat::TakeErrorDetails(details));
    EXPECT_EQ(details.source, u"KVXMenuItem") << "source";
    EXPECT_EQ(details.description, u"Get not supported at design time.") << "description";
    EXPECT_EQ(atDesignTime.Put(u"Redraw", CVariant(true)), VbError(383)) << "let at design time";
    m_site.Destroy();

    // At run time Create is not used, so the item keeps its creation size, is not shown yet and no
    // events are journaled.
    m_site.Ambient().userMode = true;
    ASSERT_EQ(m_site.Create(CKVXMenuItem::kProgId, 3000, 600), S_OK);
    // m_item is set by hand because GetUpdateRect and Painted below use it.
    m_item = dynamic_cast<CKVXMenuItem*>(m_site.Control());
    const CScriptObject item = Script();
    EXPECT_EQ(item.Get(u"Redraw").value.boolVal, VARIANT_FALSE) << "off while hidden";
    m_site.Show();
    Pump();
    EXPECT_EQ(item.Get(u"Redraw").value.boolVal, VARIANT_TRUE) << "on once shown";

    // Switching off invalidates nothing, yet the later caption change is still painted; the flag
    // does not stop painting.
    ASSERT_EQ(item.Put(u"Redraw", CVariant(false)), S_OK);
    EXPECT_FALSE(GetUpdateRect(m_item->hWnd(), nullptr, FALSE)) << "switching off paints nothing";
    ASSERT_EQ(item.Put(u"Caption", CVariant(u"Still")), S_OK);
    EXPECT_EQ(Painted()->Texts(), std::vector<std::u16string>{u"Still"}) << "painting goes on";
    // Switching on invalidates once. After the pump, switching on again finds the flag already on
    // and invalidates nothing.
    ASSERT_EQ(item.Put(u"Redraw", CVariant(true)), S_OK);
    EXPECT_TRUE(GetUpdateRect(m_item->hWnd(), nullptr, FALSE)) << "switching on repaints";
    Pump();
    ASSERT_EQ(item.Put(u"Redraw", CVariant(true)), S_OK);
    EXPECT_FALSE(GetUpdateRect(m_item->hWnd(), nullptr, FALSE)) << "on again: once only";
}

// --- The caption and the painting.

TEST_F(KVXMenuItemTest, TheCaptionWrapsGreedilyAtSpacesAndInsideLongWords)
{
    // WrapCaption edits the text in place for a given width; a width of 0 or below leaves it
    // untouched.
    const CKVXMenuItem& item = Create();
    // The cases show each rule. Breaks fall greedily at spaces, and a word wider than the width is
    // split. Blank and all-space lines are dropped. Leading and trailing spaces are trimmed but
    // inner ones kept. Width 1 still puts one character on each line. All spaces give "", which
    // counts as one line. CountLines counts CRLF-separated lines, kept empty ones included.
    struct Case {
        const char16_t* text;
        double width;
        const char16_t* wrapped;
        int lines;
    } cases[] = {
        {u"hello world foo", 60, u"hello world\r\nfoo", 2},
        {u"abcdefghijkl", 30, u"abcde\r\nfghijk\r\nl", 3},
        {u"one\r\n\r\n   \r\ntwo", 60, u"one\r\ntwo", 2},
        {u"  padded   out  ", 200, u"padded   out", 1},
        {u"WWW", 1, u"W\r\nW\r\nW", 3},
        {u"   ", 60, u"", 1},
        {u"no\r\n\r\nwrap", 0, u"no\r\n\r\nwrap", 3},
        {u"no wrap", -5, u"no wrap", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(plat::Utf16ToUtf8(c.text));
        std::u16string text = c.text;
        item.WrapCaption(text, c.width);
        EXPECT_EQ(text, c.wrapped) << "wrapped";
        EXPECT_EQ(CKVXMenuItem::CountLines(text), c.lines) << "lines";
    }
}

TEST_F(KVXMenuItemTest, TheCaptionAndIconArePlacedByTheThreeByThreeAlignmentTable)
{
    CKVXMenuItem& item = Create();
    // 24 pixels are a whole number of HIMETRIC units, so the icon measures 24 exactly.
    item.SetIcon(IconPicture(24, RGB(0, 0, 255)).Get());
    item.SetCaption(u"Run");
    // Line height 13, gap max(15 / 3, 24 / 4) = 6, icon block 30, "Run" 20 wide, margin 6.
    struct Case {
        LONG alignment;
        LONG iconAlignment;
        LONG textLeft;
        LONG iconLeft;
    } cases[] = {
        {0, 0, 36, 6},   {0, 1, 6, 170}, {0, 2, 6, 88},   {1, 0, 174, 6}, {1, 1, 144, 170},
        {1, 2, 174, 88}, {2, 0, 105, 6}, {2, 1, 75, 170}, {2, 2, 90, 88},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("alignment " + std::to_string(c.alignment) + ", icon " + std::to_string(c.iconAlignment));
        item.SetAlignment(c.alignment);
        item.SetIconAlignment(c.iconAlignment);
        const auto record = Painted();
        const auto texts = record->OfKind(EDrawOp::Text);
        ASSERT_EQ(texts.size(), 1u) << "one line";
        EXPECT_EQ(texts[0].rect.left, c.textLeft) << "text x";
        EXPECT_EQ(texts[0].rect.top, 14) << "text y: (40 - 13) / 2, rounded half to even";
        const auto pictures = record->OfKind(EDrawOp::Picture);
        ASSERT_EQ(pictures.size(), 1u) << "the icon";
        // The icon's top is (40 - 24) / 2 = 8 for every alignment.
        EXPECT_EQ(pictures[0].rect, (RECT{c.iconLeft, 8, c.iconLeft + 24, 32})) << "icon place";
    }
}

TEST_F(KVXMenuItemTest, AWrappedCaptionIsCentredAsABlockAndACaptionOfSpacesDrawsNothing)
{
    CKVXMenuItem& item = Create();
    // At 72 × 60 the caption wraps after "world", and its empty line is dropped, leaving three
    // lines.
    MoveWindow(item.hWnd(), 10, 10, 72, 60, TRUE);
    item.SetCaption(u"hello world foo\r\n\r\nbar");
    const auto texts = Painted()->OfKind(EDrawOp::Text);
    ASSERT_EQ(texts.size(), 3u) << "three lines: width 72 - 12 = 60";
    // The block starts (60 - 39) / 2 = 10.5 down; each line's 10.5 + 13 k rounds half to even.
    const char16_t* lines[] = {u"hello world", u"foo", u"bar"};
    // The tops 10.5, 23.5 and 36.5 round half to even to 10, 24 and 36.
    const LONG tops[] = {10, 24, 36};
    for (std::size_t index = 0; index < 3; ++index) {
        EXPECT_EQ(texts[index].text, lines[index]) << index;
        EXPECT_EQ(texts[index].rect.left, 6) << index << ": left aligned at the margin";
        EXPECT_EQ(texts[index].rect.top, tops[index]) << index << ": the block centred";
    }
    // A caption of spaces alone draws no text at all.
    item.SetCaption(u"    ");
    EXPECT_TRUE(Painted()->OfKind(EDrawOp::Text).empty()) << "nothing for spaces";
}

TEST_F(KVXMenuItemTest, ADisabledItemWashesOutItsIconWhenAskedAndGreysItsCaption)
{
    CKVXMenuItem& item = Create();
    const auto icon = IconPicture(24, RGB(0, 0, 255));
    const auto disabledIcon = IconPicture(24, RGB(255, 0, 0));
    item.SetIcon(icon.Get());
    item.SetCaption(u"Run");
    item.SetEnabled(false);

    // Disabled, with no disabled icon and no shading, the icon is drawn as it is and the caption
    // in COLOR_GRAYTEXT.
    auto record = Painted();
    EXPECT_EQ(record->OfKind(EDrawOp::Text).at(0).color, GetSysColor(COLOR_GRAYTEXT)) << "grey text";
    EXPECT_EQ(record->OfKind(EDrawOp::Picture).size(), 1u) << "the icon without a disabled one";
    EXPECT_EQ(record->OfKind(EDrawOp::Fill).size(), 1u) << "only the erase without shading";

    // AutoShadeIcon adds two fills over the 24 × 24 icon at (6, 8): first merged with grey, then
    // masked with light grey.
    item.SetAutoShadeIcon(true);
    record = Painted();
    const auto fills = record->OfKind(EDrawOp::Fill);
    ASSERT_EQ(fills.size(), 3u) << "the erase and two shading boxes";
    EXPECT_EQ(fills[1].rop2, R2_MERGEPEN) << "first or-ed";
    EXPECT_EQ(fills[1].color, RGB(128, 128, 128)) << "with grey";
    EXPECT_EQ(fills[2].rop2, R2_MASKPEN) << "then and-ed";
    EXPECT_EQ(fills[2].color, RGB(224, 224, 224)) << "with light grey";
    EXPECT_EQ(fills[1].rect, (RECT{6, 8, 30, 32})) << "over the icon, both corners included";
    EXPECT_EQ(fills[2].rect, fills[1].rect) << "the same box";

    // A disabled icon takes the icon's place and is still shaded while AutoShadeIcon is on.
    item.SetIconDisabled(disabledIcon.Get());
    record = Painted();
    ASSERT_EQ(record->OfKind(EDrawOp::Picture).size(), 1u);
    // Pixel (0, 0) with its top byte masked off tells the red disabled icon from the blue icon.
    EXPECT_EQ(record->OfKind(EDrawOp::Picture)[0].picture->Pixel(0, 0) & 0xFFFFFF, 0xFF0000u)
        << "the disabled icon (red)";
    EXPECT_EQ(record->OfKind(EDrawOp::Fill).size(), 3u) << "shaded as well";

    // Enabling brings back the icon and drops both the shading and the grey text.
    item.SetEnabled(true);
    record = Painted();
    EXPECT_EQ(record->OfKind(EDrawOp::Picture)[0].picture->Pixel(0, 0) & 0xFFFFFF, 0x0000FFu) << "enabled: the icon";
    EXPECT_EQ(record->OfKind(EDrawOp::Fill).size(), 1u) << "enabled: no shading";
    EXPECT_NE(record->OfKind(EDrawOp::Text).at(0).color, GetSysColor(COLOR_GRAYTEXT)) << "enabled: the fore colour";
}

TEST_F(KVXMenuItemTest, TheEdgeAndTheFocusRectangleFollowTheButtonMode)
{
    // Flat shows no edge at rest but a raised one with keyboard focus. Embossed is raised at rest
    // and draws the focus rectangle with keyboard focus. With no button there is neither.
    CKVXMenuItem& item = Create();
    EXPECT_TRUE(Edge().empty()) << "flat at rest: no edge";
    item.SetButtonMode(kvxButtonEmbossed);
    EXPECT_EQ(Edge(), Raised()) << "embossed at rest: raised";
    const auto lines = Painted()->OfKind(EDrawOp::Line);
    ASSERT_EQ(lines.size(), 4u);
    // The first line starts at the bottom left, so the edge begins up the left side.
    EXPECT_EQ(lines[0].from, (POINT{0, kHeight - 1})) << "up the left";
    EXPECT_EQ(lines[1].to, (POINT{kWidth - 1, 0})) << "along the top";
    EXPECT_EQ(lines[3].to, (POINT{0, kHeight - 1})) << "back along the bottom";

    Focus();
    auto focus = Painted()->OfKind(EDrawOp::FocusRect);
    ASSERT_EQ(focus.size(), 1u) << "embossed with keyboard focus: the focus rectangle";
    EXPECT_EQ(focus[0].rect, (RECT{4, 4, kWidth - 4, kHeight - 4})) << "inset by margin \\ 2 + 1";
    item.SetButtonMode(kvxButtonFlat);
    EXPECT_EQ(Edge(), Raised()) << "flat with keyboard focus: raised";
    EXPECT_TRUE(Painted()->OfKind(EDrawOp::FocusRect).empty()) << "flat: no focus rectangle unless asked";
    item.SetShowFocusRect(true);
    EXPECT_EQ(Painted()->OfKind(EDrawOp::FocusRect).size(), 1u) << "asked for";

    // With no button the focus rectangle stays off although ShowFocusRect is still on, and
    // hovering neither raises the edge nor starts the timer.
    item.SetButtonMode(kvxbuttonNone);
    EXPECT_TRUE(Edge().empty()) << "none: no edge";
    EXPECT_TRUE(Painted()->OfKind(EDrawOp::FocusRect).empty()) << "none: no focus rectangle";
    m_user.MoveMouse(At(5, 5));
    EXPECT_TRUE(Edge().empty()) << "none: no hover";
    EXPECT_FALSE(item.HoverTimerRunning()) << "none: no timer";
}

TEST_F(KVXMenuItemTest, WithoutAButtonALeftClickGoesToThePlainClickHandlerInsteadOfClick)
{
    CKVXMenuItem& item = Create();
    int plainClicks = 0;
    item.OnPlainClick([&plainClicks] { ++plainClicks; });
    struct SCase {
        const char* name;
        kvxButtonMode mode;
        POINT releasedAt;
        int button;
        std::vector<std::u16string> events;
        int plainClicks;
    };
    // The cases are built after Create because At needs the item's window. With no button, a left
    // press and release inside calls only the OnPlainClick handler and raises no event. Released
    // outside or with the other button, nothing happens. With a button, Click is raised instead.
    const SCase cases[] = {
        {"no button", kvxbuttonNone, At(20, 20), 0x01, {}, 1},
        {"no button, released outside", kvxbuttonNone, At(kWidth + 20, 20), 0x01, {}, 0},
        {"no button, the right button", kvxbuttonNone, At(20, 20), 0x02, {}, 0},
        {"a flat button", kvxButtonFlat, At(20, 20), 0x01, {u"Click"}, 0},
        {"an embossed button", kvxButtonEmbossed, At(20, 20), 0x01, {u"Click"}, 0},
    };
    for (const SCase& c : cases) {
        item.SetButtonMode(c.mode);
        m_events.clear();
        plainClicks = 0;
        // Every press is at (20, 20); only the release point and the button vary.
        m_user.ButtonDown(At(20, 20), c.button);
        m_user.ButtonUp(c.releasedAt, c.button);
        EXPECT_EQ(m_events, c.events) << c.name << ": the item's events";
        EXPECT_EQ(plainClicks, c.plainClicks) << c.name << ": plain clicks";
    }
}

// --- Mouse, hover and keys.

TEST_F(KVXMenuItemTest, AClickCountsOnlyWhenReleasedInsideAndTheEdgeSinksOnlyWhileThePointerIsIn)
{
    CKVXMenuItem& item = Create();
    // Hovering alone raises the edge.
    m_user.MoveMouse(At(20, 20));
    EXPECT_EQ(Edge(), Raised()) << "hovered: raised";
    m_user.ButtonDown(At(20, 20));
    EXPECT_EQ(Edge(), Sunken()) << "pressed inside: sunken";
    // A mouse press gives focus but not keyboard focus, unlike Focus().
    EXPECT_FALSE(item.KeyboardFocus()) << "a click takes the focus, not the keyboard focus";
    EXPECT_TRUE(item.HasFocus()) << "focus";
    // Dragging out with the button held removes the edge, and coming back sinks it again.
    m_user.MoveMouse(At(kWidth + 20, 20));
    EXPECT_TRUE(Edge().empty()) << "outside with the button held: no edge";
    m_user.MoveMouse(At(30, 20));
    EXPECT_EQ(Edge(), Sunken()) << "back inside: sunken again";
    m_user.MoveMouse(At(kWidth + 20, 20));
    m_user.ButtonUp(At(kWidth + 20, 20));
    // A release outside raises no Click.
    EXPECT_TRUE(m_events.empty()) << "released outside: no Click";

    m_user.Click(At(20, 20));
    EXPECT_EQ(m_events, std::vector<std::u16string>{u"Click"}) << "released inside";
    m_events.clear();
    item.SetButtonMode(kvxbuttonNone);
    m_user.Click(At(20, 20));
    EXPECT_TRUE(m_events.empty()) << "none: no Click";
}

TEST_F(KVXMenuItemTest, TheHoverTimerExistsOnlyWhileThePointerIsOverTheItem)
{
    CKVXMenuItem& item = Create();
    m_user.MoveMouse(At(20, 20));
    EXPECT_TRUE(item.Hovered()) << "hovered";
    ASSERT_TRUE(item.HoverTimerRunning()) << "the timer started";
    // The hover timer is a child control named kHoverTimerName, present only while it runs.
    EXPECT_NE(item.Controls().Item(CKVXMenuItem::kHoverTimerName), nullptr) << "as the child tmrHit";
    // m_clock is virtual time; 200 ms of ticks leave the timer running while the pointer stays.
    m_clock.Advance(200);
    EXPECT_TRUE(item.HoverTimerRunning()) << "ticks while the pointer stays";

    // The item gets no message when the pointer leaves it for its container.
    m_user.MoveMouse(plat::CInputSimulator::OnScreen(m_site.Window(), 250, 80));
    EXPECT_TRUE(item.Hovered()) << "not noticed yet";
    // One kHoverInterval brings the tick that finds the pointer gone and removes the hover state,
    // the timer and its child.
    m_clock.Advance(CKVXMenuItem::kHoverInterval);
    EXPECT_FALSE(item.Hovered()) << "the tick noticed it";
    EXPECT_FALSE(item.HoverTimerRunning()) << "the timer went";
    EXPECT_EQ(item.Controls().Item(CKVXMenuItem::kHoverTimerName), nullptr) << "with its child";
    EXPECT_TRUE(Edge().empty()) << "no hover look";

    m_user.MoveMouse(At(20, 20));
    ASSERT_TRUE(item.HoverTimerRunning());
    // The item is destroyed while its timer runs; advancing the clock afterwards must tick nothing
    // into the removed item.
    m_site.Destroy();
    m_clock.Advance(500);
    SUCCEED() << "destroyed while hovered: the timer stopped with the item";
}

TEST_F(KVXMenuItemTest, SpaceClicksOnReleaseAndEnterOnlyWithTheKeyboardFocus)
{
    CKVXMenuItem& item = Create();
    Focus();
    EXPECT_TRUE(item.KeyboardFocus()) << "the focus came by keyboard";
    m_user.KeyDown(VK_SPACE);
    // Holding Space sinks the edge.
    EXPECT_EQ(Edge(), Sunken()) << "Space held: sunken";
    m_user.KeyUp(VK_SPACE);
    m_user.PressKey(VK_RETURN);
    EXPECT_EQ(m_events, (std::vector<std::u16string>{u"KeyDown 32 0", u"Click", u"KeyUp 32 0", u"KeyDown 13 0",
                                                     u"Click", u"KeyPress 13", u"KeyUp 13 0"}))
        << "Space clicks on release, Enter on its character";

    m_events.clear();
    // A click takes away the keyboard focus, so Enter no longer clicks. The journal is cleared
    // after the click so only the key's events remain.
    m_user.Click(At(20, 20));
    m_events.clear();
    m_user.PressKey(VK_RETURN);
    EXPECT_EQ(m_events, (std::vector<std::u16string>{u"KeyDown 13 0", u"KeyPress 13", u"KeyUp 13 0"}))
        << "after a click Enter does not click";
    m_events.clear();
    m_user.KeyUp(VK_SPACE);
    EXPECT_EQ(m_events, (std::vector<std::u16string>{u"Click", u"KeyUp 32 0"})) << "a Space released alone clicks";

    m_events.clear();
    // The Enabled property stays true and only the window is disabled; that alone stops the Click,
    // while KeyUp is still raised.
    item.SetEnabled(true);
    EnableWindow(m_item->hWnd(), FALSE);
    // The message is sent directly because a disabled window receives no keyboard input.
    SendMessageW(m_item->hWnd(), WM_KEYUP, VK_SPACE, 0);
    EXPECT_EQ(m_events, std::vector<std::u16string>{u"KeyUp 32 0"}) << "disabled: no Click";
}

TEST_F(KVXMenuItemTest, ShiftF10AndARightClickPopTheMenuUpWhateverTheButtonMode)
{
    CKVXMenuItem& item = Create();
    // The menu pops up even with no button.
    item.SetButtonMode(kvxbuttonNone);
    Focus();
    {
        // The driver answers modal menus with the queued choices. Its scope ends before the second
        // driver is made.
        plat::CModalDriver driver;
        driver.Choose(1);
        m_user.KeyDown(VK_SHIFT);
        m_user.PressKey(VK_F10);
        // The one choice is left unused because a menu with only the model entry never opened.
        EXPECT_EQ(driver.StepsLeft(), 1u) << "a menu of entry 0 alone never opens";
        m_user.KeyUp(VK_SHIFT);
    }
    item.AddMenuItem(u"Print");
    item.AddMenuItem(u"Save");
    m_events.clear();

    plat::CModalDriver driver;
    // The choices are used in order: 2 for Shift+F10, then 1 for the right click.
    driver.Choose(2).Choose(1);
    m_user.KeyDown(VK_SHIFT);
    m_user.PressKey(VK_F10);
    m_user.KeyUp(VK_SHIFT);
    // The keyboard pop-up point is (200 / 3, 2 × 40 / 3) = (66, 26) in client pixels.
    EXPECT_EQ(item.DropDownPoint(), At(kWidth / 3, 2 * kHeight / 3)) << "at a third across, two thirds down";
    // Model entry 0 is hidden once the menu has been shown.
    EXPECT_FALSE(item.Menu().Item(0)->visible) << "the model entry hidden";
    m_user.Click(At(50, 30), VK_RBUTTON);
    EXPECT_EQ(item.DropDownPoint(), At(50, 30)) << "at the pointer";
    // Shift+F10 raises no KeyDown or KeyPress for F10, only its KeyUp with shift 1; the right
    // click then adds MenuClick 1.
    EXPECT_EQ(m_events, (std::vector<std::u16string>{u"KeyDown 16 1", u"MenuClick 2", u"KeyUp 121 1", u"KeyUp 16 0",
                                                     u"MenuClick 1"}))
        << "Shift+F10 raises no KeyDown";

    m_events.clear();
    m_user.KeyDown(VK_CONTROL);
    m_user.KeyDown(VK_SHIFT);
    m_user.PressKey(VK_F10);
    // The third event follows the KeyDowns of Ctrl and Shift; with Ctrl also held, F10 raises its
    // own KeyDown with shift 3.
    EXPECT_EQ(m_events.at(2), u"KeyDown 121 3") << "Ctrl+Shift+F10 is an ordinary key";
    m_user.KeyUp(VK_SHIFT);
    m_user.KeyUp(VK_CONTROL);
}

TEST_F(KVXMenuItemTest, NewEntriesFollowTheHighestIndexAndShowAfterTheModelWasHidden)
{
    CKVXMenuItem& item = Create();
    const CScriptObject script = Script();
    // Adds an entry through the script interface and returns the new entry as a script object.
    const auto add = [&script](const char16_t* caption) {
        return script.Call(u"AddMenuItem", {CVariant(caption)}).Object();
    };
    // Index is read as iVal, a 16-bit value.
    EXPECT_EQ(add(u"A").Get(u"Index").value.iVal, 1) << "first";
    EXPECT_EQ(add(u"B").Get(u"Index").value.iVal, 2) << "second";
    ASSERT_EQ(script.Call(u"RemoveMenuItem", {CVariant(1)}).hr, S_OK);
    const CScriptObject c = add(u"C");
    // A new index is the highest plus one, so the gap left by removing 1 is never reused.
    EXPECT_EQ(c.Get(u"Index").value.iVal, 3) << "after the highest, past the gap";
    EXPECT_EQ(std::u16string(c.Get(u"Caption").value.bstrVal), u"C") << "its caption";
    // GetMenuItem answers nothing, with S_OK, for a gap or for an index never used.
    EXPECT_EQ(script.Call(u"GetMenuItem", {CVariant(1)}).value.pdispVal, nullptr) << "the gap holds nothing";
    EXPECT_EQ(script.Call(u"GetMenuItem", {CVariant(99)}).hr, S_OK) << "no error for no entry";
    // Removing index 0 or a negative index succeeds and leaves the model entry in place.
    ASSERT_EQ(script.Call(u"RemoveMenuItem", {CVariant(0)}).hr, S_OK);
    ASSERT_EQ(script.Call(u"RemoveMenuItem", {CVariant(-4)}).hr, S_OK);
    EXPECT_NE(item.Menu().Item(0), nullptr) << "the model entry stays";

    plat::CModalDriver driver;
    driver.Choose(3);
    // The first right click hides the model entry; D, added afterwards, must still be visible.
    m_user.Click(At(5, 5), VK_RBUTTON);
    const CScriptObject d = add(u"D");
    EXPECT_EQ(d.Get(u"Visible").value.boolVal, VARIANT_TRUE) << "visible though the model is hidden";
    driver.Choose(4);
    m_user.Click(At(5, 5), VK_RBUTTON);
    EXPECT_EQ(m_events, (std::vector<std::u16string>{u"MenuClick 3", u"MenuClick 4"})) << "both chosen";

    // RemoveMenu drops every added entry, so the count falls back to 1.
    ASSERT_EQ(script.Call(u"RemoveMenu").hr, S_OK);
    EXPECT_EQ(item.Menu().Count(), 1) << "only the model entry is left, gaps or not";
}

TEST_F(KVXMenuItemTest, AHandlerMayRemoveTheItemWhileItsClickIsRaised)
{
    Create();
    // Handlers add up: the journal from Create still records the Click this handler reacts to.
    m_site.OnAnyEvent([this](plat::CEventInfo& event) {
        if (event.Name() == u"Click")
            m_site.Destroy();
    });
    m_user.Click(At(20, 20));
    Pump();
    EXPECT_EQ(m_events, std::vector<std::u16string>{u"Click"}) << "clicked once";
    EXPECT_EQ(m_site.Control(), nullptr) << "removed";
    // Advancing the clock after the removal must fire nothing into the destroyed item.
    m_clock.Advance(500);
}
