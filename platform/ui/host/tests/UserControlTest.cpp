/*
 * Exercises the user-control host on the form the CHostTest fixture provides, mostly with Test.X
 * controls, whose lifecycle, focus and key events land in the journals CTestX keeps. The tests
 * cover adding, naming, removing and nesting controls in the form's collection, extender positions
 * and dispatch, typed and generic event sinks, key preview and focus across nested controls, popup
 * menus, tab order, ambient properties, standard runtime error texts and top-level sites. Helpers
 * search the journals for events in order, count them, and take pending error details so one
 * refused call leaves no text for the next check.
 */
#include "platform/com/ClassTable.h"
#include "platform/com/ErrorInfo.h"
#include "platform/ui/InputSimulator.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/EventInfo.h"
#include "platform/ui/host/Label.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/host/MenuArray.h"
#include "platform/ui/host/ModalDriver.h"
#include "platform/ui/host/RuntimeErrors.h"
#include "platform/ui/host/Screen.h"
#include "platform/ui/host/testing/RecordingContainer.h"
#include "platform/ui/host/tests/HostTestSupport.h"

#include <algorithm>
#include <functional>

using plat::CExtender;
using plat::testing::CTestX;

namespace {

using Journal = std::vector<std::u16string>;

// Whether `events` occur in `journal` in this order (others may come between).
bool InOrder(const Journal& journal, const Journal& events)
{
    auto at = journal.begin();
    for (const auto& event : events) {
        // Each search starts just past the previous match, so the events must appear in the given
        // order: for a journal of A, X, B, the events A then B match, but B then A do not.
        at = std::find(at, journal.end(), event);
        if (at == journal.end())
            return false;
        // Stepping past the match keeps one journal entry from answering for two equal events in a
        // row.
        ++at;
    }
    return true;
}

long Count(const Journal& journal, std::u16string_view event)
{
    return std::count(journal.begin(), journal.end(), event);
}

std::u16string TakeDescription()
{
    plat::SErrorDetails details;
    // Taking the details also clears them, so the next refused call's description is not mixed up
    // with this one.
    plat::TakeErrorDetails(details);
    return details.description;
}

// A typed sink of Test.X's events: Changed(ByRef Value As Long) sets Value to 42.
class CChangedSink final : public plat::CDispatchObject<CChangedSink, plat::CPlainRefCount, IDispatch> {
public:
    static const plat::CDispatchTable& DispatchTable()
    {
        static const plat::CDispatchTable table(
            GUID_NULL, u"TestXEvents",
            {{.name = u"Changed",
              .dispid = CTestX::kChangedEvent,
              .params = {{u"Value", VT_I4, true}},
              .invoke = plat::Thunk<CChangedSink>([](CChangedSink& self, plat::CDispArgs& args, VARIANT*) {
                  // The first argument is the by-reference Value: the sink keeps what it received
                  // and writes 42 back, which the raiser and any later sink read.
                  self.seen = *args[0].plVal;
                  *args[0].plVal = 42;
                  return S_OK;
              })}});
        return table;
    }
    LONG seen = 0;
};

} // namespace

TEST_F(CHostTest, ANewControlGetsInitPropertiesThenShowWhenItsWholeChainIsVisible)
{
    CExtender* child = nullptr;
    ASSERT_EQ(Form().Controls().Add(CTestX::kProgId, u"first", nullptr, &child), S_OK);
    // Controls are added hidden, so nothing is shown until SetVisible.
    EXPECT_FALSE(child->Visible()) << "added hidden";
    child->SetVisible(true);
    // The control is visible, but its site's window is still hidden, so Show waits until the whole
    // chain is visible.
    EXPECT_EQ(Count(CTestX::Journal(), u"Show"), 0) << "the site's window is hidden still";
    m_site.Show();
    // UpdateWindow paints right away, so Paint is in the journal before the check.
    UpdateWindow(child->hWnd());
    // Other entries may come between these; only their order is checked.
    EXPECT_TRUE(InOrder(CTestX::Journal(), {u"Initialize", u"InitProperties", u"Resize", u"Show", u"Paint"}));
    EXPECT_EQ(Count(CTestX::Journal(), u"ReadProperties"), 0) << "a new control reads nothing";

    m_site.Hide();
    EXPECT_EQ(Count(CTestX::Journal(), u"Hide"), 1) << "an ancestor hidden hides it";
    m_site.Show();
    EXPECT_EQ(Count(CTestX::Journal(), u"Show"), 2) << "and shown again shows it";
    child->SetVisible(false);
    EXPECT_EQ(Count(CTestX::Journal(), u"Hide"), 2) << "hidden itself";
}

TEST_F(CHostTest, ASecondAddUnderOneNameFailsAndLeavesTheCollectionAsItWas)
{
    ASSERT_NE(AddShown(u"gauge"), nullptr);
    CExtender* second = nullptr;
    // Names compare without case, so GAUGE clashes with gauge and the add fails with error 360.
    EXPECT_EQ(Form().Controls().Add(CTestX::kProgId, u"GAUGE", nullptr, &second), VbError(360))
        << "names compare without case";
    EXPECT_EQ(TakeDescription(), u"Object already loaded");
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(Form().Controls().Count(), 1u);
    // The name is checked before any control is made.
    EXPECT_EQ(CTestX::LiveInstances(), 1) << "no control made for the refused add";

    // An unknown ProgID fails with the class-string error before any name is taken.
    EXPECT_EQ(Form().Controls().Add(u"No.Such.Control", u"other", nullptr, &second), CO_E_CLASSSTRING);
    TakeDescription();
    EXPECT_EQ(Form().Controls().Add(CTestX::kProgId, u"", nullptr, &second), VbError(380)) << "empty name";
    TakeDescription();
    // Neither refused add changed the collection.
    EXPECT_EQ(Form().Controls().Count(), 1u);
}

