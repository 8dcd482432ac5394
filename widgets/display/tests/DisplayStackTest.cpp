// The page stack as the standard page drives it: pages added on top with
// their look, places and events; closing from the top with refusals;
// modal pages; maximise and restore chains; the panels' events raised
// again with the page's number; the setters, the saved settings, the
// beep under a modal page, the design-time pages and the quiet end.
#include "platform/base/CodePage.h"
#include "platform/com/ErrorInfo.h"
#include "platform/com/PropertyBag.h"
#include "platform/ui/InputSimulator.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/EventInfo.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/ole/OleFont.h"
#include "widgets/display/DisplayPage.h"
#include "widgets/display/KVXDisplayStack.h"
#include "widgets/display/tests/DisplayTest.h"
#include "widgets/edit/KVXMenuItem.h"

#include <string>
#include <vector>

using plat::CVariant;
using SPlace = CKVXDisplayStack::SPlace;

namespace {

// Fixture on CDisplayTest that creates a shown page stack, adds pages through script, reads a
// page's place and panel members, and cancels PageClose for one chosen page.
class DisplayStackTest : public CDisplayTest {
protected:
    CKVXDisplayStack& CreateStack(int width = 600, int height = 400, IPropertyBag* bag = nullptr)
    {
        // Sizes are in pixels and given to Create times 15; the pump after Show lets the stack lay
        // out before places are read.
        EXPECT_EQ(m_site.Create(CKVXDisplayStack::kProgId, width * 15, height * 15, bag), S_OK) << "created";
        m_stack = dynamic_cast<CKVXDisplayStack*>(m_site.Control());
        EXPECT_NE(m_stack, nullptr) << "a page stack";
        m_site.Show();
        Pump();
        return *m_stack;
    }
    // AddPage through the stack's automation face; the page's control, or empty.
    CScriptObject Add(const char16_t* name, bool modal = false, const char16_t* title = u"Title")
    {
        // AddPage takes the name, the title and the modal flag; the result's Object() is empty
        // when the stack refuses, which the tests use to detect refusals.
        return Script().Call(u"AddPage", {CVariant(name), CVariant(title), CVariant(modal)}).Object();
    }
    void AddPages(int count)
    {
        for (int page = 0; page < count; ++page)
            EXPECT_FALSE(Add(u"").IsEmpty()) << "page added";
    }
    // Pages are numbered from 1, as every test uses them.
    CKVXDisplay& Panel(LONG page) const { return m_stack->PanelAt(page); }
    plat::CExtender& Display(LONG page) const { return m_stack->Page(page).Display(); }
    // The display's place as LONGs, in the same pixel units PagePlace returns.
    SPlace PlaceOf(LONG page) const
    {
        const plat::CExtender& display = Display(page);
        return {static_cast<LONG>(display.Left()), static_cast<LONG>(display.Top()), static_cast<LONG>(display.Width()),
                static_cast<LONG>(display.Height())};
    }
    // Reads a Boolean panel member through a member-function pointer; anything other than
    // VARIANT_FALSE counts as true.
    bool PanelBool(LONG page, HRESULT (CKVXDisplay::*get)(VARIANT_BOOL*)) const
    {
        VARIANT_BOOL value = VARIANT_FALSE;
        EXPECT_EQ((Panel(page).*get)(&value), S_OK);
        return value != VARIANT_FALSE;
    }
    bool Enabled(LONG page) const { return PanelBool(page, &CKVXDisplay::get_Enabled); }
    bool Active(LONG page) const { return PanelBool(page, &CKVXDisplay::get_Active); }
    bool Maximized(LONG page) const { return PanelBool(page, &CKVXDisplay::get_Maximized); }
    // The panel raises one of its own events (as its title bar or keys do).
    void PanelRaises(LONG page, plat::CEventInfo& event) const { Display(page).OnEvent(event); }
    void PanelRaises(LONG page, const char16_t* name, DISPID id) const
    {
        plat::CEventInfo event(name, id);
        PanelRaises(page, event);
    }
    void SetUp() override
    {
        CDisplayTest::SetUp();
        // PageClose carries the page in its first parameter and the cancel answer in its second;
        // writing true there refuses the close. Pages count from 1, so m_refusing 0 matches no
        // page.
        m_site.OnAnyEvent([this](plat::CEventInfo& event) {
            if (event.Name() == u"PageClose" && event.Parameter(0).lVal == m_refusing)
                event.Parameter(1) = CVariant(true);
        });
    }
    // PageClose of `page` is cancelled from now on (0: none).
    void RefuseToClose(LONG page) { m_refusing = page; }
    // Clears both the journal and the ids so a test compares only what follows.
    void Forget()
    {
        m_events.clear();
        m_ids.clear();
    }

