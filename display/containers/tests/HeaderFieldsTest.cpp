// The header's identity fields: which keys are asked in which order, what
// each field type makes of its control, and how the layout sizes, places
// and hides fields and logos by the header's width.
#include "display/containers/tests/HeaderTestSupport.h"

#include "platform/ui/Windowing.h"

#include <algorithm>
#include <string>
#include <vector>

using guimodel::EGuiModelOperation;

namespace {

// Builds the nine generic keys of a group in row-major order, from "V0H0" to "V2H2". Group 1, for
// example, gives "1:V0H0", "1:V0H1", "1:V0H2", "1:V1H0" and so on, which is the order in which the
// header is expected to ask them after the group's named keys.
std::vector<std::string> GenericKeys(LONG group)
{
    std::vector<std::string> keys;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            keys.push_back(std::to_string(group) + ":V" + std::to_string(row) + "H" + std::to_string(column));
    return keys;
}

// Concatenates the parts in the order they are given, so an expected key sequence can be written
// as blocks: first the logos, then the common names, then the generic keys.
std::vector<std::string> Joined(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (const std::vector<std::string>& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The call texts of a double from the first call named `first` on, up to `count` of them.
std::vector<std::string> CallsFrom(const CCallRecorder& recorder, const std::string& first, std::size_t count)
{
    std::vector<std::string> texts;
    bool started = false;
    for (const SRecordedCall& call : recorder.Calls()) {
        // Once the first call named `first` is seen, `started` stays true. Calls past `count` are
        // skipped but the loop still runs to the end. If no call has that name, the result is
        // empty.
        started = started || call.name == first;
        if (started && texts.size() < count)
            texts.push_back(call.Text());
    }
    return texts;
}

// The rectangle starts zeroed and is filled by GetWindowRect. The tests compare its edges with
// header-relative numbers such as 0 and 165.
RECT PlaceOf(HWND window)
{
    RECT place{};
    GetWindowRect(window, &place);
    return place;
}

// Adds a resize step to the shared header fixture, so a layout can be checked at several widths
// within one test.
class HeaderFieldsTest : public CHeaderTest {
protected:
    void Resize(LONG width)
    {
        // The height stays kHeight and the window is not repainted. UpdateLayout is then called
        // directly, so the layout is computed at the new width no matter how the move's size
        // message is handled.
        MoveWindow(m_window, 0, 0, width, kHeight, FALSE);
        m_header->UpdateLayout();
    }
};

TEST_F(HeaderFieldsTest, TheKeysAreAskedInTheirOrderByStatus)
{
    struct SCase {
        const char* name;
        LONG status;
        std::vector<std::string> keys;
    };
    // These named common keys come after the two logo keys and before the nine generic keys of
    // group 0, whatever the status.
    const std::vector<std::string> common = {"0:DEVICENAME", "0:DEVICETYPE", "0:DEVICETAG1", "0:DEVICETAG2"};
    // Status 1 asks the online group (1) and status 0 asks the offline group (2). Each asks its
    // own left logo, its own named keys and its own generic keys. Only the online case asks
    // DEVICESTATUS, and only the offline case asks the saved date and time.
    const SCase cases[] = {
        {"online",
         1,
         Joined({{"0:LEFT", "1:LEFT"}, common, GenericKeys(0),
                 {"1:DEVICEMEASUREDVALUE1", "1:DEVICEMEASUREDVALUE2", "1:DEVICESTATUS"}, GenericKeys(1)})},
        {"offline: saved date and time, no status",
         0,
         Joined({{"0:LEFT", "2:LEFT"}, common, GenericKeys(0), {"2:DEVICESAVEDDATE", "2:DEVICESAVEDTIME"},
                 GenericKeys(2)})},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // TearDown and SetUp are rerun for each case, so the asked keys and the header do not
        // carry over from the previous case.
        TearDown();
        SetUp();
        // No key is answered at all, yet Initialize is still expected to return S_OK.
        EXPECT_EQ(Initialize({.status = c.status}), S_OK) << "nothing answered is no failure";
        EXPECT_EQ(AskedKeys(), c.keys) << "keys";
    }
}

TEST_F(HeaderFieldsTest, TheDeviceNameAloneIsOneFieldAndThreeRowsHigh)
{
    Answer(CGuiHeaderBase::kCommonGroup, u"DEVICENAME", u"NAME");
    ASSERT_EQ(Initialize(), S_OK);
    ASSERT_NE(Recording(0, 0), nullptr) << "the name field";
    // Counts every in-use position of the 3 by 3 grid, which shows that the unanswered keys leave
    // their places unused.
    int inUse = 0;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            inUse += m_header->Field(row, column).inUse ? 1 : 0;
    EXPECT_EQ(inUse, 1) << "one field";
    EXPECT_EQ(m_header->WindowList(), std::vector<HWND>{m_header->Field(0, 0).window}) << "its window is listed";
    EXPECT_EQ(GetParent(m_header->Field(0, 0).window), m_window) << "a child of the header";
    // The expected binding of a value field, starting at SetType. Initialize gets the variable,
    // its label and the model and manager objects, with status 0. SetStatus follows with i4:0, and
    // the size notification is switched on last.
    const std::vector<std::string> bound = {
        "SetType(3, 9, 2)",
        "SetPresentationName(Header)",
        "SetFunctionID(7)",
        "Initialize(NAME, Label of NAME, , 0, , , " + ObjectArg(static_cast<IGuiModel*>(m_model.Get())) + ", " +
            ObjectArg(static_cast<ISDKManager*>(m_manager.Get())) + ", " +
            ObjectArg(static_cast<ISDKDDProcessing*>(m_manager.Get())) + ", 1)",
        "SetStatus(i4:0)",
        "EnableSizeNotification(1)",
    };
    EXPECT_EQ(CallsFrom(Recording(0, 0)->Recorder(), "SetType", bound.size()), bound) << "the binding";

    // Only (0,0) has sizes, with a height of 19. The needed height is still 3 × 19 = 57, because
    // the header is sized for all three rows and not only the rows in use.
    Recording(0, 0)->SetLayoutSizes({.label = 50, .control = 80, .unit = 0, .height = 19});
    m_header->UpdateLayout();
    LONG needed = 0;
    m_header->GetNeededHeight(&needed);
    EXPECT_EQ(needed, 57) << "three times the field's height";
}

TEST_F(HeaderFieldsTest, TheFirstAnsweredKeyOfAPositionWins)
{
    // DEVICENAME is not answered, so the generic key V0H0 of the common group fills row 0, column
    // 0.
    Answer(CGuiHeaderBase::kCommonGroup, u"V0H0", u"GENERIC");
    // DEVICETYPE is the named key for row 1, column 0. It is answered before V1H0 is reached, so
    // the later answer "LATE" is never asked for.
    Answer(CGuiHeaderBase::kCommonGroup, u"DEVICETYPE", u"TYPE");
    Answer(CGuiHeaderBase::kCommonGroup, u"V1H0", u"LATE");
    // In the offline group the saved date takes row 0, column 2, and V0H2 of that group is then
    // skipped.
    Answer(CGuiHeaderBase::kOfflineGroup, u"DEVICESAVEDDATE", u"DATE");
    Answer(CGuiHeaderBase::kOfflineGroup, u"V0H2", u"LATE");
    ASSERT_EQ(Initialize({.status = 0}), S_OK);
    // Argument 0 of the last Initialize is the variable and argument 9 is the status. The lambda
    // reports "none" when the control was never initialized.
    const auto variableOf = [this](int row, int column) {
        const SRecordedCall* call = Recording(row, column)->Recorder().Last("Initialize");
        return call ? call->arguments[0] + " status " + call->arguments[9] : std::string("none");
    };
    EXPECT_EQ(variableOf(0, 0), "GENERIC status 0") << "V0H0 fills row 0, column 0";
    EXPECT_EQ(variableOf(1, 0), "TYPE status 0") << "the named key before the generic one";
    EXPECT_EQ(variableOf(0, 2), "DATE status 0") << "the saved date with status 0";
    const std::vector<std::string> keys = AskedKeys();
    // Counting the asked keys shows that the generic key is left out entirely once its position is
    // taken, rather than being asked and ignored.
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "0:V1H0"), 0) << "a used position is not asked";
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "2:V0H2"), 0) << "nor in the offline group";
}