TEST_F(CHostTest, AControlsMousePointerShowsOverItsWindowAndRefusesOtherValues)
{
    m_site.Show();
    CExtender* gauge = AddShown(u"gauge");
    ASSERT_NE(gauge, nullptr);
    CTestX* control = plat::ControlOf<CTestX>(gauge);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->MousePointer(), plat::vbDefault) << "the window's own at first";
    EXPECT_EQ(control->SetMousePointer(plat::vbHourglass), S_OK);
    EXPECT_EQ(control->MousePointer(), plat::vbHourglass);
    // Sending WM_SETCURSOR directly lets the control set its cursor without the mouse being moved
    // over it.
    SendMessageW(control->hWnd(), WM_SETCURSOR, reinterpret_cast<WPARAM>(control->hWnd()), 0);
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_WAIT)) << "hourglass over the control";
    // 16 lies outside the mouse-pointer values, so it is refused with error 380.
    EXPECT_EQ(control->SetMousePointer(16), VbError(380)) << "outside the pointers";
    TakeDescription();
    EXPECT_EQ(control->MousePointer(), plat::vbHourglass) << "unchanged after the error";
    EXPECT_EQ(control->SetMousePointer(plat::vbDefault), S_OK);
}

TEST_F(CHostTest, RemovedByNameTheControlTerminatesAndGoes)
{
    m_site.Show();
    AddShown(u"a");
    AddShown(u"b");
    AddShown(u"c");
    ASSERT_EQ(CTestX::LiveInstances(), 3);
    // Removal looks the name up without case, so B removes b.
    EXPECT_EQ(Form().Controls().Remove(u"B"), S_OK);
    EXPECT_EQ(Count(CTestX::Journal(), u"Terminate"), 1);
    // b was shown, so it gets Hide before Terminate.
    EXPECT_TRUE(InOrder(CTestX::Journal(), {u"Hide", u"Terminate"})) << "a shown control hides before it ends";
    EXPECT_EQ(CTestX::LiveInstances(), 2) << "the collection let it go";
    // A second removal of the same name finds nothing and fails with error 9.
    EXPECT_EQ(Form().Controls().Remove(u"b"), VbError(9)) << "gone";
    EXPECT_EQ(TakeDescription(), u"Subscript out of range");

    std::vector<std::u16string> names;
    for (const auto& child : Form().Controls())
        names.push_back(child->Name());
    EXPECT_EQ(names, (std::vector<std::u16string>{u"a", u"c"})) << "enumerated in the order added";
    // Positions count from 0: after the removal, c is at position 1 and position 2 is past the
    // end.
    EXPECT_EQ(Form().Controls().Item(u"C"), Form().Controls().Item(1)) << "lookup by name and by position";
    EXPECT_EQ(Form().Controls().Item(2), nullptr);
}

TEST_F(CHostTest, ControlsNamedFromAPrefixComeInTheOrderAddedAndFollowRemovals)
{
    for (const char16_t* name : {u"PV^2", u"PV_HI^1", u"pv^1", u"P", u"PV^3", u"QV^1"})
        ASSERT_NE(AddShown(name), nullptr) << "added";
    auto namesFrom = [&](std::u16string_view prefix) {
        std::vector<std::u16string> names;
        for (const CExtender* child : Form().Controls().ItemsNamedFrom(prefix))
            names.push_back(child->Name());
        return names;
    };
    // A name belongs if it starts with the prefix, case ignored: PV_HI^1 and P do not start with
    // PV^ and are left out.
    EXPECT_EQ(namesFrom(u"PV^"), (std::vector<std::u16string>{u"PV^2", u"pv^1", u"PV^3"}))
        << "the order added, case ignored, a longer name with the same start left out";
    EXPECT_EQ(namesFrom(u"QV^1"), (std::vector<std::u16string>{u"QV^1"})) << "a whole name";
    EXPECT_TRUE(namesFrom(u"R").empty()) << "past every name";
    // Every name starts with the empty prefix, so it gives all six.
    EXPECT_EQ(namesFrom(u"").size(), 6u) << "the empty prefix";

    ASSERT_EQ(Form().Controls().Remove(u"PV^2"), S_OK);
    EXPECT_EQ(namesFrom(u"PV^"), (std::vector<std::u16string>{u"pv^1", u"PV^3"})) << "after a removal";
    EXPECT_EQ(Form().Controls().Item(u"pv^2"), nullptr) << "the removed name is free";
    ASSERT_NE(AddShown(u"PV^2"), nullptr) << "added again under its name";
    // A name added again goes after the names that were already there.
    EXPECT_EQ(namesFrom(u"PV^"), (std::vector<std::u16string>{u"pv^1", u"PV^3", u"PV^2"})) << "added again last";
    Form().Controls().RemoveAll();
    EXPECT_EQ(Form().Controls().Item(u"QV^1"), nullptr) << "every name gone with the controls";
}