    CKVXDisplayStack* m_stack = nullptr;
    // The page whose PageClose is refused; 0 refuses none.
    LONG m_refusing = 0;
};

constexpr HRESULT VbError(std::uint32_t number)
{
    // The automation error base with the number added: VbError(9) is 0x800A0009.
    return static_cast<HRESULT>(0x800A0000u + number);
}

TEST(DisplayStackPlaceTest, PagesCascadeAndModalPagesKeepTheirMarginAndMinimum)
{
    struct SCase {
        const char* name;
        LONG level;
        bool maximized;
        bool modal;
        LONG width;
        LONG height;
        SPlace expected;
    };
    // Indents 10 and 20, menu items 26 high: a modal page needs 260 × 182.
    const SCase cases[] = {
        {"page 1", 1, false, false, 600, 400, {0, 0, 600, 400}},
        {"page 2", 2, false, false, 600, 400, {10, 20, 590, 380}},
        {"page 3", 3, false, false, 600, 400, {20, 40, 580, 360}},
        {"page 3 maximised", 3, true, false, 600, 400, {0, 0, 600, 400}},
        {"modal page 3", 3, false, true, 600, 400, {20, 40, 560, 320}},
        {"modal page maximised", 3, true, true, 600, 400, {0, 0, 600, 400}},
        {"modal, no room for both margins", 3, false, true, 290, 220, {20, 38, 260, 182}},
        {"modal, pushed back", 3, false, true, 270, 200, {10, 18, 260, 182}},
        {"modal on a stack narrower than its minimum", 3, false, true, 250, 150, {0, 0, 250, 150}},
        {"an area smaller than the cascade", 9, false, false, 50, 100, {80, 160, 1, 1}},
    };
    // Level n is offset (n-1) times the indents, 10 across and 20 down, and fills the rest: page 3
    // on 600×400 sits at 20,40 with 580×360. A modal page keeps the same margin on the far sides
    // too (560×320) and is never smaller than 260×182; when that does not fit, its position comes
    // back: x = min(20, 290 - 260) = 20, y = min(40, 220 - 182) = 38. Below the minimum it fills
    // the area, and a cascade past the area keeps its offsets at 1×1.
    for (const SCase& c : cases)
        EXPECT_EQ(CKVXDisplayStack::PagePlace(c.level, c.maximized, c.modal, 10, 20, 26, c.width, c.height), c.expected)
            << c.name;
}

TEST_F(DisplayStackTest, TheFirstPageFillsTheStackWithoutTitleIconsAndRaisesLayoutThenActivate)
{
    CreateStack();
    // The image list exists as the stack's child before any page, and every page's ImageList is
    // that same object.
    ASSERT_NE(m_stack->Controls().Item(CKVXDisplayStack::kImageListName), nullptr) << "the shared image list";
    const CScriptObject page = Add(u"");
    ASSERT_FALSE(page.IsEmpty()) << "the page's control";
    // The first page raises PageLayout then PageActivate, ids 23 and 24; there is no page below to
    // deactivate.
    EXPECT_EQ(m_events, (Journal{u"PageLayout 1", u"PageActivate 1"})) << "events";
    EXPECT_EQ(m_ids, (std::vector<DISPID>{23, 24})) << "their ids";
    EXPECT_EQ(plat::BstrView(page.Get(u"Name").value.bstrVal), u"Page1") << "a free name";
    EXPECT_EQ(page.Get(u"Visible").value.boolVal, VARIANT_FALSE) << "left invisible";
    EXPECT_EQ(plat::BstrView(page.Get(u"Title").value.bstrVal), u"Title") << "the panel's member through its control";
    EXPECT_EQ(PlaceOf(1), (SPlace{0, 0, 600, 400})) << "fills the stack";
    // A single plain page can be neither closed nor maximised, so both title icons are hidden.
    EXPECT_TRUE(PanelBool(1, &CKVXDisplay::get_IconCloseHidden)) << "no close icon";
    EXPECT_TRUE(PanelBool(1, &CKVXDisplay::get_IconMaxRstHidden)) << "no maximise icon";
    kvxTitleStyle style{};
    kvxEdgeType edge{};
    Panel(1).get_TitleStyle(&style);
    Panel(1).get_BorderStyle(&edge);
    EXPECT_EQ(style, kvxTitleStandard) << "title style";
    EXPECT_EQ(edge, kvxEdgeEngraved) << "edge";
    EXPECT_EQ(CScriptObject(page.Get(u"ImageList").Object()).Get(),
              static_cast<IDispatch*>(m_stack->Controls().Item(CKVXDisplayStack::kImageListName)))
        << "the stack's image list";
}

TEST_F(DisplayStackTest, ANewPageCoversThePageBelowWhichGoesInactive)
{
    CreateStack();
    AddPages(1);
    Forget();
    const CScriptObject second = Add(u"Details");
    ASSERT_FALSE(second.IsEmpty());
    // Adding page 2 raises its layout, then deactivates page 1 (id 25), then activates page 2.
    EXPECT_EQ(m_events, (Journal{u"PageLayout 2", u"PageDeactivate 1", u"PageActivate 2"})) << "events";
    EXPECT_EQ(m_ids, (std::vector<DISPID>{23, 25, 24})) << "their ids";
    EXPECT_EQ(PlaceOf(2), (SPlace{10, 20, 590, 380})) << "cascaded";
    EXPECT_FALSE(Active(1)) << "page 1 inactive";
    // The covered page leaves the tab order and, with HideDisabledControls at its default, its
    // item area is hidden.
    EXPECT_FALSE(Display(1).TabStop()) << "page 1 out of the tab order";
    EXPECT_FALSE(Panel(1).ItemArea().Visible()) << "page 1's items hidden";
    EXPECT_FALSE(PanelBool(2, &CKVXDisplay::get_IconCloseHidden)) << "page 2 can be closed";
    EXPECT_FALSE(PanelBool(2, &CKVXDisplay::get_IconMaxRstHidden)) << "and maximised";

    Forget();
    // A name is refused when it matches an existing page or one of the stack's own children,
    // ignoring case; a refused add raises no event and adds no page.
    EXPECT_TRUE(Add(u"dEtAiLs").IsEmpty()) << "a used name, case ignored";
    EXPECT_TRUE(Add(CKVXDisplayStack::kImageListName).IsEmpty()) << "a name the stack's own child has";
    EXPECT_TRUE(m_events.empty()) << "no event";
    EXPECT_EQ(m_stack->Count(), 2) << "no page";
    Add(u"");
    // The default name is taken from above Count: with two pages the next is Page3.
    EXPECT_EQ(m_stack->Page(3).Display().Name(), u"Page3") << "named above Count";
}

TEST_F(DisplayStackTest, WithoutHidingCoveredPagesKeepTheirItems)
{
    CreateStack();
    // With HideDisabledControls false, a covered page's item area keeps whatever visibility it
    // had.
    ASSERT_EQ(Script().Put(u"HideDisabledControls", CVariant(false)), S_OK);
    AddPages(1);
    Panel(1).ItemArea().SetVisible(true);
    AddPages(1);
    EXPECT_TRUE(Panel(1).ItemArea().Visible()) << "page 1's items stay";
}

TEST_F(DisplayStackTest, PagesIsTheHostedControlByNumberOrNameAndFailsWithTheListsErrors)
{
    CreateStack();
    Add(u"Main");
    Add(u"Sub");
    // Pages takes a number or a name and returns the page's display extender itself.
    EXPECT_EQ(Script().Get(u"Pages", {CVariant(2)}).Object().Get(), static_cast<IDispatch*>(&Display(2)))
        << "by number";
    EXPECT_EQ(Script().Get(u"Pages", {CVariant(u"main")}).Object().Get(), static_cast<IDispatch*>(&Display(1)))
        << "by name, case ignored";
    EXPECT_EQ(Script().Get(u"Count").value.lVal, 2) << "Count";
    struct SCase {
        const char* name;
        CVariant selector;
        HRESULT expected;
    };
    // A number outside 1 to Count gives VbError(9); an unknown name gives VbError(5).
    const SCase cases[] = {
        {"0", CVariant(0), VbError(9)},
        {"Count + 1", CVariant(3), VbError(9)},
        {"unknown name", CVariant(u"Other"), VbError(5)},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(Script().Get(u"Pages", {c.selector}).hr, c.expected) << c.name;
}

TEST_F(DisplayStackTest, ActivatePageClosesFromTheTopAndAFirstRefusalStopsEverything)
{
    struct SCase {
        const char* name;
        LONG refuses;
        LONG activate;
        LONG left;
        // As raised: the refusal is the handler's answer.
        Journal events;
    };
    // Four pages each time, then ActivatePage. Pages close from the top, and the first refusal
    // stops the closing and activates the refusing page: refusing 3 closes only 4 and activates 3.
    // Count or above closes nothing and raises nothing; 0 closes every page without any
    // activation; a negative number acts like 0.
    const SCase cases[] = {
        {"all closed down to 1", 0, 1, 1, {u"PageClose 4 0", u"PageClose 3 0", u"PageClose 2 0", u"PageActivate 1"}},
        {"page 3 refuses", 3, 1, 3, {u"PageClose 4 0", u"PageClose 3 0", u"PageActivate 3"}},
        {"page 4 refuses", 4, 1, 4, {u"PageClose 4 0"}},
        {"Count", 0, 4, 4, {}},
        {"above Count", 0, 9, 4, {}},
        {"0: every page", 0, 0, 0, {u"PageClose 4 0", u"PageClose 3 0", u"PageClose 2 0", u"PageClose 1 0"}},
        {"negative as 0", 2, -3, 2, {u"PageClose 4 0", u"PageClose 3 0", u"PageClose 2 0", u"PageActivate 2"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CreateStack();
        AddPages(4);
        RefuseToClose(c.refuses);
        Forget();
        EXPECT_EQ(Script().Call(u"ActivatePage", {CVariant(c.activate)}).hr, S_OK) << "ActivatePage";
        EXPECT_EQ(m_events, c.events) << "events";
        EXPECT_EQ(m_stack->Count(), c.left) << "pages left";
        // Only when some pages closed and some remain is there a newly active top page to check.
        if (c.left > 0 && c.left < 4) {
            EXPECT_TRUE(Active(c.left)) << "the top page active";
            EXPECT_TRUE(Display(c.left).TabStop()) << "in the tab order";
            EXPECT_TRUE(Panel(c.left).ItemArea().Visible()) << "its items shown";
        }
        // Each closed page takes its control with it; the one extra control is the image list.
        EXPECT_EQ(m_stack->Controls().Count(), static_cast<std::size_t>(c.left + 1)) << "the controls went too";
        m_site.Destroy();
    }
}

TEST_F(DisplayStackTest, AModalPageDisablesThePagesBelowUntilItCloses)
{
    CreateStack();
    AddPages(2);
    // A modal page gets the dialog title and a bordered edge, keeps a 20-pixel margin on both
    // sides and disables every page below it.
    ASSERT_FALSE(Add(u"Dialog", true).IsEmpty());
    kvxTitleStyle style{};
    kvxEdgeType edge{};
    Panel(3).get_TitleStyle(&style);
    Panel(3).get_BorderStyle(&edge);
    EXPECT_EQ(style, kvxTitleDialog) << "dialog title";
    EXPECT_EQ(edge, kvxEdgeBorder) << "border edge";
    EXPECT_EQ(PlaceOf(3).x, 20) << "keeps its margin";
    EXPECT_EQ(PlaceOf(3).width, 600 - 40) << "on both sides";
    EXPECT_FALSE(Enabled(1)) << "page 1 disabled";
    EXPECT_FALSE(Enabled(2)) << "page 2 disabled";

    // Activating page 2 closes the modal page 3; page 2 is not modal, so the pages below it are
    // enabled too.
    Script().Call(u"ActivatePage", {CVariant(2)});
    EXPECT_TRUE(Enabled(2)) << "page 2 enabled again";
    EXPECT_TRUE(Enabled(1)) << "and page 1, since page 2 is no modal page";

    ASSERT_FALSE(Add(u"Second dialog", true).IsEmpty());
    ASSERT_FALSE(Add(u"Third dialog", true).IsEmpty());
    // The two modal dialogs become pages 3 and 4; activating 3 closes 4, and since page 3 is
    // modal, pages 1 and 2 stay disabled.
    Script().Call(u"ActivatePage", {CVariant(3)});
    EXPECT_TRUE(Enabled(3)) << "the modal page on top enabled";
    EXPECT_FALSE(Enabled(2)) << "a page below a modal page stays disabled";
    EXPECT_FALSE(Enabled(1)) << "page 1 too";
}

TEST_F(DisplayStackTest, AModalFirstPageShowsItsCloseIcon)
{
    CreateStack();
    // Unlike a plain first page, a modal first page shows its close icon, but never the maximise
    // icon.
    ASSERT_FALSE(Add(u"", true).IsEmpty());
    EXPECT_FALSE(PanelBool(1, &CKVXDisplay::get_IconCloseHidden)) << "close shown";
    EXPECT_TRUE(PanelBool(1, &CKVXDisplay::get_IconMaxRstHidden)) << "never maximise";
}

TEST_F(DisplayStackTest, MaximisingChainsDownToPageTwoAndANewPageFollowsThePageBelow)
{
    CreateStack();
    AddPages(3);
    Forget();
    // Maximising page 3 also maximises each page below it down to page 2, leaves page 1 alone and
    // raises no stack event.
    PanelRaises(3, u"DisplayMaximize", fieldwidgets::kDisplayMaximize);
    EXPECT_TRUE(m_events.empty()) << "no event of the stack's own";
    EXPECT_EQ(PlaceOf(3), (SPlace{0, 0, 600, 400})) << "page 3 maximised";
    EXPECT_EQ(PlaceOf(2), (SPlace{0, 0, 600, 400})) << "page 2 too";
    EXPECT_TRUE(Maximized(3) && Maximized(2)) << "both panels know it";
    EXPECT_FALSE(Maximized(1)) << "page 1 never touched";

    // A page added on a maximised top page starts maximised.
    AddPages(1);
    EXPECT_EQ(PlaceOf(4), (SPlace{0, 0, 600, 400})) << "a new page on a maximised one starts maximised";
    EXPECT_TRUE(Maximized(4)) << "and says so";

    // Restoring page 4 returns the whole maximised chain to its cascade: page 4, at level 4, goes
    // to 30,60 with 570×340.
    PanelRaises(4, u"DisplayRestore", fieldwidgets::kDisplayRestore);
    EXPECT_EQ(PlaceOf(2), (SPlace{10, 20, 590, 380})) << "page 2 back";
    EXPECT_EQ(PlaceOf(3), (SPlace{20, 40, 580, 360})) << "page 3 back";
    EXPECT_EQ(PlaceOf(4), (SPlace{30, 60, 570, 340})) << "page 4 back";

    // Maximising page 2 has nothing below it to chain to, and the pages above keep their places.
    PanelRaises(2, u"DisplayMaximize", fieldwidgets::kDisplayMaximize);
    EXPECT_EQ(PlaceOf(3), (SPlace{20, 40, 580, 360})) << "the pages above stay";
    // After a resize to 500×300 every page is placed again: the maximised page 2 fills the area
    // and page 3 stays cascaded at 20,40 with 480×260.
    MoveWindow(m_site.Window(), 0, 0, 500, 300, TRUE);
    Pump();
    EXPECT_EQ(PlaceOf(2), (SPlace{0, 0, 500, 300})) << "a resize keeps a maximised page maximised";
    EXPECT_EQ(PlaceOf(3), (SPlace{20, 40, 480, 260})) << "and a cascaded one cascaded";
}

TEST_F(DisplayStackTest, ClicksAndTitleIconsOfAPageDriveTheStack)
{
    CreateStack();
    AddPages(4);
    Forget();
    // A Click from the top page's panel changes nothing, while one from a lower page activates it
    // by closing the pages above from the top.
    PanelRaises(4, u"Click", fieldwidgets::kDisplayClick);
    EXPECT_TRUE(m_events.empty()) << "a click on the top page does nothing";

    PanelRaises(2, u"Click", fieldwidgets::kDisplayClick);
    EXPECT_EQ(m_events, (Journal{u"PageClose 4 0", u"PageClose 3 0", u"PageActivate 2"})) << "a lower page's title";

    Forget();
    // The pages are made visible so their title icons have windows to click.
    for (LONG page = 1; page <= 2; ++page)
        Display(page).SetVisible(true);
    Pump();
    // The close icon of the top page, clicked by the user.
    plat::CExtender* close = Panel(2).Controls().Item(u"imgClose");
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(close->Visible()) << "shown on the active page";
    // A real click 5 pixels into the close icon of the top page closes it and activates page 1.
    plat::CInputSimulator().Click(plat::CInputSimulator::OnScreen(close->hWnd(), 5, 5));
    Pump();
    EXPECT_EQ(m_events, (Journal{u"PageClose 2 0", u"PageActivate 1"})) << "closed by its icon";
    EXPECT_EQ(m_stack->Count(), 1) << "one page left";
}

TEST_F(DisplayStackTest, ALeftClickOnACommandItemWithoutAButtonActivatesItsPage)
{
    CreateStack();
    AddPages(2);
    for (LONG page = 1; page <= 2; ++page)
        Display(page).SetVisible(true);
    // A command item without a button is added to the lower page and laid out; because the top
    // page is cascaded 10 pixels to the right, the item's left edge stays uncovered.
    CScriptObject lower(plat::CComPtr<IDispatch>(Panel(1).AsDispatch()));
    const SScriptResult added = lower.Get(u"Items").Object().Call(u"AddAction", {CVariant(u"Plain"), CVariant(0)});
    ASSERT_EQ(added.hr, S_OK) << "AddAction";
    auto& action = dynamic_cast<plat::CExtender&>(*added.Object().Get(u"Control").value.pdispVal);
    action.SetVisible(true);
    dynamic_cast<CKVXMenuItem&>(*action.Control()).SetButtonMode(kvxbuttonNone);
    ASSERT_EQ(lower.Call(u"LayoutControls", {CVariant(false)}).hr, S_OK) << "LayoutControls";
    Pump();
    // The lower page shows the left edge of its items beside the cascaded top page.
    const POINT at = plat::CInputSimulator::OnScreen(action.hWnd(), 1, 5);
    ASSERT_LT(at.x, plat::CInputSimulator::OnScreen(Display(2).hWnd(), 0, 0).x) << "the item shows";
    Forget();
    // Clicking that uncovered edge activates the lower page, closing page 2.
    plat::CInputSimulator().Click(at);
    Pump();
    EXPECT_EQ(m_events, (Journal{u"PageClose 2 0", u"PageActivate 1"})) << "the lower page comes up";

    // Now on the active page, whose item area takes the click itself.
    Forget();
    plat::CExtender& area = Panel(1).ItemArea();
    ASSERT_TRUE(area.Enabled()) << "the item area of the active page";
    bool panelClicked = false;
    // Once page 1 is active its item area takes the click itself; the handler checks the click
    // still reaches the page's panel as kDisplayClick.
    Display(1).OnAnyEvent([&panelClicked](plat::CExtender&, plat::CEventInfo& event) {
        panelClicked = panelClicked || event.Dispid() == fieldwidgets::kDisplayClick;
    });
    plat::CInputSimulator().Click(plat::CInputSimulator::OnScreen(action.hWnd(), 5, 5));
    EXPECT_TRUE(panelClicked) << "the click on the item reached the page's panel";
}

TEST_F(DisplayStackTest, PanelEventsComeWithThePageFirstAndOnlyKeysGoBack)
{
    CreateStack();
    AddPages(2);
    // The handler answers each forwarded event: 0 and 4 into the last two parameters of KeyDown,
    // KeyUp and ItemKeyDown, 0 into KeyPress's KeyAscii and false into ParameterEndEdit's change
    // flag; the cases check which answers reach the panel.
    m_site.OnAnyEvent([](plat::CEventInfo& event) {
        if (event.Name() == u"KeyDown" || event.Name() == u"KeyUp" || event.Name() == u"ItemKeyDown") {
            event.Parameter(event.Count() - 2) = CVariant(static_cast<SHORT>(0));
            event.Parameter(event.Count() - 1) = CVariant(static_cast<SHORT>(4));
        } else if (event.Name() == u"KeyPress") {
            event.Parameter(1) = CVariant(static_cast<SHORT>(0));
        } else if (event.Name() == u"ParameterEndEdit") {
            event.Parameter(2) = CVariant(false);
        }
    });
    Forget();
    Panel(1).RaiseItemMenuClick(3, 7);
    Panel(2).RaiseButtonClick(2);
    // The stack raises each panel event with the page number first and the panel's arguments after
    // it, keeping the panel's DISPID: ItemMenuClick from page 1 becomes "ItemMenuClick 1 3 7" with
    // id 3.
    EXPECT_EQ(m_events, (Journal{u"ItemMenuClick 1 3 7", u"ButtonClick 2 2"})) << "forwarded, ids kept";
    EXPECT_EQ(m_ids, (std::vector<DISPID>{3, 19})) << "ids";

    struct SCase {
        const char* name;
        DISPID id;
        std::vector<std::pair<const char16_t*, CVariant>> parameters;
        Journal raised;
        std::vector<LONG> afterwards;
    };
    // Each case raises a panel event from page 2 and reads the panel's parameters back. Only
    // KeyDown, KeyPress and KeyUp take the handler's answers; ItemKeyDown keeps 1, 65, 0 and
    // ParameterEndEdit keeps its true (-1).
    const SCase cases[] = {
        {"KeyDown",
         fieldwidgets::kDisplayKeyDown,
         {{u"KeyCode", CVariant(static_cast<SHORT>(65))}, {u"Shift", CVariant(static_cast<SHORT>(1))}},
         {u"KeyDown 2 65 1"},
         {0, 4}},
        {"KeyPress",
         fieldwidgets::kDisplayKeyPress,
         {{u"KeyAscii", CVariant(static_cast<SHORT>(97))}},
         {u"KeyPress 2 97"},
         {0}},
        {"KeyUp",
         fieldwidgets::kDisplayKeyUp,
         {{u"KeyCode", CVariant(static_cast<SHORT>(65))}, {u"Shift", CVariant(static_cast<SHORT>(0))}},
         {u"KeyUp 2 65 0"},
         {0, 4}},
        {"ItemKeyDown",
         fieldwidgets::kDisplayItemKeyDown,
         {{u"ItemIndex", CVariant(1)},
          {u"KeyCode", CVariant(static_cast<SHORT>(65))},
          {u"Shift", CVariant(static_cast<SHORT>(0))}},
         {u"ItemKeyDown 2 1 65 0"},
         {1, 65, 0}},
        {"ParameterEndEdit",
         fieldwidgets::kDisplayParameterEndEdit,
         {{u"ItemIndex", CVariant(1)}, {u"bChanged", CVariant(true)}},
         {u"ParameterEndEdit 2 1 -1"},
         {1, -1}},
    };
    for (const SCase& c : cases) {
        Forget();
        // Only the ParameterEndEdit case starts with 'P'; the other cases use their label as the
        // event name.
        plat::CEventInfo event(c.name[0] == 'P' ? u"ParameterEndEdit" : plat::Utf8ToUtf16(c.name), c.id);
        for (const auto& [name, value] : c.parameters)
            event.Add(name, value);
        PanelRaises(2, event);
        EXPECT_EQ(m_events, c.raised) << c.name << ": raised";
        std::vector<LONG> afterwards;
        for (std::size_t index = 0; index < event.Count(); ++index) {
            CVariant value = event.Parameter(index);
            // Each parameter is converted to a 32-bit integer for comparison, so a true flag reads
            // as -1.
            value.ChangeType(VT_I4);
            afterwards.push_back(value.lVal);
        }
        EXPECT_EQ(afterwards, c.afterwards) << c.name << ": what the panel reads back";
    }
}

TEST_F(DisplayStackTest, AnErrorWhileForwardingIsSwallowed)
{
    CreateStack();
    AddPages(2);
    plat::CEventInfo event(u"ItemGotFocus", fieldwidgets::kDisplayItemGotFocus);
    // An ItemIndex that does not convert to a number makes forwarding fail; the failure is
    // swallowed, nothing is raised, and later events are still forwarded.
    event.Add(u"ItemIndex", CVariant(u"not a number"));
    Forget();
    PanelRaises(2, event);
    EXPECT_TRUE(m_events.empty()) << "not raised, no error out of the panel's event";
    PanelRaises(2, u"ItemLostFocus", fieldwidgets::kDisplayItemLostFocus);
    EXPECT_EQ(m_events, Journal{u"ItemLostFocus 2"}) << "the next one forwarded";
}

TEST_F(DisplayStackTest, IndentsMovePagesOnlyWhenTheyChange)
{
    CreateStack();
    AddPages(3);
    // Page 2 is maximised first so the test can see a maximised page stay put when the indents
    // change.
    PanelRaises(2, u"DisplayMaximize", fieldwidgets::kDisplayMaximize);
    const std::size_t notices = m_site.ChangedMembers().size();
    // Putting the value LeftIndent already has, 10, raises no change notice; each real change
    // raises one.
    ASSERT_EQ(Script().Put(u"LeftIndent", CVariant(10)), S_OK);
    EXPECT_EQ(m_site.ChangedMembers().size(), notices) << "the same value: no notice";
    ASSERT_EQ(Script().Put(u"LeftIndent", CVariant(30)), S_OK);
    ASSERT_EQ(Script().Put(u"TopIndent", CVariant(5)), S_OK);
    EXPECT_EQ(m_site.ChangedMembers().size(), notices + 2) << "two notices";
    // With LeftIndent 30 and TopIndent 5, page 3 sits at 2×30, 2×5 = 60,10 with 540×390.
    EXPECT_EQ(PlaceOf(3), (SPlace{60, 10, 540, 390})) << "page 3 moved";
    EXPECT_EQ(PlaceOf(2), (SPlace{0, 0, 600, 400})) << "the maximised page stays";
    // Unlike the indents, HideDisabledControls raises a notice on this Put.
    ASSERT_EQ(Script().Put(u"HideDisabledControls", CVariant(true)), S_OK);
    EXPECT_EQ(m_site.ChangedMembers().size(), notices + 3) << "HideDisabledControls always tells";
}

TEST_F(DisplayStackTest, EnabledFontAndBackColorReachEveryPage)
{
    CreateStack();
    AddPages(2);
    // Enabled on the stack reaches every page's panel, both off and on again.
    ASSERT_EQ(Script().Put(u"Enabled", CVariant(false)), S_OK);
    EXPECT_EQ(Script().Get(u"Enabled").value.boolVal, VARIANT_FALSE) << "the stack";
    EXPECT_FALSE(Enabled(1) || Enabled(2)) << "its pages";
    ASSERT_EQ(Script().Put(u"Enabled", CVariant(true)), S_OK);
    EXPECT_TRUE(Enabled(1) && Enabled(2)) << "enabled again";

    // BackColor and Font set on the stack reach every existing page, and a page added later takes
    // both.
    ASSERT_EQ(Script().Put(u"BackColor", CVariant(0x00C0FFEE)), S_OK);
    LONG color = 0;
    Panel(2).get_BackColor(&color);
    EXPECT_EQ(color, 0x00C0FFEE) << "back colour";
    plat::CFontSpec font;
    font.face = u"Courier";
    font.pointSize = 12;
    const plat::CComPtr<IFontDisp> object = plat::CreateFontObject(font);
    ASSERT_EQ(m_stack->putref_Font(object.Get()), S_OK);
    EXPECT_EQ(Panel(1).Font().face, u"Courier") << "font of page 1";
    EXPECT_EQ(Panel(2).Font().pointSize, 12) << "font of page 2";
    AddPages(1);
    EXPECT_EQ(Panel(3).Font().face, u"Courier") << "a new page takes the stack's font as its ambient one";
    EXPECT_EQ(Panel(3).BackColor(), 0x00C0FFEEu) << "and its back colour";
}

TEST_F(DisplayStackTest, TheFourSettingsAreSavedAndLoadedAndPagesAreNot)
{
    CreateStack();
    AddPages(2);
    Script().Put(u"LeftIndent", CVariant(12));
    Script().Put(u"HideDisabledControls", CVariant(false));
    Script().Put(u"Enabled", CVariant(false));
    Script().Put(u"ExtraData", CVariant(u"free"));
    const plat::CComPtr<plat::CPropertyBag> bag = plat::CreateComObject<plat::CPropertyBag>();
    ASSERT_EQ(m_site.Control()->Save(bag.Get(), TRUE), S_OK);
    std::vector<std::u16string> names;
    for (const auto& [name, value] : bag->Entries())
        names.push_back(name);
    // Only the members changed from their default are written, in this order; TopIndent stays at
    // its default and is not written, and neither ExtraData nor any page is saved.
    EXPECT_EQ(names, (std::vector<std::u16string>{u"LeftIndent", u"HideDisabledControls", u"Enabled"}))
        << "what differs from its default, in order";
    m_site.Destroy();

    // The stack is created again from the bag; its settings come back but no page does, so Count
    // is 0.
    CreateStack(600, 400, bag.Get());
    EXPECT_EQ(Script().Get(u"LeftIndent").value.lVal, 12) << "LeftIndent";
    EXPECT_EQ(Script().Get(u"TopIndent").value.lVal, 20) << "TopIndent default";
    EXPECT_EQ(Script().Get(u"HideDisabledControls").value.boolVal, VARIANT_FALSE) << "HideDisabledControls";
    EXPECT_EQ(Script().Get(u"Enabled").value.boolVal, VARIANT_FALSE) << "Enabled";
    EXPECT_EQ(Script().Get(u"Count").value.lVal, 0) << "no pages";
    EXPECT_EQ(Script().Get(u"ExtraData").value.vt, VT_EMPTY) << "no ExtraData";
}

TEST_F(DisplayStackTest, AClickOnTheBareStackBeepsOnlyUnderAModalPage)
{
    CreateStack();
    AddPages(1);
    // The page does not cover the stack's bottom right corner once the area grows past it.
    Display(1).Move(0, 0, 100, 100);
    plat::CInputSimulator user;
    user.Click(plat::CInputSimulator::OnScreen(m_stack->hWnd(), 500, 300));
    EXPECT_TRUE(m_boxes.Beeps().empty()) << "no modal page: silence";
    Add(u"Dialog", true);
    // The modal page is also moved so the clicked point stays bare.
    Display(2).Move(10, 10, 100, 100);
    user.Click(plat::CInputSimulator::OnScreen(m_stack->hWnd(), 500, 300));
    EXPECT_EQ(m_boxes.Beeps().size(), 1u) << "one beep";
}

TEST_F(DisplayStackTest, AtDesignTimeEachShowAddsTwoVisiblePages)
{
    // userMode is false before the stack is created, so each show at design time adds two visible
    // pages named PageN.
    m_site.Ambient().userMode = false;
    CreateStack();
    EXPECT_EQ(m_stack->Count(), 2) << "two pages";
    EXPECT_TRUE(Display(1).Visible() && Display(2).Visible()) << "shown";
    EXPECT_EQ(Display(2).Name(), u"Page2") << "named";
    // Hiding and showing again adds two more pages, giving four.
    m_site.Hide();
    m_site.Show();
    Pump();
    EXPECT_EQ(m_stack->Count(), 4) << "again on the next show";
}

TEST_F(DisplayStackTest, TheStackEndsFromTheTopWithoutEvents)
{
    CreateStack();
    AddPages(3);
    Forget();
    // Destroying the stack removes its pages without raising PageClose or PageActivate.
    m_site.Destroy();
    EXPECT_TRUE(m_events.empty()) << "no PageClose, no PageActivate";
}

} // namespace