TEST_F(HeaderFieldsTest, EachFieldTypeSetsUpItsControl)
{
    struct SCase {
        const char* name;
        std::u16string key;
        LONG fieldType;
        int row;
        int column;
        std::vector<std::string> calls;
    };
    // These calls are matched by name only, so the long Initialize arguments and SetStatus(i4:0)
    // need not be spelled out in each case.
    const std::vector<std::string> binding = {"SetPresentationName", "SetFunctionID", "Initialize", "SetStatus"};
    // Field type 0 is stored as 1 everywhere except row 2, column 0, where it is stored as 2 and
    // set up as the status. Type 3 gets SetType(3, 9, 13) and the status calls but no first
    // SetStateIconMode. Type 7 is created and shown, but gets no SetType or binding.
    const SCase cases[] = {
        {"default elsewhere: a value", u"DEVICETAG1", 0, 0, 1,
         Joined({{"SetType(3, 9, 2)"}, binding, {"EnableSizeNotification(1)"}})},
        {"default at row 2, column 0: the status", u"DEVICESTATUS", 0, 2, 0,
         Joined({{"SetStateIconMode(1)", "SetType(3, 9, 12)"}, binding,
                 {"SetStateIconMode(1)", "SetStatus(i4:13)", "EnableSizeNotification(1)"}})},
        {"handling elsewhere: no first icon mode", u"DEVICETAG2", 3, 1, 1,
         Joined({{"SetType(3, 9, 13)"}, binding,
                 {"SetStateIconMode(1)", "SetStatus(i4:13)", "EnableSizeNotification(1)"}})},
        {"type 7: made, not bound", u"DEVICENAME", 7, 0, 0, {"EnableSizeNotification(1)"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // The same key is answered in both the online and the common group, so it is found
        // whichever group the header asks it in. DEVICESTATUS is asked in the online group and the
        // other keys in the common group.
        Answer(CGuiHeaderBase::kOnlineGroup, c.key, u"VAR", c.fieldType);
        Answer(CGuiHeaderBase::kCommonGroup, c.key, u"VAR", c.fieldType);
        ASSERT_EQ(Initialize(), S_OK);
        const SHeaderField& field = m_header->Field(c.row, c.column);
        ASSERT_TRUE(field.inUse) << "in use";
        // Type 0 is expected to be stored as 2 at row 2 and as 1 elsewhere. Any other type is
        // stored as it was answered.
        EXPECT_EQ(field.fieldType, c.fieldType == 0 ? (c.row == 2 ? 2 : 1) : c.fieldType) << "stored type";
        std::vector<std::string> calls;
        for (const SRecordedCall& call : Recording(c.row, c.column)->Recorder().Calls()) {
            // Collection stops at the first layout call, so only the creation and binding sequence
            // is compared, not the calls made by UpdateLayout.
            if (call.name == "GetLayoutWidths" || call.name == "SetLayout")
                break;
            // SetStatus is reduced to its name only when its argument is i4:0. SetStatus(i4:13)
            // stays in full text, so the status value of the status and handling cases is checked.
            const bool named = call.name == "SetPresentationName" || call.name == "SetFunctionID" ||
                               call.name == "Initialize" || (call.name == "SetStatus" && call.arguments[0] == "i4:0");
            calls.push_back(named ? call.name : call.Text());
        }
        EXPECT_EQ(calls, c.calls) << "calls";
        EXPECT_TRUE(IsWindowVisible(field.window)) << "the window shows";
    }
}

TEST_F(HeaderFieldsTest, AModuleFieldPassesTheModuleFieldsValuesOn)
{
    // The variable given here is "IGNORED". The module field answer below supplies the variable
    // and texts that the field is actually bound with.
    Answer(CGuiHeaderBase::kCommonGroup, u"DEVICENAME", u"IGNORED", CGuiHeaderBase::kModuleField);
    AnswerModule(CGuiHeaderBase::kCommonGroup, u"DEVICENAME", u"MODVAR", u"Mod text", 11, 22);
    // Item information is given for MODVAR, the variable from the module field answer, and not for
    // the answered "IGNORED".
    m_model->SetItemInformation(u"MODVAR", {5, 0});
    // DEVICETYPE is also answered as a module field, but it gets no module field answer. Its
    // position, row 1, column 0, is checked at the end of the test.
    Answer(CGuiHeaderBase::kCommonGroup, u"DEVICETYPE", u"UNANSWERED", CGuiHeaderBase::kModuleField);
    ASSERT_EQ(Initialize(), S_OK);

    ASSERT_TRUE(m_header->Field(0, 0).inUse) << "the module field";
    // The set-up runs before the usual binding. The header is passed as the display dialog, then
    // the two numbers go into SetExtraValues with 22 in the fourth slot and 11 in the fifth, and
    // SetFunctionID is called twice.
    const std::vector<std::string> expected = {
        "SetDisplayDlg(" + ObjectArg(static_cast<IBaseDisplayDlg*>(m_header.Get())) + ")",
        "SetExtraValues(empty, empty, empty, i4:22, i4:11, empty, empty)",
        "SetFunctionID(7)",
        "SetType(3, 5, 15)",
        "SetPresentationName(Header)",
        "SetFunctionID(7)",
    };
    EXPECT_EQ(CallsFrom(Recording(0, 0)->Recorder(), "SetDisplayDlg", expected.size()), expected) << "set-up";
    const SRecordedCall* bound = Recording(0, 0)->Recorder().Last("Initialize");
    ASSERT_NE(bound, nullptr) << "bound";
    // Only the first six Initialize arguments are compared: the module field's variable and text,
    // "third", 0 and two empty strings.
    EXPECT_EQ((std::vector<std::string>(bound->arguments.begin(), bound->arguments.begin() + 6)),
              (std::vector<std::string>{"MODVAR", "Mod text", "third", "0", "", ""}))
        << "the module field's texts";
    EXPECT_EQ(Recording(0, 0)->Recorder().Count("EnableObservers"), 0u) << "a module field is not enabled";

    // With no module field answer, the field is not used, yet its window is kept. This is why
    // WindowList counts two windows for one field in use.
    const SHeaderField& unanswered = m_header->Field(1, 0);
    EXPECT_FALSE(unanswered.inUse) << "no module field answer: not in use";
    EXPECT_NE(unanswered.window, nullptr) << "its window stays";
    EXPECT_EQ(m_header->WindowList().size(), 2u) << "both windows are listed";
}

TEST_F(HeaderFieldsTest, AFailingModelCallStopsTheCreationAndAFailingBindingLeavesThePlaceFree)
{
    Answer(CGuiHeaderBase::kCommonGroup, u"DEVICENAME", u"NAME");
    Answer(CGuiHeaderBase::kCommonGroup, u"DEVICETYPE", u"TYPE");
    Answer(CGuiHeaderBase::kCommonGroup, u"DEVICETAG2", u"TAG2");
    // Only the item query for "TYPE" fails. The other answered variables still get S_OK.
    m_model->Recorder().OnCall("GetItemInformation", [this](const SRecordedCall& call) {
        m_model->AnswerWith(EGuiModelOperation::ItemInformation, call.arguments[0] == "TYPE" ? E_FAIL : S_OK);
    });
    // The header field query fails for the key V0H1, and that failure ends the creation of the
    // fields.
    m_model->Recorder().OnCall("GetHeaderField", [this](const SRecordedCall& call) {
        if (call.arguments[1] == "V0H1")
            m_model->AnswerWith(EGuiModelOperation::HeaderField, E_FAIL);
    });
    // The header is put online first. Initialize runs with status 0, so the IsOnline check shows
    // whether it reached SetOffline.
    m_header->SetOnline();
    EXPECT_EQ(Initialize({.status = 0}), S_FALSE) << "stopped by the failing query";
    EXPECT_TRUE(m_header->IsOnline()) << "no SetOffline after S_FALSE";
    // The fields made before the failing query stay in use, so a stopped creation keeps its
    // partial result.
    EXPECT_TRUE(m_header->Field(0, 0).inUse) << "the field made before stays";
    EXPECT_FALSE(m_header->Field(1, 0).inUse) << "a failing item query leaves the place free";
    EXPECT_TRUE(m_header->Field(1, 1).inUse) << "and the next key is still tried";
    // V0H1 is the last key asked, so no key after the failing query is tried.
    EXPECT_EQ(AskedKeys().back(), "0:V0H1") << "no key after the failure";
}

TEST_F(HeaderFieldsTest, TheStatusFieldAloneSpansItsRow)
{
    struct SCase {
        const char* name;
        bool second;
        bool rowSpan;
    };
    // Each case starts with a fresh header. The status field spans its row only while no other
    // field shares row 2.
    for (const SCase& c : {SCase{"alone", false, true}, SCase{"with a second field", true, false}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Answer(CGuiHeaderBase::kCommonGroup, u"DEVICENAME", u"NAME");
        Answer(CGuiHeaderBase::kOnlineGroup, u"DEVICESTATUS", u"STATUS");
        if (c.second)
            Answer(CGuiHeaderBase::kOnlineGroup, u"V2H1", u"OTHER");
        ASSERT_EQ(Initialize(), S_OK);
        EXPECT_EQ(m_header->Field(2, 0).rowSpan, c.rowSpan) << "row span";
        Recording(0, 0)->SetLayoutSizes({.label = 50, .control = 80, .unit = 0, .height = 20});
        Recording(2, 0)->SetLayoutSizes({.label = 30, .control = 200, .unit = 0, .height = 20});
        if (c.second)
            Recording(2, 1)->SetLayoutSizes({.label = 30, .control = 40, .unit = 0, .height = 20});
        // The status field's calls are cleared, so Last("SetLayout") sees only the call from this
        // layout pass.
        Recording(2, 0)->Recorder().ClearCalls();
        m_header->UpdateLayout();
        // The status field's label holds its icon: 30 + 21 against 50.
        const LONG labelColumn = 51;
        // A status field that spans its row does not widen column 0's control part, so the name
        // keeps 80. With a second field in row 2, the status's 200 widens column 0 for every row.
        const LONG controlColumn = c.rowSpan ? 80 : 200;
        EXPECT_EQ(PlaceOf(m_header->Field(0, 0).window).right, labelColumn + 5 + controlColumn) << "name width";
        // The status field ends at 51 + 5 + 200 = 256 in both cases.
        EXPECT_EQ(PlaceOf(m_header->Field(2, 0).window).right, labelColumn + 5 + 200) << "status width";
        // The status field's own SetLayout gets its own label width, 30, not the 51 label column
        // that it is placed in.
        EXPECT_EQ(Recording(2, 0)->Recorder().Last("SetLayout")->Text(), "SetLayout(30, 200, 0)")
            << "the status field's own width";
    }
}

TEST_F(HeaderFieldsTest, TheLayoutSizesColumnsAndHidesWhatDoesNotFit)
{
    Answer(CGuiHeaderBase::kCommonGroup, u"DEVICENAME", u"NAME");
    Answer(CGuiHeaderBase::kCommonGroup, u"DEVICETYPE", u"TYPE");
    Answer(CGuiHeaderBase::kCommonGroup, u"DEVICETAG1", u"TAG1");
    ASSERT_EQ(Initialize(), S_OK);
    Recording(0, 0)->SetLayoutSizes({.label = 50, .control = 80, .unit = 0, .height = 20});
    Recording(1, 0)->SetLayoutSizes({.label = 60, .control = 70, .unit = 20, .height = 18});
    Recording(0, 1)->SetLayoutSizes({.label = 40, .control = 100, .unit = 0, .height = 20});
    m_header->UpdateLayout();

    // Column 0's label is max(50, 60) = 60. Its control part is max(80, 70 + 5 + 20) = 95, because
    // a unit takes a 5 gap plus its own width. The name field has unit 0, so it gets the full 95
    // with no gap.
    EXPECT_EQ(Recording(0, 0)->Recorder().Last("SetLayout")->Text(), "SetLayout(60, 95, 0)")
        << "unit 0 adds no 5";
    // Here 95 − 5 − 20 = 70 is left for the control, beside the unit of 20.
    EXPECT_EQ(Recording(1, 0)->Recorder().Last("SetLayout")->Text(), "SetLayout(60, 70, 20)")
        << "the unit and its gap come off the control width";
    EXPECT_EQ(Recording(0, 1)->Recorder().Last("SetLayout")->Text(), "SetLayout(40, 100, 0)") << "column 1";
    const RECT type = PlaceOf(m_header->Field(1, 0).window);
    EXPECT_EQ(type.left, 0) << "column 0 at the left edge";
    // The row height is 20, the largest field height, although this field asked for 18.
    EXPECT_EQ(type.top, 20) << "row 1 one row height down";
    EXPECT_EQ(type.right, 160) << "label 60 + 5 + control 95";
    EXPECT_EQ(type.bottom - type.top, 20) << "every field the row height";
    const RECT tag = PlaceOf(m_header->Field(0, 1).window);
    // Column 1 starts 5 after column 0's right edge at 160. Together with the 5 between label and
    // control, this gives 60 + 95 + 10 = 165.
    EXPECT_EQ(tag.left, 165) << "column 1 after 95 + 60 + 10";
    // The right edge is 165 + 40 + 5 + 100 = 310.
    EXPECT_EQ(tag.right, 310) << "label 40 + 5 + control 100";

    const RECT logo = PlaceOf(m_header->RightLogoWindow());
    // The right logo is on top by default, so it is placed against the right edge, 193 wide, above
    // the fields rather than taking a column.
    EXPECT_EQ(logo.left, kWidth - 193) << "the right logo on top at the right edge";
    EXPECT_EQ(logo.top, 0) << "at the top";
    EXPECT_TRUE(IsWindowVisible(m_header->RightLogoWindow())) << "it shows";

    // 400 less the logo on top leaves 207: column 1 ends at 310.
    Resize(400);
    EXPECT_TRUE(IsWindowVisible(m_header->Field(1, 0).window)) << "column 0 fits";
    EXPECT_FALSE(IsWindowVisible(m_header->Field(0, 1).window)) << "column 1 is hidden";
    EXPECT_EQ(PlaceOf(m_header->RightLogoWindow()).left, 400 - 193) << "the logo follows the edge";
    EXPECT_TRUE(IsWindowVisible(m_header->RightLogoWindow())) << "and stays visible";

    m_model->Recorder().ClearCalls();
    // From now on, every SetLayout of the name field returns E_FAIL. Field (1,0) is cleared so
    // that only calls from the resize below are counted.
    Recording(0, 0)->Recorder().AnswerAlways("SetLayout", static_cast<std::int32_t>(E_FAIL));
    Recording(1, 0)->Recorder().ClearCalls();
    Resize(kWidth);
    // Field (1,0) comes after (0,0) in column 0, and it gets no SetLayout, so the sizing pass ends
    // at the first refusal.
    EXPECT_EQ(Recording(1, 0)->Recorder().Count("SetLayout"), 0u) << "a refused layout stops the sizing";
    // Column 1 is visible again at full width, so the placing and hiding of fields runs even after
    // the sizing stopped.
    EXPECT_TRUE(IsWindowVisible(m_header->Field(0, 1).window)) << "placing still runs";
}

TEST_F(HeaderFieldsTest, ALeftLogoNotOnTopGivesWayToTheFieldsFirst)
{
    // A 64 × 64 bitmap is answered as the left logo of the common group.
    AnswerLeft(CGuiHeaderBase::kCommonGroup, u"LOGO", WriteBmp("left.bmp", 64, 64));
    Answer(CGuiHeaderBase::kCommonGroup, u"DEVICENAME", u"NAME");
    Answer(CGuiHeaderBase::kCommonGroup, u"DEVICETAG1", u"TAG1");
    // Neither logo is on top, so both share the header's width with the field columns.
    ASSERT_EQ(Initialize({.leftLogoOnTop = 0, .rightLogoOnTop = 0}), S_OK);
    // These sizes give column 0 a width of 60 + 5 + 95 = 160 and column 1 a width of 40 + 5 + 100
    // = 145.
    Recording(0, 0)->SetLayoutSizes({.label = 60, .control = 95, .unit = 0, .height = 20});
    Recording(0, 1)->SetLayoutSizes({.label = 40, .control = 100, .unit = 0, .height = 20});
    // The columns need 165 + 150; the logo 64 before them.
    struct SCase {
        const char* name;
        LONG width;
        bool leftLogo;
        LONG firstColumn;
        bool secondColumn;
        bool rightLogo;
    };
    // The cases run on one header, narrowing step by step. With the left logo, the first column
    // starts at 64 + 5 = 69 and the fields end at 384. This fits 420, but at 360 the left logo is
    // hidden and the columns move to 0. At 300, the 315 that the columns need no longer fits, so
    // the second column is hidden too.
    const SCase cases[] = {
        {"room for everything", 700, true, 69, true, true},
        {"no room for the right logo", 420, true, 69, true, false},
        {"the left logo goes first", 360, false, 0, true, false},
        {"then the fields", 300, false, 0, false, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        Resize(c.width);
        ASSERT_NE(m_header->LeftLogoWindow(), nullptr) << "a left logo";
        EXPECT_EQ(IsWindowVisible(m_header->LeftLogoWindow()) != FALSE, c.leftLogo) << "left logo";
        EXPECT_EQ(PlaceOf(m_header->Field(0, 0).window).left, c.firstColumn) << "first column";
        EXPECT_EQ(IsWindowVisible(m_header->Field(0, 1).window) != FALSE, c.secondColumn) << "second column";
        EXPECT_EQ(IsWindowVisible(m_header->RightLogoWindow()) != FALSE, c.rightLogo) << "right logo";
    }
}

TEST_F(HeaderFieldsTest, DestroyingFieldsDisconnectsTheirControls)
{
    Answer(CGuiHeaderBase::kCommonGroup, u"DEVICENAME", u"NAME");
    Answer(CGuiHeaderBase::kCommonGroup, u"DEVICETYPE", u"TYPE");
    ASSERT_EQ(Initialize(), S_OK);
    // A reference to the double is kept so its calls can still be read after the header lets go of
    // its control.
    const plat::CComPtr<CRecordingModuleCtrl> name(Recording(0, 0));
    HWND window = m_header->Field(0, 0).window;
    // Disconnect is expected to destroy the field's window, clear the window and control of the
    // field, and leave its stored type unchanged.
    EXPECT_EQ(m_header->Disconnect(1), S_OK);
    EXPECT_EQ(name->Recorder().Count("Disconnect"), 1u) << "disconnected";
    EXPECT_FALSE(IsWindow(window)) << "its window is destroyed";
    EXPECT_EQ(m_header->Field(0, 0).window, nullptr) << "and forgotten";
    EXPECT_EQ(m_header->Field(0, 0).control.Get(), nullptr) << "the control is let go";
    EXPECT_EQ(m_header->Field(0, 0).fieldType, 1) << "the type stays";
}

// Only the static display class is available to the header, so a module field's control class
// cannot be created.
class HeaderWithoutModuleCtrlTest : public HeaderFieldsTest {
protected:
    std::vector<plat::SClassEntry> FieldClasses() const override
    {
        return {CRecordingModuleCtrl::ClassEntry(CGuiHeaderBase::kStaticDisplayClass)};
    }
};

TEST_F(HeaderWithoutModuleCtrlTest, AClassThatCannotBeMadeLeavesThePositionFree)
{
    // The module field cannot be made. Its position is left free, and the generic V0H0 answer
    // fills it with a static display of type 1.
    Answer(CGuiHeaderBase::kCommonGroup, u"DEVICENAME", u"MODULE", CGuiHeaderBase::kModuleField);
    Answer(CGuiHeaderBase::kCommonGroup, u"V0H0", u"GENERIC");
    ASSERT_EQ(Initialize(), S_OK);
    const SHeaderField& field = m_header->Field(0, 0);
    EXPECT_TRUE(field.inUse) << "filled by the generic key";
    EXPECT_EQ(field.fieldType, 1) << "a static display";
    // The failed module control leaves no window behind, so only the static display's window is
    // listed.
    EXPECT_EQ(m_header->WindowList().size(), 1u) << "only the made window is listed";
}

} // namespace