TEST_F(CHostTest, ControlsPlacedInAContainerGoWithIt)
{
    CExtender* box = nullptr;
    ASSERT_EQ(Form().Controls().Add(plat::CPictureBox::kKind, u"box", nullptr, &box), S_OK);
    CExtender* inner = nullptr;
    // The third argument is the container; with the picture box, the new control's window is made
    // a child of the box's window.
    ASSERT_EQ(Form().Controls().Add(CTestX::kProgId, u"inner", box, &inner), S_OK);
    EXPECT_EQ(GetParent(inner->hWnd()), box->hWnd()) << "placed in the picture box";
    CExtender* refused = nullptr;
    auto bag = plat::CreateComObject<plat::CPropertyBag>();
    // A property bag cannot hold controls, so the add fails with Type mismatch, error 13.
    EXPECT_EQ(Form().Controls().Add(CTestX::kProgId, u"refused", bag.Get(), &refused), VbError(13))
        << "a property bag holds no controls";
    TakeDescription();
    EXPECT_EQ(Form().Controls().Remove(u"box"), S_OK);
    // Removing the box also removed the control in it, so the collection is empty and one
    // Terminate was journalled.
    EXPECT_EQ(Form().Controls().Count(), 0u);
    EXPECT_EQ(Count(CTestX::Journal(), u"Terminate"), 1);
}

TEST_F(CHostTest, AContainerWhoseControlsWentTakesNoOtherControlWithIt)
{
    plat::CControlCollection& controls = Form().Controls();
    CExtender* first = nullptr;
    CExtender* second = nullptr;
    ASSERT_EQ(controls.Add(plat::CPictureBox::kKind, u"first", nullptr, &first), S_OK);
    ASSERT_EQ(controls.Add(plat::CPictureBox::kKind, u"second", nullptr, &second), S_OK);
    // A null last argument is allowed when the caller does not need the new extender.
    ASSERT_EQ(controls.Add(CTestX::kProgId, u"inFirst", first, nullptr), S_OK);
    ASSERT_EQ(controls.Add(CTestX::kProgId, u"inSecond", second, nullptr), S_OK);
    ASSERT_EQ(controls.Add(CTestX::kProgId, u"onForm", nullptr, nullptr), S_OK);
    TakeDescription();

    EXPECT_EQ(controls.Remove(u"inFirst"), S_OK);
    EXPECT_EQ(controls.Remove(u"first"), S_OK);
    // Of five controls, first and its own control are gone, leaving second, inSecond and onForm.
    EXPECT_EQ(controls.Count(), 3u) << "the emptied container went alone";
    EXPECT_NE(controls.Item(u"inSecond"), nullptr) << "the other container's control stays";
    EXPECT_EQ(controls.Remove(u"second"), S_OK);
    EXPECT_EQ(controls.Item(u"inSecond"), nullptr) << "went with its container";
    ASSERT_EQ(controls.Count(), 1u) << "the form's own control stays";
    EXPECT_EQ(controls.Item(std::size_t{0})->Name(), u"onForm");
    // With the others removed, onForm is the only control in the tab order and so has index 0.
    EXPECT_EQ(controls.Item(std::size_t{0})->TabIndex(), 0) << "alone in the tab order";
}

TEST_F(CHostTest, TheExtenderKeepsPositionsAsSetAndRoundsPixelsHalfToEven)
{
    m_site.Show();
    CExtender* child = AddShown(u"x");
    struct Case {
        const char* label;
        double left;
        int pixelLeft;
    } cases[] = {
        {"10.03 px", 150.4, 10},
        {"1.5 px rounds up to even", 22.5, 2},
        {"2.5 px rounds down to even", 37.5, 2},
        {"-0.5 px rounds to 0", -7.5, 0},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(child->Move(c.left, 30, 1500, 450), S_OK) << c.label;
        // Left answers the twips as set, not a value rebuilt from the rounded pixels.
        EXPECT_EQ(child->Left(), c.left) << c.label << ": read back as set";
        RECT place;
        GetWindowRect(child->hWnd(), &place);
        MapWindowPoints(nullptr, Form().hWnd(), reinterpret_cast<POINT*>(&place), 2);
        // Top 30 twips is 2 pixels, width 1500 is 100 pixels and height 450 is 30, so the bottom
        // is 32.
        EXPECT_EQ(place, (RECT{c.pixelLeft, 2, c.pixelLeft + 100, 32})) << c.label;
    }
    MoveWindow(child->hWnd(), 7, 2, 100, 30, TRUE);
    // With the window moved without the extender, Left comes from its pixels: 7 × 15 = 105 twips.
    EXPECT_EQ(child->Left(), 105.0) << "moved behind the extender's back: from its pixels";

    ASSERT_EQ(child->Move(300, 150, 1500, 450), S_OK);
    ASSERT_EQ(Form().Scale().SetScaleLeft(150), S_OK);
    RECT place;
    GetWindowRect(child->hWnd(), &place);
    MapWindowPoints(nullptr, Form().hWnd(), reinterpret_cast<POINT*>(&place), 2);
    // With the form's origin at 150 twips, a left of 300 is 150 twips, or 10 pixels, from the
    // client's left edge.
    EXPECT_EQ(place.left, 10) << "the origin moved the child";
    // Left stays in the form's scale, so it still answers 300.
    EXPECT_EQ(child->Left(), 300.0);
    EXPECT_EQ(child->Move(0, 0, -1, 10), VbError(380)) << "negative width";
    TakeDescription();
}

