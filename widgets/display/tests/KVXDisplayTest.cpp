// The display panel's structure and look through its automation face, as
// the pages and the page stack call it: its children and glyphs, the title
// bar by style, Enabled and Active, Maximized with its glyphs and tooltips,
// the hidden flags, colours and font, the painted edges, the image list,
// the button area, Redraw, the keys and the clicks on its own surfaces.
#include "platform/base/CodePage.h"
#include "platform/com/ErrorInfo.h"
#include "platform/ui/InputSimulator.h"
#include "platform/ui/PaintRecord.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Picture.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/host/Image.h"
#include "platform/ui/host/Label.h"
#include "platform/ui/host/PictureBox.h"
#include "platform/ui/host/VScrollBar.h"
#include "platform/ui/ole/OleFont.h"
#include "platform/ui/ole/OlePicture.h"
#include "widgets/display/tests/DisplayTest.h"
#include "widgets/edit/KVXImageList.h"
#include "widgets/edit/KVXMenuItem.h"

#include <algorithm>
#include <string>
#include <vector>

using plat::CVariant;

namespace {

// Expected colour values for the button face, the button text and the dialog-style title. They are
// compared exactly as the properties store them, never converted to RGB.
constexpr OLE_COLOR kButtonFace = 0x8000000Fu;
constexpr OLE_COLOR kButtonText = 0x80000012u;
constexpr OLE_COLOR kActiveCaption = 0x80000002u;
constexpr OLE_COLOR kCaptionText = 0x80000009u;
// Font change notices are counted under this id, the standard OLE dispatch id of a Font property.
constexpr DISPID kFontMember = -512;

// A glyph as rows of '#' (the colour), '.' (transparent) and '?' (anything else).
std::vector<std::string> GlyphRows(IPictureDisp* picture, COLORREF colour)
{
    plat::CComPtr<IPicture> pixels;
    // A null picture, a missing IPicture or a picture without pixels gives an empty result. An
    // empty result never equals the 16-row tables, so any of these cases fails the comparison.
    if (!picture || FAILED(picture->QueryInterface(IPicture::kIid, pixels.OutVoid())) || !pixels->Pixels())
        return {};
    const plat::CPicture& image = *pixels->Pixels();
    std::vector<std::string> rows;
    for (int y = 0; y < image.Height(); ++y) {
        std::string row;
        for (int x = 0; x < image.Width(); ++x) {
            const std::uint32_t pixel = image.Pixel(x, y);
            // A pixel whose top byte is zero is transparent. A pixel exactly equal to the opaque
            // form of `colour` prints '#'. Any other pixel, such as a blended edge, prints '?' and
            // breaks the match.
            row += (pixel >> 24) == 0 ? '.' : pixel == plat::CPicture::Opaque(colour) ? '#' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

// clang-format off
const std::vector<std::string> kCloseRows = {
    "................",
    "................",
    "................",
    "...##.....##....",
    "....##...##.....",
    ".....##.##......",
    "......###.......",
    "......###.......",
    ".....##.##......",
    "....##...##.....",
    "...##.....##....",
    "................",
    "................",
    "................",
    "................",
    "................",
};
// Uses the same 16 × 16 grid as kCloseRows. Each table is checked twice: in black against the
// enabled glyph and in grey against the disabled one.
const std::vector<std::string> kMaximizeRows = {
    "................",
    "................",
    "................",
    "...#########....",
    "...#########....",
    "...#.......#....",
    "...#.......#....",
    "...#.......#....",
    "...#.......#....",
    "...#.......#....",
    "...#.......#....",
    "...#########....",
    "................",
    "................",
    "................",
    "................",
};
// Compared with the pictures of the hidden imgRestore and imgRestoreDis children, which the
// maximise icon takes over while the panel is maximised.
const std::vector<std::string> kRestoreRows = {
    "................",
    "................",
    "....########....",
    "....########....",
    "....#......#....",
    "..#######..#....",
    "..#######..#....",
    "..#.....#..#....",
    "..#.....####....",
    "..#.....#.......",
    "..#.....#.......",
    "..#######.......",
    "................",
    "................",
    "................",
    "................",
};
// clang-format on

class KVXDisplayTest : public CDisplayTest {
protected:
    // A dynamic_cast to a reference, so a child of another control type throws std::bad_cast
    // instead of returning a bad object.
    CKVXMenuItem& Icon(const char16_t* name) const { return ChildControl<CKVXMenuItem>(name); }
    plat::CLabel& Title() const { return ChildControl<plat::CLabel>(u"lblTitle"); }
    IPictureDisp* ImagePicture(const char16_t* name) const { return ChildControl<plat::CImage>(name).Picture(); }
    // Assigns by reference, which the object-valued properties Font and ImageList need. The member
    // is looked up by name on each call, and the HRESULT is returned unchecked so tests can
    // compare it with an expected error.
    HRESULT PutRef(const char16_t* name, CVariant value) const
    {
        const CScriptObject panel = Script();
        return panel.Invoke(panel.IdOf(name), DISPATCH_PROPERTYPUTREF, {std::move(value)}).hr;
    }
    // How many change notices the container had for the member.
    std::size_t Notices(DISPID id) const
    {
        // Counts every notice the site has recorded for this id since the site was created. Tests
        // compare totals, or first take a baseline when the panel's own start-up has already
        // raised notices.
        return static_cast<std::size_t>(std::count(m_site.ChangedMembers().begin(), m_site.ChangedMembers().end(), id));
    }
    std::vector<plat::CDrawOp> PaintedLines()
    {
        // The whole client area is invalidated and painted synchronously, so the record holds a
        // paint made for the current settings. Only its line operations are returned.
        InvalidateRect(m_panel->hWnd(), nullptr, TRUE);
        UpdateWindow(m_panel->hWnd());
        return plat::GetPaintRecord(m_panel->hWnd())->OfKind(plat::EDrawOp::Line);
    }
    POINT At(int x, int y) const { return plat::CInputSimulator::OnScreen(m_panel->hWnd(), x, y); }
    // The child's window's own enabled state (not its containers').
    bool OwnEnabled(const char16_t* name) const
    {
        // A child disabled only through a disabled parent still has this bit clear, so the check
        // sees exactly what the panel set on the child itself.
        return (GetWindowLongW(Child(name).hWnd(), GWL_STYLE) & WS_DISABLED) == 0;
    }
};

TEST_F(KVXDisplayTest, ANewPanelShowsTitleBothIconsAndTheEngravedEdgeWithTheItemAreaHiddenUntilRedraw)
{
    CKVXDisplay& panel = Create();
    std::vector<std::u16string> children;
    for (const auto& child : panel.Controls())
        children.push_back(child->Name());
    // Seven children exist from the design. pbxButtons and imlImages are not among them, because
    // they are created only on request.
    EXPECT_EQ(children, (std::vector<std::u16string>{u"imgClose", u"pbxContainer", u"sbrVertical", u"imgMaxRst",
                                                     u"imgRestoreDis", u"imgRestore", u"lblTitle"}))
        << "the children in the design's order";

    const CScriptObject script = Script();
    EXPECT_EQ(std::u16string(script.Get(u"Title").value.bstrVal), u"Title") << "title";
    EXPECT_EQ(script.Get(u"TitleStyle").value.lVal, kvxTitleStandard) << "title style";
    EXPECT_EQ(script.Get(u"BorderStyle").value.lVal, kvxEdgeEngraved) << "edge";
    EXPECT_EQ(script.Get(u"Active").value.boolVal, VARIANT_TRUE) << "active";
    EXPECT_EQ(script.Get(u"Maximized").value.boolVal, VARIANT_FALSE) << "not maximised";
    EXPECT_EQ(script.Get(u"LeftMargin").value.lVal, 5) << "margin";
    EXPECT_EQ(script.Get(u"MenuItemHeight").value.lVal, -1) << "automatic item height";
    EXPECT_EQ(script.Get(u"ButtonsAlignment").value.lVal, 1) << "buttons to the right";
    EXPECT_TRUE(Child(u"lblTitle").Visible()) << "title label shown";
    EXPECT_TRUE(Title().Font().Bold()) << "title bold while active";
    EXPECT_TRUE(Child(u"imgClose").Visible()) << "close icon shown";
    EXPECT_TRUE(Child(u"imgMaxRst").Visible()) << "maximise icon shown";
    EXPECT_FALSE(Child(u"imgRestore").Visible()) << "restore glyph never shown";
    EXPECT_FALSE(Child(u"imgRestoreDis").Visible()) << "disabled restore glyph never shown";
    EXPECT_EQ(Icon(u"imgClose").Caption(), u"") << "icon without caption";
    EXPECT_EQ(Icon(u"imgClose").Margin(), 0) << "icon margin";
    EXPECT_EQ(Icon(u"imgMaxRst").IconAlignment(), 2) << "icon centred";
    EXPECT_EQ(Icon(u"imgMaxRst").BackColor(), kButtonFace) << "icon on button face";
    EXPECT_EQ(Icon(u"imgClose").ButtonMode(), kvxButtonFlat) << "flat icons in standard style";
    const plat::CVScrollBar& bar = ChildControl<plat::CVScrollBar>(u"sbrVertical");
    EXPECT_EQ(bar.Max(), 0) << "scroll range";
    EXPECT_EQ(bar.SmallChange(), 1) << "scroll step";
    // The bar's container is the item area's object, not the panel. Hiding the item area therefore
    // hides the bar too.
    EXPECT_EQ(Child(u"sbrVertical").Container(), Child(u"pbxContainer").Object()) << "the bar is in the item area";

    // Create without `show` leaves Redraw False. The test toggles Redraw in both directions and
    // then back again, so a one-way switch would fail.
    EXPECT_FALSE(Child(u"pbxContainer").Visible()) << "item area hidden at first";
    EXPECT_EQ(script.Get(u"Redraw").value.boolVal, VARIANT_FALSE) << "drawing off";
    ASSERT_EQ(script.Put(u"Redraw", CVariant(true)), S_OK);
    EXPECT_TRUE(Child(u"pbxContainer").Visible()) << "Redraw True shows the item area";
    ASSERT_EQ(script.Put(u"Redraw", CVariant(false)), S_OK);
    EXPECT_FALSE(Child(u"pbxContainer").Visible()) << "Redraw False hides it";
    ASSERT_EQ(script.Put(u"Redraw", CVariant(true)), S_OK);
    EXPECT_TRUE(Child(u"pbxContainer").Visible()) << "and True shows it again";
}

TEST_F(KVXDisplayTest, ThePanelsFirstShowSwitchesDrawingOn)
{
    // Unlike the previous test, the panel is shown on creation, and that first show alone turns
    // Redraw on.
    Create(300, 200, true);
    EXPECT_TRUE(Child(u"pbxContainer").Visible()) << "item area shown";
    EXPECT_EQ(Script().Get(u"Redraw").value.boolVal, VARIANT_TRUE) << "drawing on";
}

TEST_F(KVXDisplayTest, TheTitleGlyphsArePixelForPixelBlackAndDarkGrey)
{
    Create();
    // Enabled glyphs are expected in pure black, disabled ones in mid grey. Any other shade prints
    // '?' and fails the row comparison.
    const COLORREF black = RGB(0, 0, 0), grey = RGB(128, 128, 128);
    EXPECT_EQ(GlyphRows(Icon(u"imgClose").Icon().Get(), black), kCloseRows) << "close";
    EXPECT_EQ(GlyphRows(Icon(u"imgClose").IconDisabled().Get(), grey), kCloseRows) << "close, disabled";
    EXPECT_EQ(GlyphRows(Icon(u"imgMaxRst").Icon().Get(), black), kMaximizeRows) << "maximise";
    EXPECT_EQ(GlyphRows(Icon(u"imgMaxRst").IconDisabled().Get(), grey), kMaximizeRows) << "maximise, disabled";
    // The restore glyphs live on separate Image children, so they are read through the image's
    // Picture instead of an icon.
    EXPECT_EQ(GlyphRows(ImagePicture(u"imgRestore"), black), kRestoreRows) << "restore";
    EXPECT_EQ(GlyphRows(ImagePicture(u"imgRestoreDis"), grey), kRestoreRows) << "restore, disabled";
}

TEST_F(KVXDisplayTest, TheTitleBarFollowsStyleEnabledAndActive)
{
    struct SCase {
        const char* label;
        LONG style;
        bool enabled;
        bool active;
        bool titleShown;
        bool iconsShown;
        OLE_COLOR back;
        OLE_COLOR fore;
        kvxButtonMode mode;
    };
    // Three effects can be read from the table. Dialog style alone gives the caption colours and
    // embossed icons; inactive drops the colours but keeps the embossing; disabled drops both.
    // With style none, the title and icons stay hidden whatever Enabled and Active say.
    const SCase cases[] = {
        {"standard", kvxTitleStandard, true, true, true, true, kButtonFace, kButtonText, kvxButtonFlat},
        {"standard, inactive", kvxTitleStandard, true, false, true, false, kButtonFace, kButtonText, kvxButtonFlat},
        {"standard, disabled", kvxTitleStandard, false, true, true, true, kButtonFace, kButtonText, kvxButtonFlat},
        {"dialog", kvxTitleDialog, true, true, true, true, kActiveCaption, kCaptionText, kvxButtonEmbossed},
        {"dialog, inactive", kvxTitleDialog, true, false, true, false, kButtonFace, kButtonText, kvxButtonEmbossed},
        {"dialog, disabled", kvxTitleDialog, false, true, true, true, kButtonFace, kButtonText, kvxButtonFlat},
        {"none", kvxTitleNone, true, true, false, false, kButtonFace, kButtonText, kvxButtonFlat},
        {"none, inactive and disabled", kvxTitleNone, false, false, false, false, kButtonFace, kButtonText,
         kvxButtonFlat},
        {"outside the styles keeps the standard parts", 7, true, true, true, true, kButtonFace, kButtonText,
         kvxButtonFlat},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Create also reassigns m_panel, so each case's helpers read the fresh panel.
        Create();
        const CScriptObject script = Script();
        // The style first, so that Enabled and Active must each bring their part of the look.
        ASSERT_EQ(script.Put(u"TitleStyle", CVariant(static_cast<INT>(c.style))), S_OK);
        ASSERT_EQ(script.Put(u"Enabled", CVariant(c.enabled)), S_OK);
        ASSERT_EQ(script.Put(u"Active", CVariant(c.active)), S_OK);
        EXPECT_EQ(script.Get(u"TitleStyle").value.lVal, c.style) << "the style is stored";
        EXPECT_EQ(Child(u"lblTitle").Visible(), c.titleShown) << "title label";
        EXPECT_EQ(Child(u"imgClose").Visible(), c.iconsShown) << "close icon";
        EXPECT_EQ(Child(u"imgMaxRst").Visible(), c.iconsShown) << "maximise icon";
        EXPECT_EQ(Title().BackColor(), c.back) << "title back colour";
        EXPECT_EQ(Title().ForeColor(), c.fore) << "title text colour";
        EXPECT_EQ(Icon(u"imgClose").ButtonMode(), c.mode) << "close icon look";
        EXPECT_EQ(Icon(u"imgMaxRst").ButtonMode(), c.mode) << "maximise icon look";
        EXPECT_EQ(Icon(u"imgClose").Enabled(), c.enabled) << "icons disabled with the panel";
        EXPECT_EQ(Title().Font().Bold(), c.active) << "bold while active";
        // The item area is enabled only when the panel is both enabled and active, while the
        // scroll bar follows Enabled alone. In the "standard, inactive" case, for example, the
        // item area is off but the bar is on.
        EXPECT_EQ(OwnEnabled(u"pbxContainer"), c.enabled && c.active) << "items reachable";
        EXPECT_EQ(OwnEnabled(u"sbrVertical"), c.enabled) << "scroll bar with the panel";
        EXPECT_EQ(script.Get(u"Enabled").value.boolVal, c.enabled ? VARIANT_TRUE : VARIANT_FALSE) << "enabled";
        // Each case destroys its panel, so the next Create starts from default settings rather
        // than from this case's values.
        m_site.Destroy();
    }
}

TEST_F(KVXDisplayTest, ActiveBringsTheIconsBackUnlessHiddenAndRepaintsOnlyInDialogStyle)
{
    CKVXDisplay& panel = Create(300, 200, true);
    const CScriptObject script = Script();
    // The close icon is hidden before Active goes false and true again. This checks that
    // reactivation respects the flag instead of showing every icon.
    ASSERT_EQ(script.Put(u"IconCloseHidden", CVariant(true)), S_OK);
    ASSERT_EQ(script.Put(u"Active", CVariant(false)), S_OK);
    ASSERT_EQ(script.Put(u"Active", CVariant(true)), S_OK);
    EXPECT_FALSE(Child(u"imgClose").Visible()) << "a hidden close icon stays hidden";
    EXPECT_TRUE(Child(u"imgMaxRst").Visible()) << "the maximise icon comes back";
    // The false and true assignments are two changes, so the member has two notices. The repeated
    // true at the next line leaves the count at 2.
    EXPECT_EQ(Notices(0x68030002), 2u) << "a notice per change of Active";
    ASSERT_EQ(script.Put(u"Active", CVariant(true)), S_OK);
    EXPECT_EQ(Notices(0x68030002), 2u) << "no notice for the same value";

    // The title's parts repaint themselves; the panel's own painting only matters for the dialog style's fill.
    const auto wholePanelDirty = [&panel] {
        RECT dirty{}, client{};
        GetClientRect(panel.hWnd(), &client);
        return GetUpdateRect(panel.hWnd(), &dirty, FALSE) && EqualRect(&dirty, &client);
    };
    // Painting now clears any pending update, so only the following change of Active can make the
    // panel dirty.
    UpdateWindow(panel.hWnd());
    ASSERT_EQ(script.Put(u"Active", CVariant(false)), S_OK);
    EXPECT_FALSE(wholePanelDirty()) << "standard style: no repaint of the panel";
    ASSERT_EQ(script.Put(u"TitleStyle", CVariant(static_cast<INT>(kvxTitleDialog))), S_OK);
    // The style change itself may invalidate the panel, so the window is painted once more before
    // Active is set.
    UpdateWindow(panel.hWnd());
    ASSERT_EQ(script.Put(u"Active", CVariant(true)), S_OK);
    EXPECT_TRUE(wholePanelDirty()) << "dialog style: the title's fill is repainted";
}

TEST_F(KVXDisplayTest, MaximizedSwapsTheGlyphsAndTheToolTips)
{
    Create();
    const CScriptObject script = Script();
    // The original glyph objects are kept, so that un-maximising can be checked for a return to
    // those very objects rather than to look-alike copies.
    const plat::CComPtr<IPictureDisp> maximize = Icon(u"imgMaxRst").Icon();
    const plat::CComPtr<IPictureDisp> maximizeDisabled = Icon(u"imgMaxRst").IconDisabled();
    ASSERT_EQ(script.Put(u"MaxButtonToolTip", CVariant(u"Maximise")), S_OK);
    ASSERT_EQ(script.Put(u"CloseButtonToolTip", CVariant(u"Close")), S_OK);
    ASSERT_EQ(script.Put(u"RstButtonToolTip", CVariant(u"Restore")), S_OK);
    // RstButtonToolTip is already set here, yet the icon keeps the maximise text until Maximized
    // turns true.
    EXPECT_EQ(Child(u"imgMaxRst").ToolTipText(), u"Maximise") << "the restore text shows nothing while not maximised";
    EXPECT_EQ(Child(u"imgClose").ToolTipText(), u"Close") << "close tooltip";

    ASSERT_EQ(script.Put(u"Maximized", CVariant(true)), S_OK);
    // Pointer equality: the icon shares the hidden image's picture object instead of copying it.
    EXPECT_EQ(Icon(u"imgMaxRst").Icon().Get(), ImagePicture(u"imgRestore")) << "restore glyph";
    EXPECT_EQ(Icon(u"imgMaxRst").IconDisabled().Get(), ImagePicture(u"imgRestoreDis")) << "disabled restore glyph";
    EXPECT_EQ(Child(u"imgMaxRst").ToolTipText(), u"Restore") << "restore tooltip";
    EXPECT_EQ(Notices(0x68030012), 1u) << "notice";

    ASSERT_EQ(script.Put(u"Maximized", CVariant(true)), S_OK);
    EXPECT_EQ(Notices(0x68030012), 1u) << "no notice for the same value";
    ASSERT_EQ(script.Put(u"Maximized", CVariant(false)), S_OK);
    EXPECT_EQ(Icon(u"imgMaxRst").Icon().Get(), maximize.Get()) << "the glyph kept at initialisation";
    EXPECT_EQ(Icon(u"imgMaxRst").IconDisabled().Get(), maximizeDisabled.Get()) << "its disabled look";
    EXPECT_EQ(Child(u"imgMaxRst").ToolTipText(), u"Maximise") << "maximise tooltip";
    EXPECT_EQ(std::u16string(script.Get(u"RstButtonToolTip").value.bstrVal), u"Restore") << "kept";
}

TEST_F(KVXDisplayTest, TheHiddenFlagsBlockCloseMaximizeAndRestore)
{
    struct SCase {
        const char* label;
        bool closeHidden;
        bool maxRstHidden;
        bool maximized;
        Journal expected;
    };
    // Each case clicks close, clicks maximise/restore, then double-clicks the title. A title
    // double click raises Click followed by the maximise or restore event. Hiding the maximise
    // icon removes that event from the icon and from the title alike, leaving only Click.
    const SCase cases[] = {
        {"shown", false, false, false, {u"DisplayClose", u"DisplayMaximize", u"Click", u"DisplayMaximize"}},
        {"shown, maximised", false, false, true, {u"DisplayClose", u"DisplayRestore", u"Click", u"DisplayRestore"}},
        {"close hidden", true, false, false, {u"DisplayMaximize", u"Click", u"DisplayMaximize"}},
        {"maximise hidden", false, true, true, {u"DisplayClose", u"Click"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.label);
        Create(300, 200, true);
        const CScriptObject script = Script();
        ASSERT_EQ(script.Put(u"IconCloseHidden", CVariant(c.closeHidden)), S_OK);
        ASSERT_EQ(script.Put(u"IconMaxRstHidden", CVariant(c.maxRstHidden)), S_OK);
        // Maximized is set after the flags, so in the maximised cases the icon and the title
        // double click must produce DisplayRestore instead of DisplayMaximize.
        ASSERT_EQ(script.Put(u"Maximized", CVariant(c.maximized)), S_OK);
        EXPECT_EQ(Child(u"imgClose").Visible(), !c.closeHidden) << "close icon";
        EXPECT_EQ(Child(u"imgMaxRst").Visible(), !c.maxRstHidden) << "maximise icon";
        // Shown anyway and apart, so that a click reaches each: the flags themselves must block.
        for (const char16_t* icon : {u"imgClose", u"imgMaxRst"})
            Child(icon).SetVisible(true);
        // Fixed places make the clicks at (279, 12) and (259, 12) land 9 pixels right of each
        // icon's left edge and 9 below its top, and the double click at (50, 10) fall on the
        // title.
        Child(u"imgClose").Move(270, 3, CKVXDisplay::kIconSize, CKVXDisplay::kIconSize);
        Child(u"imgMaxRst").Move(250, 3, CKVXDisplay::kIconSize, CKVXDisplay::kIconSize);
        Child(u"lblTitle").Move(10, 3, 200, 16);
        // The item area is moved below the title, so it cannot take the title's double click.
        Child(u"pbxContainer").Move(10, 40, 200, 100);
        // Events raised by creation and by the property puts above are dropped, leaving only those
        // from the simulated input.
        m_events.clear();
        plat::CInputSimulator user;
        user.Click(At(279, 12));
        user.Click(At(259, 12));
        user.DoubleClick(At(50, 10));
        EXPECT_EQ(m_events, c.expected) << "close, maximise or restore, then a double click on the title";
        m_site.Destroy();
    }
}

TEST_F(KVXDisplayTest, TheEdgeIsDrawnByItsTypeAndThePenIsPutBack)
{
    // System colours are read at run time, so the expected lines follow the current colour scheme
    // rather than fixed RGB values.
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), light = GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF light3D = GetSysColor(COLOR_3DLIGHT), dark3D = GetSysColor(COLOR_3DDKSHADOW);
    const COLORREF text = GetSysColor(COLOR_BTNTEXT);
    struct SLine {
        POINT from;
        POINT to;
        COLORREF color;
        bool operator==(const SLine& other) const
        {
            return from.x == other.from.x && from.y == other.from.y && to.x == other.to.x && to.y == other.to.y
                   && color == other.color;
        }
    };
    struct SCase {
        const char* label;
        LONG edge;
        std::vector<SLine> lines;
    };
    // With the panel 100 × 50, the far corner is (99, 49). Every rectangle is traced left edge
    // upward, then top, right edge down and bottom back. Engraved draws a light rectangle shifted
    // one pixel right and down, then a shadow rectangle one pixel smaller from the origin. Border
    // draws the same path inset by one pixel for its inner edge.
    const SCase cases[] = {
        {"simple: the fore colour",
         kvxEdgeSimple,
         {{{0, 49}, {0, 0}, text}, {{0, 0}, {99, 0}, text}, {{99, 0}, {99, 49}, text}, {{99, 49}, {0, 49}, text}}},
        {"sunken: dark top and left, light bottom and right",
         kvxEdgeSunken,
         {{{0, 49}, {0, 0}, shadow},
          {{0, 0}, {99, 0}, shadow},
          {{99, 0}, {99, 49}, light},
          {{99, 49}, {0, 49}, light}}},
        {"engraved: two rectangles",
         kvxEdgeEngraved,
         {{{1, 49}, {1, 1}, light},
          {{1, 1}, {99, 1}, light},
          {{99, 1}, {99, 49}, light},
          {{99, 49}, {1, 49}, light},
          {{0, 48}, {0, 0}, shadow},
          {{0, 0}, {98, 0}, shadow},
          {{98, 0}, {98, 48}, shadow},
          {{98, 48}, {0, 48}, shadow}}},
        {"border: the raised window edge",
         kvxEdgeBorder,
         {{{0, 49}, {0, 0}, light3D},
          {{0, 0}, {99, 0}, light3D},
          {{99, 0}, {99, 49}, dark3D},
          {{99, 49}, {0, 49}, dark3D},
          {{1, 48}, {1, 1}, light},
          {{1, 1}, {98, 1}, light},
          {{98, 1}, {98, 48}, shadow},
          {{98, 48}, {1, 48}, shadow}}},
        {"none", kvxEdgeNone, {}},
        {"7: no edge", 7, {}},
        {"a negative value: no edge", -2, {}},
    };
    CKVXDisplay& panel = Create(100, 50, true);
    const CScriptObject script = Script();
    // Every case runs with the title bar switched off, and the expected lines, including none at
    // all for kvxEdgeNone, are stated under that style.
    ASSERT_EQ(script.Put(u"TitleStyle", CVariant(static_cast<INT>(kvxTitleNone))), S_OK);
    // A draw width of 3 is set before any edge is painted, so each case can check that drawing the
    // edge leaves the width at 3 afterwards.
    ASSERT_EQ(panel.Scale().SetDrawWidth(3), S_OK);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_EQ(script.Put(u"BorderStyle", CVariant(static_cast<INT>(c.edge))), S_OK);
        // Values outside the named edges, such as 7 and -2, are stored as given and draw no line.
        EXPECT_EQ(script.Get(u"BorderStyle").value.lVal, c.edge) << "any value is stored";
        std::vector<SLine> drawn;
        for (const plat::CDrawOp& line : PaintedLines()) {
            drawn.push_back({line.from, line.to, line.color});
            // Only the simple edge is exempt from the width check: it is expected in the fore
            // colour, and its pen width is not asserted.
            if (c.edge != kvxEdgeSimple) {
                EXPECT_EQ(line.penWidth, 1) << "one pixel wide";
            }
        }
        EXPECT_EQ(drawn, c.lines) << "the lines, in order";
        // The edges are drawn in system colours, and the panel's fore colour must be back at the
        // button text value once painting ends.
        EXPECT_EQ(panel.ForeColor(), kButtonText) << "the drawing colour put back";
        EXPECT_EQ(panel.Scale().DrawWidth(), 3) << "the pen width put back";
    }
}

TEST_F(KVXDisplayTest, ColoursAndFontGoToTheirPartsAndTheSettersTellOnlyOfChanges)
{
    CKVXDisplay& panel = Create();
    const CScriptObject script = Script();
    // Asking for ButtonsContainer creates pbxButtons, so the colour and font checks below also
    // reach the button area.
    const SScriptResult buttons = script.Get(u"ButtonsContainer");
    ASSERT_EQ(buttons.hr, S_OK) << "the button area";
    const plat::CPictureBox& area = ChildControl<plat::CPictureBox>(u"pbxButtons");
    // The button area's text colour is taken before the change, to show that ForeColor does not
    // reach it.
    const OLE_COLOR areaFore = area.ForeColor();

    const COLORREF back = RGB(1, 2, 3), fore = RGB(4, 5, 6);
    ASSERT_EQ(script.Put(u"BackColor", CVariant(static_cast<INT>(back))), S_OK);
    ASSERT_EQ(script.Put(u"ForeColor", CVariant(static_cast<INT>(fore))), S_OK);
    EXPECT_EQ(panel.BackColor(), back) << "panel back colour";
    EXPECT_EQ(ChildControl<plat::CPictureBox>(u"pbxContainer").BackColor(), back) << "item area back colour";
    EXPECT_EQ(area.BackColor(), back) << "button area back colour";
    EXPECT_EQ(Title().BackColor(), back) << "title back colour";
    EXPECT_EQ(Title().ForeColor(), fore) << "title text colour";
    EXPECT_EQ(ChildControl<plat::CPictureBox>(u"pbxContainer").ForeColor(), fore) << "item area text colour";
    EXPECT_EQ(area.ForeColor(), areaFore) << "the button area keeps its text colour";
    EXPECT_EQ(Icon(u"imgClose").BackColor(), kButtonFace) << "the icons keep the button face";
    // Assigning the same BackColor again adds no notice, so the total stays at the single notice
    // from the first assignment.
    ASSERT_EQ(script.Put(u"BackColor", CVariant(static_cast<INT>(back))), S_OK);
    EXPECT_EQ(Notices(0x68030016), 1u) << "one notice for BackColor";

    plat::CFontSpec spec;
    spec.face = u"Arial";
    spec.pointSize = 12;
    spec.italic = true;
    spec.underline = true;
    const plat::CComPtr<IFontDisp> font = plat::CreateFontObject(spec);
    // The initial properties set the ambient font through the same setter.
    const std::size_t fontNotices = Notices(kFontMember);
    ASSERT_EQ(PutRef(u"Font", CVariant(static_cast<IDispatch*>(font.Get()))), S_OK);
    ASSERT_EQ(PutRef(u"Font", CVariant(static_cast<IDispatch*>(font.Get()))), S_OK);
    EXPECT_EQ(Notices(kFontMember) - fontNotices, 2u) << "Font always tells";
    EXPECT_EQ(panel.Font(), spec) << "panel font";
    EXPECT_EQ(ChildControl<plat::CPictureBox>(u"pbxContainer").Font(), spec) << "item area font";
    EXPECT_EQ(area.Font(), spec) << "button area font";
    // The title copies face, size and italic, but not underline, and its bold follows Active
    // rather than the given font.
    const plat::CFontSpec title = Title().Font();
    EXPECT_EQ(title.face, u"Arial") << "title face";
    EXPECT_EQ(title.pointSize, 12.0f) << "title size";
    EXPECT_TRUE(title.italic) << "title italic";
    EXPECT_TRUE(title.Bold()) << "title bold while active";
    EXPECT_FALSE(title.underline) << "underline not copied";
    EXPECT_EQ(PutRef(u"Font", CVariant(static_cast<IDispatch*>(nullptr))), VbError(91)) << "no font";

    ASSERT_EQ(script.Put(u"Title", CVariant(u"Pressure")), S_OK);
    ASSERT_EQ(script.Put(u"Title", CVariant(u"Pressure")), S_OK);
    // The comparison counts case, so "Pressure" twice and then "pressure" make two changes and two
    // notices.
    ASSERT_EQ(script.Put(u"Title", CVariant(u"pressure")), S_OK);
    EXPECT_EQ(Title().Caption(), u"pressure") << "caption";
    EXPECT_EQ(Notices(0x68030017), 2u) << "Title tells of a change only, case counting";
}

TEST_F(KVXDisplayTest, TheImageListIsMadeOnRequestReplacedByASharedOneAndOnlyTheOwnGoesAtTheEnd)
{
    Create();
    const CScriptObject script = Script();
    // The first read creates the own list as the child imlImages, and later reads hand back the
    // same object.
    const SScriptResult own = script.Get(u"ImageList");
    ASSERT_EQ(own.hr, S_OK) << "made on request";
    EXPECT_NE(m_panel->Controls().Item(u"imlImages"), nullptr) << "as the child imlImages";
    EXPECT_EQ(script.Get(u"ImageList").value.pdispVal, own.value.pdispVal) << "the same list on every get";

    // A separate top-level site hosts a free-standing image list that plays the shared one. It
    // outlives the panel and is destroyed at the end.
    plat::CTopLevelSite stack;
    ASSERT_EQ(stack.Create(CKVXImageList::kProgId, 300, 300), S_OK);
    const CScriptObject shared(stack.Object());
    ASSERT_EQ(PutRef(u"ImageList", CVariant(shared.Get())), S_OK);
    EXPECT_EQ(m_panel->Controls().Item(u"imlImages"), nullptr) << "the own list removed";
    // The test treats a method call failing with DISP_E_UNKNOWNNAME as the sign that the replaced
    // own list has been shut down.
    EXPECT_EQ(own.Object().Call(u"GetNextFreeImageIndex").hr, DISP_E_UNKNOWNNAME) << "and closed";
    EXPECT_EQ(script.Get(u"ImageList").value.pdispVal, shared.Get()) << "the shared list held";

    const SScriptResult items = script.Get(u"Items");
    // The Items object is not an image list. The assignment fails, and the shared list stays in
    // place.
    EXPECT_EQ(PutRef(u"ImageList", items.value), VbError(13)) << "no image list";
    EXPECT_EQ(script.Get(u"ImageList").value.pdispVal, shared.Get()) << "the shared list stays held";

    m_site.Destroy();
    EXPECT_EQ(shared.Call(u"GetNextFreeImageIndex").hr, S_OK) << "termination leaves a shared list alone";

    Create();
    const SScriptResult second = Script().Get(u"ImageList");
    ASSERT_EQ(second.hr, S_OK);
    // In this second round the rejected assignment still removes the fresh own list first. The
    // next read therefore creates a third list, and destroying the panel shuts that one down.
    EXPECT_EQ(PutRef(u"ImageList", Script().Get(u"Items").value), VbError(13)) << "no image list";
    EXPECT_EQ(m_panel->Controls().Item(u"imlImages"), nullptr) << "the own list went first";
    const SScriptResult third = Script().Get(u"ImageList");
    EXPECT_NE(third.value.pdispVal, second.value.pdispVal) << "a new own list on the next get";
    m_site.Destroy();
    EXPECT_EQ(third.Object().Call(u"GetNextFreeImageIndex").hr, DISP_E_UNKNOWNNAME)
        << "termination removes the own list";
    stack.Destroy();
}

TEST_F(KVXDisplayTest, AnImageListHeldAsAnotherControlsChildIsAccepted)
{
    // As the page stack hands its pages its own list: the child's extender, not the list itself.
    Create();
    plat::CTopLevelSite other;
    // The other panel's own list is read through that panel's automation, which yields the child's
    // extender rather than the bare list.
    ASSERT_EQ(other.Create(CKVXDisplay::kProgId, 3000, 3000), S_OK);
    const SScriptResult othersOwn = CScriptObject(other.Object()).Get(u"ImageList");
    ASSERT_EQ(othersOwn.hr, S_OK);
    EXPECT_EQ(PutRef(u"ImageList", othersOwn.value), S_OK) << "an image list behind an extender";
    EXPECT_EQ(Script().Get(u"ImageList").value.pdispVal, othersOwn.value.pdispVal) << "held";
    m_site.Destroy();
    // A list taken from another control counts as shared, so destroying this panel leaves it
    // working until the other panel goes.
    EXPECT_EQ(othersOwn.Object().Call(u"GetNextFreeImageIndex").hr, S_OK) << "and left alone at the end";
    other.Destroy();
}

TEST_F(KVXDisplayTest, TheButtonAreaIsMadeOnRequestAsAPlainBackgroundThatTakesNoFocus)
{
    Create();
    const CScriptObject script = Script();
    // The panel is made inactive before the area exists, so the area must take its disabled state
    // at creation, not only on a later change of Active.
    ASSERT_EQ(script.Put(u"Active", CVariant(false)), S_OK);
    EXPECT_EQ(m_panel->Controls().Item(u"pbxButtons"), nullptr) << "none until asked for";
    const SScriptResult area = script.Get(u"ButtonsContainer");
    ASSERT_EQ(area.hr, S_OK);
    EXPECT_EQ(script.Get(u"ButtonsContainer").value.pdispVal, area.value.pdispVal) << "the same area every time";
    plat::CExtender& child = Child(u"pbxButtons");
    // The property returns the child's extender itself, which is why its dispatch pointer equals
    // the address of the extender.
    EXPECT_EQ(area.value.pdispVal, static_cast<IDispatch*>(&child)) << "the child pbxButtons";
    EXPECT_EQ(ChildControl<plat::CPictureBox>(u"pbxButtons").Scale().ScaleMode(), plat::vbPixels) << "pixels";
    EXPECT_FALSE(child.TabStop()) << "no tab stop";
    EXPECT_FALSE(child.Enabled()) << "disabled while the panel is inactive";
    ASSERT_EQ(script.Put(u"Active", CVariant(true)), S_OK);
    EXPECT_TRUE(child.Enabled()) << "enabled with the active panel";

    EXPECT_EQ(CScriptObject(script.Get(u"ControlsContainer").Object()).Get(u"Name").value.bstrVal,
              std::u16string(u"pbxContainer"))
        << "the item area";
    // Eight children: the seven from the design plus pbxButtons, created above by the
    // ButtonsContainer read.
    EXPECT_EQ(script.Get(u"ControlsCollection").Object().Get(u"Count").value.lVal, 8) << "the panel's own children";
    // The window handle comes back as a 64-bit integer and is compared through INT_PTR.
    EXPECT_EQ(script.Get(u"hwnd").value.llVal, reinterpret_cast<INT_PTR>(m_panel->hWnd())) << "window";
}

TEST_F(KVXDisplayTest, RedrawIsRunTimeOnly)
{
    // With user mode off the panel runs at design time, where reading and writing Redraw each fail
    // with their own error.
    m_site.Ambient().userMode = false;
    Create();
    const CScriptObject script = Script();
    EXPECT_EQ(script.Get(u"Redraw").hr, VbError(394)) << "read at design time";
    EXPECT_EQ(script.Put(u"Redraw", CVariant(true)), VbError(383)) << "set at design time";
    plat::SErrorDetails details;
    // The failing put leaves error details whose source names the control, and taking them also
    // clears them for TearDown.
    ASSERT_TRUE(plat::TakeErrorDetails(details));
    EXPECT_EQ(details.source, u"KVXDisplay") << "source";
    EXPECT_FALSE(Child(u"pbxContainer").Visible()) << "nothing changed";
}

TEST_F(KVXDisplayTest, EscapeWithoutAToolTipRaisesKeyDownAndItsKeyPressOnlyWhileTheCloseIconIsHidden)
{
    struct SCase {
        const char* label;
        bool closeHidden;
        bool inItemArea;
        Journal expected;
    };
    // With the close icon shown, Escape raises KeyDown and KeyUp but no KeyPress. With the icon
    // hidden, KeyPress 27 comes through as well, even when the focus sits on the item area's
    // scroll bar.
    const SCase cases[] = {
        {"close icon shown", false, false, {u"KeyDown 27 0", u"KeyUp 27 0"}},
        {"close icon hidden", true, false, {u"KeyDown 27 0", u"KeyPress 27", u"KeyUp 27 0"}},
        {"a key of the item area's scroll bar", true, true, {u"KeyDown 27 0", u"KeyPress 27", u"KeyUp 27 0"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.label);
        CKVXDisplay& panel = Create(300, 200, true);
        ASSERT_EQ(Script().Put(u"IconCloseHidden", CVariant(c.closeHidden)), S_OK);
        if (c.inItemArea) {
            // As in a panel whose items reach below the view.
            Child(u"sbrVertical").SetVisible(true);
            Child(u"sbrVertical").SetEnabled(true);
        }
        SetFocus(c.inItemArea ? ChildControl<plat::CVScrollBar>(u"sbrVertical").BarWindow() : panel.hWnd());
        m_events.clear();
        plat::CInputSimulator().PressKey(VK_ESCAPE);
        EXPECT_EQ(m_events, c.expected) << "the panel's key events";
        m_site.Destroy();
    }
}

TEST_F(KVXDisplayTest, AKeyDownHandlerMaySwallowTheKey)
{
    Create(300, 200, true);
    m_site.OnAnyEvent([](plat::CEventInfo& event) {
        if (event.Name() == u"KeyDown")
            event.Parameter(0) = CVariant(static_cast<SHORT>(0));
    });
    plat::CExtender& bar = Child(u"sbrVertical");
    // A maximum of 10 lets a Down key move the bar's value off 0 if the key ever reached the bar.
    // A value still at 0 shows that the handler's zeroed key code stopped it.
    ASSERT_EQ(ChildControl<plat::CVScrollBar>(u"sbrVertical").SetMax(10), S_OK);
    Journal barEvents;
    bar.OnAnyEvent([&barEvents](plat::CExtender&, plat::CEventInfo& event) { barEvents.push_back(event.Name()); });
    SetFocus(ChildControl<plat::CVScrollBar>(u"sbrVertical").BarWindow());
    // Entries recorded before the key press are cleared, so only events caused by the key are
    // counted.
    barEvents.clear();
    plat::CInputSimulator().PressKey(VK_DOWN);
    EXPECT_EQ(ChildControl<plat::CVScrollBar>(u"sbrVertical").Value(), 0) << "the bar never saw the key";
    EXPECT_EQ(std::count(barEvents.begin(), barEvents.end(), u"KeyDown"), 0) << "nor raised it";
}

TEST_F(KVXDisplayTest, AClickOnThePanelsOwnSurfacesIsItsClick)
{
    Create(300, 200, true);
    ASSERT_EQ(Script().Get(u"ButtonsContainer").hr, S_OK);
    Child(u"pbxContainer").Move(10, 40, 200, 100);
    Child(u"pbxButtons").Move(10, 160, 200, 30);
    Child(u"pbxButtons").SetVisible(true);
    plat::CInputSimulator user;
    // (250, 100) lies on the panel outside both areas, (100, 60) in the item area at 10–210 ×
    // 40–140, and (100, 170) in the button area at 10–210 × 160–190. Each click must raise the
    // panel's Click.
    for (const POINT at : {At(250, 100), At(100, 60), At(100, 170)})
        user.Click(at);
    EXPECT_EQ(m_events, (Journal{u"Click", u"Click", u"Click"})) << "the panel, the item area and the button area";
}

} // namespace
