// The display dialog's hosted controls hidden and revived by validity and by
// the menu, re-created with new handling, write protection and write lock,
// and let go by Disconnect.
#include "display/containers/tests/DisplayDlgTestSupport.h"

#include "platform/joinery/SDKObserverAttribute.h"
#include "platform/ui/Windowing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>

namespace {

// Fixture helpers that look controls up by name through the shown records, so a hidden name gives
// null or "none" rather than a stale control.
class DisplayDlgHostingTest : public CDisplayDlgTest {
protected:
    // Null when the name has no shown record or its record has no window, as after a false
    // validity.
    HWND Host(const std::u16string& name) const
    {
        const auto record = Shown(name);
        return record ? record->HostWindow() : nullptr;
    }
    void SetValidity(const std::u16string& name, bool valid)
    {
        // Goes through the dialog's COM entry point with a BSTR name and a VARIANT value, the same
        // path the validity observers feed, and expects S_OK even for unknown names.
        EXPECT_EQ(m_dialog->SetValidity(plat::CBstr(name).Get(), plat::CVariant(valid)), S_OK) << "SetValidity";
    }
    // Marks the control shown for `name`; a control made after it carries no mark.
    void Mark(const std::u16string& name) { Recording(Shown(name))->Recorder().Record("Mark", {}); }
    // Counts exactly one "Mark", so a control re-created with a fresh recorder reads as unmarked
    // while the kept one reads as marked.
    bool IsMarked(const std::u16string& name) const { return Recording(Shown(name))->Recorder().Count("Mark") == 1; }
    // The first argument of the newest SetHandling call as recorded text, for example "ui4:3";
    // "none" if the name is not shown or was never sent a handling.
    std::string LastHandling(const std::u16string& name) const
    {
        const auto* control = Recording(Shown(name));
        if (!control || !control->Recorder().Last("SetHandling"))
            return "none";
        return control->Recorder().Last("SetHandling")->arguments[0];
    }
};

TEST_F(DisplayDlgHostingTest, AFalseValidityHidesAControlAndATrueOneRevivesItInItsSlotAndZOrder)
{
    SetDisplay({{u"A"}, {u"B"}, {u"C"}});
    Initialize();
    const auto b = Shown(u"B");
    // The rectangle is set by hand so the revival can be checked to reuse the kept rectangle
    // instead of laying the control out again.
    b->rect = RECT{5, 40, 105, 60};
    SetValidity(u"B", false);
    EXPECT_EQ(SlotNames(), (std::vector<std::string>{"A", "-", "C"})) << "the slot is free";
    EXPECT_EQ(b->HostWindow(), nullptr) << "its window is gone";
    EXPECT_FALSE(b->valid) << "marked invalid";
    // The hidden record is parked under its name so SetValidity(true) can find it again; the slot
    // itself only holds "-".
    EXPECT_EQ(m_dialog->HiddenByName().count(u"B"), 1U) << "kept by name";

    SetValidity(u"B", true);
    EXPECT_EQ(SlotNames(), (std::vector<std::string>{"A", "B", "C"})) << "back in its slot";
    EXPECT_EQ(Shown(u"B"), b) << "the same record";
    ASSERT_NE(Host(u"B"), nullptr) << "a new window";
    // GW_HWNDNEXT gives the window below in the z-order, so the revived window must be inserted
    // between A and C and not appended after C.
    EXPECT_EQ(GetWindow(Host(u"A"), GW_HWNDNEXT), Host(u"B")) << "after A in the z-order";
    EXPECT_EQ(GetWindow(Host(u"B"), GW_HWNDNEXT), Host(u"C")) << "before C";
    RECT place{};
    GetWindowRect(Host(u"B"), &place);
    // The window rectangle is in screen coordinates; treating the RECT as two POINTs maps both
    // corners into the dialog's client coordinates for comparison with the kept 5, 40, 105.
    MapWindowPoints(nullptr, m_window, reinterpret_cast<POINT*>(&place), 2);
    EXPECT_EQ(place.left, 5) << "kept rectangle, left";
    EXPECT_EQ(place.top, 40) << "kept rectangle, top";
    EXPECT_EQ(place.right, 105) << "kept rectangle, right";
    EXPECT_TRUE(m_dialog->HiddenByName().empty()) << "no longer hidden";
    EXPECT_TRUE(b->IsActivated()) << "activated when revived";
}

TEST_F(DisplayDlgHostingTest, ValidityArrivesThroughTheValidityCallbackOfTheOnlineRow)
{
    SetDisplay({{u"A"}, {u"B"}});
    Initialize(1);
    // Deliver feeds the observer callback directly, by name, access row and observed attribute, as
    // the manager would.
    m_manager->Deliver(u"B", joinery::kOnlineAccess, joinery::kObserveValidity, plat::CVariant(false));
    EXPECT_EQ(SlotNames(), (std::vector<std::string>{"A", "-"})) << "hidden by the delivered validity";
    m_manager->Deliver(u"B", joinery::kOfflineAccess, joinery::kObserveValidity, plat::CVariant(true));
    // In this setup only the online access row's validity is acted on, so a true value on the
    // offline row leaves B hidden.
    EXPECT_EQ(SlotNames(), (std::vector<std::string>{"A", "-"})) << "the offline row is not enabled";
    m_manager->Deliver(u"B", joinery::kOnlineAccess, joinery::kObserveValidity, plat::CVariant(true));
    EXPECT_EQ(SlotNames(), (std::vector<std::string>{"A", "B"})) << "shown again";
}

TEST_F(DisplayDlgHostingTest, MenuHidingAndValidityDoNotUndoEachOther)
{
    SetDisplay({{u"A"}, {u"B"}, {u"Button", 4, 0}});
    Initialize();
    // Menu hiding and validity are kept apart: a control is shown only when both allow it, so each
    // true value below only revives B once the other one is also true.
    m_dialog->ShowItem(u"B", false);
    SetValidity(u"B", true);
    EXPECT_EQ(SlotNames(), (std::vector<std::string>{"A", "-", "Button"})) << "valid but hidden by the menu";
    SetValidity(u"B", false);
    m_dialog->ShowItem(u"B", true);
    EXPECT_EQ(SlotNames(), (std::vector<std::string>{"A", "-", "Button"})) << "listed but invalid";
    SetValidity(u"B", true);
    EXPECT_EQ(SlotNames(), (std::vector<std::string>{"A", "B", "Button"})) << "both true again";

    m_dialog->ShowItem(u"Button", false);
    // The entry with 4, 0 is treated as a button, and ShowItem(false) leaves it in place while a
    // false validity still hides it.
    EXPECT_EQ(SlotNames(), (std::vector<std::string>{"A", "B", "Button"})) << "a button is never menu-hidden";
    SetValidity(u"Button", false);
    EXPECT_EQ(SlotNames(), (std::vector<std::string>{"A", "B", "-"})) << "but hidden by its validity";
}

TEST_F(DisplayDlgHostingTest, UnknownNamesChangeNothing)
{
    SetDisplay({{u"A"}});
    Initialize();
    SetValidity(u"X", false);
    SetValidity(u"X", true);
    // Even an unknown name returns S_OK for SetHandling, so callers see no error for names outside
    // the display.
    EXPECT_EQ(m_dialog->SetHandling(plat::CBstr(u"X").Get(), plat::CVariant(INT{1})), S_OK) << "SetHandling";
    m_dialog->ShowItem(u"X", false);
    EXPECT_EQ(SlotNames(), (std::vector<std::string>{"A"})) << "the control stays";
    EXPECT_TRUE(m_dialog->HiddenByName().empty()) << "nothing hidden";
    // A string VARIANT gives no truth value; the call still returns S_OK, but A is neither hidden
    // nor changed.
    EXPECT_EQ(m_dialog->SetValidity(plat::CBstr(u"A").Get(), plat::CVariant(u"maybe")), S_OK) << "no truth value";
    EXPECT_EQ(SlotNames(), (std::vector<std::string>{"A"})) << "a validity that is no truth value changes nothing";
}

TEST_F(DisplayDlgHostingTest, TheWriteBitIsClearedForAccess0TheWriteLockAndMenuFlagsBit0)
{
    // Each case gives the access, write lock and menu flags of A and the handling A must be sent;
    // 3 with the write bit and 1 without, so the write bit is the value 2.
    struct SCase {
        const char* name;
        LONG access;
        bool locked;
        LONG menuFlags;
        const char* handling;
    };
    const SCase cases[] = {{"writable", 1, false, 0, "ui4:3"},
                           {"access 0", 0, false, 0, "ui4:1"},
                           {"write lock", 1, true, 0, "ui4:1"},
                           {"menu flags bit 0", 1, false, 1, "ui4:1"},
                           {"menu flags bit 1 only", 1, false, 2, "ui4:3"}};
    for (const SCase& c : cases) {
        // A fresh fixture per case, since the lock and menu flags would otherwise carry over into
        // the next case.
        TearDown();
        SetUp();
        SetDisplay({{u"A"}}, 1, c.access);
        // The lock is set before Initialize so the first handling sent already lacks the write
        // bit.
        if (c.locked)
            m_dialog->SetDTMWriteHandling(0);
        Initialize();
        if (c.menuFlags != 0)
            m_dialog->SetItemProperty(u"A", c.menuFlags, 1);
        EXPECT_EQ(LastHandling(u"A"), c.handling) << c.name;
    }
}

TEST_F(DisplayDlgHostingTest, NewHandlingReCreatesTheControlInPlaceOnlyWhenItChanges)
{
    SetDisplay({{u"A"}, {u"B"}});
    Initialize();
    Mark(u"B");
    // A's default handling is 3 here, so sending 3 again must leave the marked control in place.
    m_dialog->SetHandling(plat::CBstr(u"B").Get(), plat::CVariant(INT{3}));
    EXPECT_TRUE(IsMarked(u"B")) << "the same handling keeps the control";
    m_dialog->SetHandling(plat::CBstr(u"B").Get(), plat::CVariant(INT{1}));
    EXPECT_FALSE(IsMarked(u"B")) << "a new handling re-creates it";
    EXPECT_EQ(LastHandling(u"B"), "ui4:1") << "with the new handling";
    EXPECT_EQ(SlotNames(), (std::vector<std::string>{"A", "B"})) << "in its slot";

    SetValidity(u"B", false);
    // While B is hidden the new handling is only stored on the record, checked as the plain number
    // 3, and sent when the control is made again.
    m_dialog->SetHandling(plat::CBstr(u"B").Get(), plat::CVariant(INT{3}));
    EXPECT_EQ(m_dialog->HiddenByName().at(u"B")->Handling(), 3U) << "a hidden record keeps the new handling";
    SetValidity(u"B", true);
    EXPECT_EQ(LastHandling(u"B"), "ui4:3") << "and sends it when revived";
}

TEST_F(DisplayDlgHostingTest, TheWriteLockTwiceReCreatesTheControlsOnce)
{
    SetDisplay({{u"A"}, {u"B"}});
    Initialize();
    SetValidity(u"B", false);
    Mark(u"A");
    // Locking re-sends handling 1 by re-creating each shown control, as the lost mark shows.
    m_dialog->SetDTMWriteHandling(0);
    EXPECT_FALSE(IsMarked(u"A")) << "locking re-creates";
    EXPECT_EQ(LastHandling(u"A"), "ui4:1") << "without the write bit";
    Mark(u"A");
    m_dialog->SetDTMWriteHandling(0);
    EXPECT_TRUE(IsMarked(u"A")) << "the same lock again changes nothing";
    // The hidden B record gets the lock too, so its later revival uses the current lock state.
    EXPECT_EQ(m_dialog->HiddenByName().at(u"B")->writeLocked, 1) << "the hidden record is locked too";
    m_dialog->SetDTMWriteHandling(1);
    EXPECT_EQ(LastHandling(u"A"), "ui4:3") << "unlocked";
    SetValidity(u"B", true);
    // B was locked while hidden and unlocked by SetDTMWriteHandling(1); on revival it is sent 3,
    // so the record follows each change.
    EXPECT_EQ(LastHandling(u"B"), "ui4:3") << "the hidden one unlocked when revived";
}

TEST_F(DisplayDlgHostingTest, DisconnectLetsEveryControlRecordAndReferenceGo)
{
    // The third and fourth SetDisplay arguments are the module and access values passed through to
    // the support fixture.
    SetDisplay({{u"A"}, {u"__1"}, {u"B"}}, 1, 3);
    Initialize();
    SetValidity(u"B", false);
    EXPECT_TRUE(m_dialog->HasMenuItemsCallback()) << "the menu items observed";
    EXPECT_EQ(m_dialog->Disconnect(), S_OK) << "Disconnect";
    EXPECT_TRUE(m_dialog->Controls().empty()) << "no controls";
    EXPECT_TRUE(m_dialog->HiddenByName().empty()) << "no hidden records";
    EXPECT_TRUE(m_dialog->ShownByName().empty()) << "no names";
    EXPECT_TRUE(m_dialog->ItemRecords().empty()) << "no item records";
    EXPECT_TRUE(m_dialog->DisplayEntries().empty()) << "no display entries";
    EXPECT_FALSE(m_dialog->HasMenuItemsCallback()) << "no menu items callback";
    // The observers of both the shown A and the hidden B are detached, so a hidden record is not
    // forgotten.
    for (const char16_t* name : {u"A", u"B"}) {
        EXPECT_EQ(Attached(name, joinery::kObserveValidity), 0U) << "validity detached";
        EXPECT_EQ(Attached(name, joinery::kObserveHandling), 0U) << "handling detached";
    }
    EXPECT_EQ(GetWindow(m_window, GW_CHILD), nullptr) << "no host windows";
    m_dialog->AddRef();
    // AddRef then Release returning 1 shows Disconnect dropped every reference the dialog held on
    // itself, as through observers or controls.
    EXPECT_EQ(m_dialog->Release(), 1U) << "nothing holds the dialog but the test";

    SetValidity(u"A", true);
    SetValidity(u"B", true);
    EXPECT_TRUE(m_dialog->Controls().empty()) << "validity after Disconnect changes nothing";
    // S_FALSE because Disconnect released the model, so the dialog builds no controls.
    EXPECT_EQ(Initialize(), S_FALSE) << "a later Initialize finds no model";
    EXPECT_TRUE(m_dialog->Controls().empty()) << "and builds nothing";
}

TEST_F(DisplayDlgHostingTest, HostCallsReachTheShownControlsOfTheirTypes)
{
    SetDisplay({{u"A"}, {u"B"}, {u"Button", 4, 0}});
    Initialize();
    SetValidity(u"B", false);
    // The model is passed as IUnknown; every shown control is told, while hidden B is not.
    m_dialog->OnLanguageIDChange(m_model.As<IUnknown>().Get());
    m_dialog->LockGUI();
    m_dialog->UnlockGUI();
    m_dialog->OnConnectionStatusChange(plat::CBstr(u"Bus").Get(), 1);
    const auto* a = Recording(Shown(u"A"));
    const auto* button = Recording(Shown(u"Button"));
    EXPECT_EQ(a->Recorder().Count("OnLanguageIDChange"), 1U) << "a shown control re-reads its texts";
    EXPECT_EQ(button->Recorder().Count("OnLanguageIDChange"), 1U) << "the button too";
    // LockGUI, UnlockGUI and the connection status reach only button controls; OnLanguageIDChange
    // reaches every shown control.
    EXPECT_EQ(a->Recorder().Count("LockGUI"), 0U) << "only buttons are locked";
    EXPECT_EQ(button->Recorder().Count("LockGUI"), 1U) << "the button is locked";
    EXPECT_EQ(button->Recorder().Count("UnlockGUI"), 1U) << "and unlocked";
    EXPECT_EQ(a->Recorder().Count("OnConnectionStatusChange"), 0U) << "only buttons learn the connection";
    EXPECT_EQ(button->Recorder().Last("OnConnectionStatusChange")->Text(), "OnConnectionStatusChange(Bus, 1)")
        << "the button learns it";
    SetValidity(u"B", true);
    // Revived B has a new control that was never sent OnLanguageIDChange; it reads its texts when
    // made.
    EXPECT_EQ(Recording(Shown(u"B"))->Recorder().Count("OnLanguageIDChange"), 0U)
        << "a hidden control reads its texts when it is made again";
}

TEST_F(DisplayDlgHostingTest, AnErrorRaisedByAControlFailsOnlyThatCall)
{
    SetDisplay({{u"A"}, {u"B"}});
    Initialize();
    // The scripted handler throws from inside A's SetDisplayStyle so the record's guard can be
    // seen turning the exception into E_FAIL.
    Recording(Shown(u"A"))->Recorder().OnCall("SetDisplayStyle", [](const SRecordedCall&) {
        throw std::runtime_error("the control fails");
    });
    EXPECT_EQ(Shown(u"A")->SetDisplayStyle(3), E_FAIL) << "the guarded call";
    // The dialog's loop over controls still returns S_OK and reaches B, so one failing control
    // stops neither the call nor the controls after it.
    EXPECT_EQ(m_dialog->SetDisplayStyle(4), S_OK) << "the dialog goes on";
    EXPECT_EQ(Recording(Shown(u"B"))->Recorder().Last("SetDisplayStyle")->Text(), "SetDisplayStyle(4)")
        << "the next control still gets the style";
}

TEST_F(DisplayDlgHostingTest, TheProgressBarFollowsTheRows)
{
    SetDisplay({{u"A"}, {u"B"}, {u"C"}});
    const auto model = m_model.As<IUnknown>();
    const auto manager = m_manager.As<IUnknown>();
    // The command window's handle is passed, as an integer, as the progress argument, so the
    // progress messages arrive in its recorded message list.
    const LONG progress = static_cast<LONG>(reinterpret_cast<std::intptr_t>(m_cmdWindow->Window()));
    m_dialog->Initialize(plat::CBstr(kModule).Get(), plat::CBstr(kMenu).Get(), plat::CBstr(kDisplay).Get(),
                         model.Get(), manager.Get(), manager.Get(), nullptr, 0, progress, 0, 0);
    std::vector<std::string> messages;
    // Message numbers are shown relative to WM_USER (0x400), as "number:wParam:lParam".
    for (const SCommandMessage& message : m_cmdWindow->Messages())
        messages.push_back(std::to_string(message.message - 0x400) + ":" + std::to_string(message.wParam) + ":"
                           + std::to_string(message.lParam));
    // 196608 is 3 << 16, a range of 0 to 3 in the high word for three rows; then a step of 1, one
    // step per row, and the position 3.
    EXPECT_EQ(messages, (std::vector<std::string>{"1:0:196608", "4:1:0", "5:0:0", "5:0:0", "5:0:0", "2:3:0"}))
        << "range, step, a step per row, the position";
}

TEST_F(DisplayDlgHostingTest, ExtraValuesGoToTextRowsAndAreSentAgainWhenRevived)
{
    guimodel::CVariantRows rows = Rows({{u"Text", 7, 0}, {u"A"}});
    // Columns 8 and up of a text row are its extra values; the variable row's column 8 must be
    // dropped.
    rows[0][8] = plat::CVariant(u"Arial");
    rows[0][9] = plat::CVariant(INT{255});
    rows[1][8] = plat::CVariant(u"ignored");
    SetDisplayRows(std::move(rows));
    m_manager->AddVariable(u"Text", 50);
    Initialize();
    // Seven values are sent, the two given and five empty ones.
    const std::string sent = "SetExtraValues(bstr:Arial, i4:255, empty, empty, empty, empty, empty)";
    EXPECT_EQ(Recording(Shown(u"Text"))->Recorder().Last("SetExtraValues")->Text(), sent) << "a text row's values";
    EXPECT_EQ(Recording(Shown(u"A"))->Recorder().Count("SetExtraValues"), 0U) << "a variable row gets none";
    SetValidity(u"Text", false);
    SetValidity(u"Text", true);
    // The values are stored on the record and sent again to the new control after a false then
    // true validity.
    EXPECT_EQ(Recording(Shown(u"Text"))->Recorder().Last("SetExtraValues")->Text(), sent) << "kept for the revival";
}

TEST_F(DisplayDlgHostingTest, OnlyOneRecordOfANameIsHiddenSoThatNoneIsLost)
{
    SetDisplay({{u"B", 4, 0}, {u"B", 4, 0}});
    Initialize();
    // The first false hides the first B; the second finds B already hidden and leaves the other
    // record shown, since the hidden map holds only one record per name.
    SetValidity(u"B", false);
    SetValidity(u"B", false);
    EXPECT_EQ(SlotNames(), (std::vector<std::string>{"-", "B"})) << "the second record stays shown";
    SetValidity(u"B", true);
    EXPECT_EQ(SlotNames(), (std::vector<std::string>{"B", "B"})) << "the hidden one comes back";
    m_dialog->Disconnect();
    // Disconnect must detach the validity observers of both records, the shown and the hidden one.
    EXPECT_EQ(Attached(u"B", joinery::kObserveValidity), 0U) << "both records' observers let go";
}

} // namespace