TEST_F(CHostTest, TheExtenderAnswersForWhatItLacksFromTheControl)
{
    CExtender* child = AddShown(u"x");
    LPOLESTR caption = const_cast<LPOLESTR>(u"Caption");
    DISPID id = 0;
    // Caption is not one of the extender's own members, so its id is the control's.
    ASSERT_EQ(child->GetIDsOfNames(GUID_NULL, &caption, 1, 0, &id), S_OK);
    EXPECT_EQ(id, CTestX::kCaption);
    plat::CVariant text(u"through the extender");
    DISPID named = DISPID_PROPERTYPUT;
    // A property put passes its value as the one named argument, with DISPID_PROPERTYPUT as the
    // name.
    DISPPARAMS put{&text, &named, 1, 1};
    ASSERT_EQ(child->Invoke(id, GUID_NULL, 0, DISPATCH_PROPERTYPUT, &put, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(TestXOf(child).Caption(), u"through the extender");

    LPOLESTR name = const_cast<LPOLESTR>(u"Name");
    ASSERT_EQ(child->GetIDsOfNames(GUID_NULL, &name, 1, 0, &id), S_OK);
    plat::CVariant result;
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    ASSERT_EQ(child->Invoke(id, GUID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr), S_OK);
    // Name is one of the extender's own members, answered without the control.
    EXPECT_EQ(std::u16string_view(result.bstrVal), u"x") << "its own member";

    plat::CComPtr<IHostedControl> hosted;
    EXPECT_EQ(child->QueryInterface(IHostedControl::kIid, hosted.OutVoid()), S_OK) << "the control's interface";
    // A query for the control's interface is passed on to the control.
    EXPECT_EQ(hosted.Get(), child->Control());
    EXPECT_EQ(child->Object(), static_cast<IDispatch*>(&TestXOf(child)));
    EXPECT_EQ(child->Parent(), static_cast<IDispatch*>(&Form()));
    EXPECT_EQ(child->Container(), static_cast<IDispatch*>(&Form()));
}

TEST_F(CHostTest, TypedSinksHearAnEventInTheOrderAdvisedUntilEachIsUnadvised)
{
    CExtender* child = AddShown(u"x");
    auto first = plat::CreateComObject<CChangedSink>();
    auto second = plat::CreateComObject<CChangedSink>();
    auto third = plat::CreateComObject<CChangedSink>();
    const DWORD firstCookie = child->AdviseEvents(first.Get());
    const DWORD secondCookie = child->AdviseEvents(second.Get());
    // The third sink's cookie is never kept, so it stays advised until the end.
    child->AdviseEvents(third.Get());
    child->UnadviseEvents(secondCookie);
    TestXOf(child).Bump();
    EXPECT_EQ(first->seen, 1) << "the first advised sees the raised value";
    EXPECT_EQ(second->seen, 0) << "an unadvised sink hears nothing";
    // Sinks are called in the order advised: the first gets Value 1 and writes 42, which is what
    // the third receives.
    EXPECT_EQ(third->seen, 42) << "the last advised sees what the first set";

    child->UnadviseEvents(firstCookie);
    // A cookie returned twice, and the second's cookie returned again below, change nothing.
    child->UnadviseEvents(firstCookie);
    child->UnadviseEvents(secondCookie);
    TestXOf(child).Bump();
    EXPECT_EQ(first->seen, 1) << "unadvised, the first hears no more";
    // The earlier handler left Value at 42, so the next Bump raises 43, which only the third sink
    // hears.
    EXPECT_EQ(third->seen, 43) << "the one left hears alone; a cookie given back twice changes nothing";
}

TEST_F(CHostTest, AHandlerChangesAByReferenceArgumentTheRaiserReadsBack)
{
    CExtender* child = AddShown(u"x");
    auto sink = plat::CreateComObject<CChangedSink>();
    const DWORD cookie = child->AdviseEvents(sink.Get());
    TestXOf(child).Bump();
    EXPECT_EQ(sink->seen, 1) << "the typed sink saw the raised value";
    // The value the sink wrote back is what the control keeps.
    EXPECT_EQ(TestXOf(child).Value(), 42) << "and set it";
    child->UnadviseEvents(cookie);

    std::vector<std::u16string> names;
    child->OnAnyEvent([&](CExtender& from, plat::CEventInfo& event) {
        names.push_back(from.Name() + u"." + event.Name());
        if (event.Name() == u"Changed")
            *event.Parameter(u"value") = plat::CVariant(7);
    });
    TestXOf(child).Bump();
    // The extender's name comes first, so this entry is x.Changed.
    EXPECT_EQ(names, (std::vector<std::u16string>{u"x.Changed"})) << "the generic event by name";
    EXPECT_EQ(TestXOf(child).Value(), 7);
}

TEST_F(CHostTest, KeyPreviewSwallowsKeysBeforeTheConstituentSeesThem)
{
    m_site.Show();
    CExtender* child = AddShown(u"x");
    HWND edit = TestXOf(child).Edit();
    SetFocus(edit);
    plat::CInputSimulator user;
    user.TypeText(u"axb");
    // The test control's preview zeroes KeyAscii for x, so the constituent edit box never receives
    // it.
    EXPECT_EQ(plat::GetWindowTextString(edit), u"ab") << "KeyAscii 0 swallowed the x";
    user.PressKey(VK_HOME);
    user.PressKey(VK_DELETE);
    // After Home the caret is before a; the preview zeroed Delete's KeyCode, so nothing was
    // deleted.
    EXPECT_EQ(plat::GetWindowTextString(edit), u"ab") << "KeyCode 0 swallowed Delete";
    TestXOf(child).SetKeyPreview(false);
    user.PressKey(VK_DELETE);
    // Without preview, Delete reaches the edit box and removes the a in front of the caret.
    EXPECT_EQ(plat::GetWindowTextString(edit), u"b") << "without preview the edit box deletes";
}

TEST_F(CHostTest, SystemKeysOnTheControlsOwnWindowAreItsKeysToo)
{
    m_site.Show();
    CExtender* child = AddShown(u"x");
    TestXOf(child).SetCaption(u"x");
    child->SetFocus();
    CTestX::KeyJournal().clear();
    plat::CInputSimulator user;
    // F10 arrives as a system key, not a plain key press, yet it still raises KeyDown with code
    // 121.
    user.PressKey(VK_F10);
    EXPECT_EQ(CTestX::KeyJournal(), std::vector<std::u16string>{u"x KeyDown 121"}) << "F10 as KeyDown";
}

TEST_F(CHostTest, FocusEntersAndLeavesTheControlAndItsConstituentsOnce)
{
    m_site.Show();
    CExtender* first = AddShown(u"first");
    CExtender* second = AddShown(u"second");
    second->Move(0, 1500, 1500, 450);
    SetFocus(TestXOf(first).Edit());
    EXPECT_EQ(Count(CTestX::Journal(), u"EnterFocus"), 1);
    EXPECT_EQ(Form().Controls().ActiveControl(), first);
    first->SetFocus();
    // Moving the focus from the constituent to the control's own window stays inside the control,
    // so no ExitFocus and no second EnterFocus.
    EXPECT_EQ(Count(CTestX::Journal(), u"ExitFocus"), 0) << "from the constituent to the control itself";
    EXPECT_EQ(Count(CTestX::Journal(), u"EnterFocus"), 1);
    SetFocus(TestXOf(second).Edit());
    EXPECT_EQ(Count(CTestX::Journal(), u"ExitFocus"), 1);
    EXPECT_EQ(Count(CTestX::Journal(), u"EnterFocus"), 2) << "the second control";
    EXPECT_EQ(Form().Controls().ActiveControl(), second);
}

TEST_F(CHostTest, FocusDeepInsideAControlReachesEveryControlThatHoldsIt)
{
    m_site.Show();
    CExtender* outer = AddShown(u"outer");
    CExtender* other = AddShown(u"other");
    other->Move(0, 1500, 1500, 450);
    CExtender* inner = nullptr;
    // Passing outer's object as the container nests inner inside outer.
    ASSERT_EQ(Form().Controls().Add(CTestX::kProgId, u"inner", outer->Object(), &inner), S_OK);
    inner->SetVisible(true);
    // The journal is cleared so only the focus events that follow are counted.
    CTestX::Journal().clear();

    SetFocus(TestXOf(inner).Edit());
    // Focus into inner also enters outer, which holds it.
    EXPECT_EQ(Count(CTestX::Journal(), u"EnterFocus"), 2) << "the inner control and the one holding it";
    SetFocus(TestXOf(outer).Edit());
    EXPECT_EQ(Count(CTestX::Journal(), u"ExitFocus"), 1) << "only the inner control lost the focus";
    EXPECT_EQ(Count(CTestX::Journal(), u"EnterFocus"), 2) << "the outer control had it already";
    SetFocus(TestXOf(inner).Edit());
    SetFocus(TestXOf(other).Edit());
    // inner and outer both exit on their way to other, added to the one exit already counted.
    EXPECT_EQ(Count(CTestX::Journal(), u"ExitFocus"), 3) << "both left when the focus went to another control";
}

// Outer holds inner; other stands beside them. The extender events of all
// three go into Test.X's journal beside EnterFocus and ExitFocus.
class CNestedControlsTest : public CHostTest {
protected:
    void SetUp() override
    {
        CHostTest::SetUp();
        m_site.Show();
        outer = AddShown(u"outer");
        other = AddShown(u"other");
        other->Move(0, 1500, 1500, 450);
        ASSERT_EQ(Form().Controls().Add(CTestX::kProgId, u"inner", outer->Object(), &inner), S_OK);
        inner->SetVisible(true);
        for (CExtender* child : {outer, other, inner}) {
            // The captions match the names, so each journal entry reads the same whichever of the
            // two it shows.
            TestXOf(child).SetCaption(child->Name());
            child->OnAnyEvent([](CExtender& self, plat::CEventInfo& event) {
                // The extender events go into the same journal as the control's own EnterFocus and
                // ExitFocus, so their order against each other can be checked.
                CTestX::Journal().push_back(self.Name() + u" " + event.Name());
            });
        }
        // Setting up produced focus and other events; clearing leaves each test only its own.
        CTestX::Journal().clear();
    }

    CExtender* outer = nullptr;
    CExtender* other = nullptr;
    CExtender* inner = nullptr;
};

TEST_F(CNestedControlsTest, TheLoserHearsLostFocusFirstAndEachControlEntersBeforeItsGotFocus)
{
    SetFocus(TestXOf(other).Edit());
    CTestX::Journal().clear();
    SetFocus(TestXOf(inner).Edit());
    EXPECT_EQ(CTestX::Journal(), (Journal{u"other LostFocus", u"ExitFocus", u"EnterFocus", u"outer GotFocus",
                                          u"EnterFocus", u"inner GotFocus"}))
        << "into the nested control: outermost first";

    CTestX::Journal().clear();
    SetFocus(TestXOf(outer).Edit());
    EXPECT_EQ(CTestX::Journal(), (Journal{u"inner LostFocus", u"ExitFocus"})) << "within the outer control";

    CTestX::Journal().clear();
    outer->SetFocus();
    // Moving from the constituent to the control's own window raises nothing.
    EXPECT_EQ(CTestX::Journal(), Journal{}) << "from a constituent to the control itself";

    SetFocus(TestXOf(inner).Edit());
    CTestX::Journal().clear();
    SetFocus(TestXOf(other).Edit());
    EXPECT_EQ(CTestX::Journal(), (Journal{u"inner LostFocus", u"ExitFocus", u"outer LostFocus", u"ExitFocus",
                                          u"EnterFocus", u"other GotFocus"}))
        << "out of the nested control: innermost first";
}

TEST_F(CNestedControlsTest, KeyPreviewCoversNestedControlsOutermostFirstAndAZeroedKeyStopsThere)
{
    plat::CInputSimulator user;
    const struct {
        const char* label;
        std::function<void()> focus;
    } targets[] = {
        {"the inner control's constituent", [&] { SetFocus(TestXOf(inner).Edit()); }},
        {"the inner control's own window", [&] { inner->SetFocus(); }},
    };
    for (const auto& target : targets) {
        target.focus();
        CTestX::KeyJournal().clear();
        user.PressKey('A');
        // Outer sees the key first, then inner; 65 is the code for A.
        EXPECT_EQ(CTestX::KeyJournal(), (Journal{u"outer KeyDown 65", u"inner KeyDown 65"})) << target.label;
        CTestX::KeyJournal().clear();
        user.PressKey(VK_DELETE);
        // Outer's preview zeroed Delete, so inner never saw it.
        EXPECT_EQ(CTestX::KeyJournal(), (Journal{u"outer KeyDown 46"}))
            << target.label << ": the outer control swallowed Delete";
    }

    for (const auto& target : targets) {
        target.focus();
        CTestX::KeyJournal().clear();
        user.PressKey(VK_F10);
        EXPECT_EQ(CTestX::KeyJournal(), (Journal{u"outer KeyDown 121", u"inner KeyDown 121"}))
            << target.label << ": a system key is a key event too";
    }

    SetFocus(TestXOf(inner).Edit());
    SetWindowTextW(TestXOf(inner).Edit(), u"");
    TestXOf(outer).SetKeyPreview(false);
    user.TypeText(u"axb");
    // With outer's preview off, inner's own preview still swallows the x.
    EXPECT_EQ(plat::GetWindowTextString(TestXOf(inner).Edit()), u"ab") << "the inner control's own preview";
    TestXOf(inner).SetKeyPreview(false);
    CTestX::KeyJournal().clear();
    user.TypeText(u"x");
    // With no preview left anywhere, the x reaches the edit box.
    EXPECT_EQ(plat::GetWindowTextString(TestXOf(inner).Edit()), u"abx") << "no preview at all";
    EXPECT_EQ(CTestX::KeyJournal(), Journal{}) << "no KeyDown without preview";
}

TEST_F(CHostTest, AControlPopsAMenuUpAtAPointOfItsScaleOrAtTheCursor)
{
    m_site.Show();
    CExtender* child = AddShown(u"x");
    // Left 300 and top 600 twips put the control 20 pixels in and 40 down on the form.
    child->Move(300, 600, 1500, 450);
    plat::CMenuArray menu(u"mnuItem", u"Item");
    menu.Load(1);
    std::vector<int> clicked;
    menu.OnClick([&](int index) { clicked.push_back(index); });

    plat::CModalDriver driver;
    // The modal driver chooses entry 1 when the menu opens, so PopupMenu can return without a real
    // user.
    driver.Choose(1);
    const POINT at = TestXOf(child).PopupMenu(menu, 150.0, 75.0);
    // 150 × 75 twips from the control's corner is 10 × 5 pixels, which ClientToScreen turns into
    // the screen point.
    POINT expected{10, 5};
    ClientToScreen(child->hWnd(), &expected);
    EXPECT_EQ(at.x, expected.x) << "x in twips from the control's corner";
    EXPECT_EQ(at.y, expected.y) << "y";
    EXPECT_EQ(clicked, (std::vector<int>{1})) << "the chosen entry";

    SetCursorPos(40, 50);
    driver.Close();
    // With no point given, the menu opens at the cursor, set to 40, 50 above.
    const POINT cursor = TestXOf(child).PopupMenu(menu);
    EXPECT_EQ(cursor.x, 40) << "at the cursor";
    EXPECT_EQ(cursor.y, 50) << "at the cursor";
    // The driver now closes the menu without a choice, so no click handler runs.
    EXPECT_EQ(clicked, (std::vector<int>{1})) << "a dismissed menu raises nothing";
}

TEST_F(CHostTest, TheTabOrderMovesOneControlAndKeepsTheOthersInOrder)
{
    const std::vector<CExtender*> controls{AddShown(u"a"), AddShown(u"b"), AddShown(u"c"), AddShown(u"d")};
    struct SMove {
        const char* what;
        std::size_t moved;
        int index;
        // The tab index of a, b, c and d after the move.
        std::vector<int> order;
    };
    const SMove moves[] = {
        {"towards the front", 2, 0, {1, 2, 0, 3}},
        {"towards the back", 2, 2, {0, 1, 2, 3}},
        {"past the end: the last place", 0, 9, {3, 0, 1, 2}},
        {"to where it stands", 1, 0, {3, 0, 1, 2}},
        {"one place ahead", 3, 1, {3, 0, 2, 1}},
    };
    for (const SMove& move : moves) {
        ASSERT_EQ(controls[move.moved]->SetTabIndex(move.index), S_OK) << move.what;
        std::vector<int> order;
        for (const CExtender* control : controls)
            order.push_back(control->TabIndex());
        EXPECT_EQ(order, move.order) << move.what;
    }
    EXPECT_EQ(controls[0]->SetTabIndex(-1), VbError(380)) << "a negative index";
    TakeDescription();
}

TEST_F(CHostTest, AContainerServesItsOwnFontAndColoursAsAmbient)
{
    Form().SetBackColor(RGB(10, 20, 30));
    plat::CFontSpec big;
    big.pointSize = 12;
    Form().SetFont(big);
    CExtender* child = AddShown(u"x");
    // The container's colour is read once, at InitProperties, as the control's default back
    // colour.
    EXPECT_EQ(TestXOf(child).BackColor(), static_cast<OLE_COLOR>(RGB(10, 20, 30))) << "taken at InitProperties";
    EXPECT_EQ(TestXOf(child).AmbientFont(), big);
    EXPECT_TRUE(TestXOf(child).AmbientUserMode()) << "the site runs";
    m_site.Ambient().userMode = false;
    // Ambient values are passed down from the site as asked, so changing the site changes the
    // answer.
    EXPECT_FALSE(TestXOf(child).AmbientUserMode()) << "passed down from the site";
}

TEST(RuntimeErrors, StandardTextsOfTheRunTime)
{
    const std::pair<std::uint32_t, std::u16string_view> cases[] = {
        {5, u"Invalid procedure call or argument"},
        {6, u"Overflow"},
        {9, u"Subscript out of range"},
        {13, u"Type mismatch"},
        {91, u"Object variable or With block variable not set"},
        {94, u"Invalid use of Null"},
        {360, u"Object already loaded"},
        {380, u"Invalid property value"},
        {481, u"Invalid picture"},
        {383, u""},
        {0, u""},
    };
    for (const auto& [number, text] : cases)
        EXPECT_EQ(plat::CRuntimeErrors::StandardText(number), text) << number;
    EXPECT_EQ(plat::CRuntimeErrors::Raise(394, u"KVXEdit", u"Get not supported at design time."), VbError(394));
    plat::SErrorDetails details;
    ASSERT_TRUE(plat::TakeErrorDetails(details));
    EXPECT_EQ(details.source, u"KVXEdit");
    // Raise keeps the source and description it is given instead of the standard text for 394.
    EXPECT_EQ(details.description, u"Get not supported at design time.") << "a given description stays";
}

TEST_F(CHostTest, ATopLevelSiteSizesItsControlInTwipsAndEndsItWhenDestroyed)
{
    CTestX::Journal().clear();
    plat::CTopLevelSite site;
    // 100.47 and 1.53 pixels, rounded.
    ASSERT_EQ(site.Create(CTestX::kProgId, 1507, 23), S_OK);
    RECT client;
    GetClientRect(site.Control()->ControlWindow(), &client);
    // 1507 twips is 100.47 pixels and 23 twips is 1.53, rounded to 100 and 2.
    EXPECT_EQ(client, (RECT{0, 0, 100, 2}));
    // A site holds one control, so a second Create fails with E_UNEXPECTED.
    EXPECT_EQ(site.Create(CTestX::kProgId, 15, 15), E_UNEXPECTED) << "one control per site";
    EXPECT_EQ(Count(CTestX::Journal(), u"Show"), 0) << "hidden until shown";
    site.Show();
    EXPECT_EQ(Count(CTestX::Journal(), u"Show"), 1);
    site.Hide();
    EXPECT_EQ(Count(CTestX::Journal(), u"Hide"), 1);
    site.Destroy();
    EXPECT_EQ(CTestX::Journal().back(), u"Terminate");
    EXPECT_EQ(CTestX::LiveInstances(), 0);
    // Destroy ended the control, left no Test.X alive and cleared the site's window.
    EXPECT_EQ(site.Window(), nullptr);
}

TEST_F(CHostTest, ATopLevelSiteForgetsTheNoticesItRecordedAndRecordsTheNextOnes)
{
    plat::CTopLevelSite site;
    ASSERT_EQ(site.Create(CTestX::kProgId, 150, 150), S_OK);
    site.OnPropertyChanged(1);
    site.OnPropertyChanged(2);
    ASSERT_EQ(site.ChangedMembers(), (std::vector<DISPID>{1, 2})) << "recorded in order";
    site.ForgetChangedMembers();
    EXPECT_TRUE(site.ChangedMembers().empty()) << "forgotten";
    site.OnPropertyChanged(3);
    EXPECT_EQ(site.ChangedMembers(), (std::vector<DISPID>{3})) << "only the notices since";
}

TEST_F(CHostTest, AUserControlLetGoWithoutCloseEndsWithTheControlsItHolds)
{
    plat::CComPtr<IHostedControl> box;
    ASSERT_EQ(plat::CreateInstanceByName(plat::CPictureBox::kKind, IHostedControl::kIid, box.OutVoid()), S_OK);
    plat::testing::CRecordingContainer container;
    box->SetSite(&container);
    box->InitNew();
    HWND window = nullptr;
    // The box gets a window of its own under the site's window, with no form of the fixture around
    // it.
    ASSERT_EQ(box->CreateControlWindow(m_site.Window(), RECT{0, 0, 100, 100}, TRUE, &window), S_OK);
    auto& holder = *dynamic_cast<plat::CPictureBox*>(box.Get());
    CExtender* outside = nullptr;
    // A box outside the form's collection cannot be a container for the form's controls, so the
    // add fails with error 5.
    EXPECT_EQ(Form().Controls().Add(CTestX::kProgId, u"elsewhere", box.Get(), &outside), VbError(5))
        << "a container that is not the form's";
    TakeDescription();
    // The box's own collection holds the new control instead.
    ASSERT_EQ(holder.Controls().Add(CTestX::kProgId, u"held", nullptr, nullptr), S_OK);
    ASSERT_EQ(CTestX::LiveInstances(), 1);
    // Releasing the last reference without Close ends the box, the control it holds and the box's
    // window.
    box = nullptr;
    EXPECT_EQ(CTestX::LiveInstances(), 0) << "the children placed in it do not keep it alive";
    EXPECT_EQ(CTestX::Journal().back(), u"Terminate");
    EXPECT_FALSE(IsWindow(window));
}

namespace {

// A control whose window, and the label in it, exist from its creation on.
class CEarlyControl final : public plat::CUserControl<CEarlyControl> {
public:
    static constexpr char16_t kProgId[] = u"Test.Early";

    static const plat::CDispatchTable& DispatchTable()
    {
        static const plat::CDispatchTable table(GUID_NULL, u"Early", {});
        return table;
    }
    static HRESULT Create(REFIID iid, void** object)
    {
        plat::CComPtr<CEarlyControl> control = plat::CreateComObject<CEarlyControl>();
        // The window is made before the control is returned, so OnWindowCreated runs before
        // anything can site or initialise it.
        control->MakeUnplacedWindow();
        return control->QueryInterface(iid, object);
    }
    static Journal& Events()
    {
        static Journal events;
        return events;
    }

protected:
    void OnWindowCreated() override
    {
        Events().push_back(u"WindowCreated");
        plat::CExtender* caption = nullptr;
        // The label added here is the one constituent that every later Note counts.
        Controls().Add(plat::CLabel::kKind, u"caption", nullptr, &caption);
    }
    void OnInitialize() override { Note(u"Initialize"); }
    void OnInitProperties() override { Note(u"InitProperties"); }
    void OnShow() override { Note(u"Show"); }
    void OnTerminate() override { Note(u"Terminate"); }

private:
    // The event and how many controls it finds.
    void Note(const std::u16string& event)
    {
        // The count is written as one digit, which holds for the zero or one controls found here.
        Events().push_back(event + u" " + std::u16string(1, static_cast<char16_t>(u'0' + Controls().Count())));
    }
};

} // namespace

TEST_F(CHostTest, AControlMayHaveItsWindowAndConstituentsFromItsCreationOn)
{
    plat::SClassEntry entry;
    // A class id for Test.Early, which the class table needs to register the ProgID.
    entry.clsid = plat::MakeGuid("0B3F6A1E-7C52-4F3D-9E1A-5D2C8B7A6E41");
    entry.progId = CEarlyControl::kProgId;
    entry.create = &CEarlyControl::Create;
    const DWORD cookie = plat::CClassTable::RegisterInProcess(entry);
    CEarlyControl::Events().clear();
    {
        plat::CTopLevelSite site;
        ASSERT_EQ(site.Create(CEarlyControl::kProgId, 1500, 300), S_OK);
        // Each event after the window's creation already counts the one label.
        EXPECT_EQ(CEarlyControl::Events(), (Journal{u"WindowCreated", u"Initialize 1", u"InitProperties 1"}))
            << "the constituent exists before the control is sited and initialised";
        HWND window = site.Control()->ControlWindow();
        // The window made before siting was moved into the site's window as a child.
        EXPECT_EQ(GetParent(window), site.Window()) << "placed: moved into the container";
        EXPECT_TRUE(GetWindowLongW(window, GWL_STYLE) & WS_CHILD);
        EXPECT_EQ(std::count(CEarlyControl::Events().begin(), CEarlyControl::Events().end(), u"Show 1"), 0)
            << "not shown while the container is hidden";
        site.Show();
        EXPECT_EQ(CEarlyControl::Events().back(), u"Show 1");
        // Destroy ends the control while the site still exists.
        site.Destroy();
    }
    // When Terminate runs, the label is still counted, so the constituents go after it.
    EXPECT_EQ(CEarlyControl::Events().back(), u"Terminate 1") << "Terminate still finds the constituent";
    // Revoked at the end, so a later test can register the ProgID again.
    plat::CClassTable::RevokeInProcess(cookie);
}
