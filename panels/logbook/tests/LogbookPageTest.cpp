// The logbook page over the Context of the sample device with its logbook,
// online through the simulated DP-V1 device: its controls and interface
// tables, the logbook read on RefreshView and by Refresh, the buttons'
// methods, the edge cases of the values it takes, the documentation
// fragment, the layout with its list-view messages, on virtual time.
#include "panels/logbook/Logbook.h"

#include "core/processing/DeviceLibraryFolders.h"
#include "devices/demo/testsupport/OnlineContext.h"
#include "devices/demo/testsupport/SampleLogbook.h"
#include "devices/simulator/SimulatedCommunication.h"
#include "platform/com/Bstr.h"
#include "platform/com/ClassTable.h"
#include "platform/loop/LoopVirtualClock.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/commctrl/CommonControls.h"
#include "platform/ui/host/CommandButton.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/host/Label.h"
#include "platform/ui/host/ListViewFace.h"
#include "platform/ui/host/PictureBox.h"
#include "platform/ui/host/TimerControl.h"
#include "platform/ui/host/TopLevelSite.h"
#include "testsupport/platform/ComTest.h"
#include "testsupport/platform/ScopedEnvironmentVariable.h"
#include "testsupport/platform/TestRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Row = std::vector<std::u16string>;

// Casts each UTF-16 unit to a char, so only ASCII text comes through intact. That suffices for the
// ASCII control names used in failure messages.
std::string Ansi(const std::u16string& text)
{
    return std::string(text.begin(), text.end());
}

// The LVM_SETEXTENDEDLISTVIEWSTYLE and LVM_SETCOLUMNWIDTH messages a list view window receives.
struct SListMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    friend bool operator==(const SListMessage&, const SListMessage&) = default;
};
// Filled by RecordingListProc in arrival order. A test clears it before subclassing the list.
std::vector<SListMessage> g_listMessages;
// The list view's procedure from before subclassing. Every message is passed on to it, and it is
// put back afterwards.
WNDPROC g_listProc = nullptr;

LRESULT RecordingListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Only the two message kinds the layout test compares are recorded. Every message, recorded or
    // not, still reaches the list view's own procedure.
    if (message == LVM_SETEXTENDEDLISTVIEWSTYLE || message == LVM_SETCOLUMNWIDTH)
        g_listMessages.push_back({message, wParam, lParam});
    return CallWindowProcW(g_listProc, hwnd, message, wParam, lParam);
}

// Each test runs with the page's class registered in process, a top-level site holding a picture
// box to add the page to, a virtual clock in place of real time, and a simulated device. A context
// is made only by tests that call StartContext or StartPage.
class LogbookPageTest : public CComTest {
protected:
    void SetUp() override
    {
        CComTest::SetUp();
        // The cookie is kept so that TearDown can revoke exactly this registration.
        m_cookie = plat::CClassTable::RegisterInProcess(ctrlLogbook::ClassEntry());
        plat::CPictureBox::RegisterKind();
        ASSERT_EQ(m_site.Create(plat::CPictureBox::kKind, 7500, 7500), S_OK);
        m_site.Show();
    }

    void TearDown() override
    {
        // The site, and the page in it, go first. The context is disconnected only if the test
        // made one, and the class is revoked last, the reverse of the order in which they were set
        // up.
        m_site.Destroy();
        if (m_context) {
            EXPECT_EQ(m_context->Disconnect(), S_OK);
        }
        m_context.Reset();
        plat::CClassTable::RevokeInProcess(m_cookie);
        CComTest::TearDown();
    }

    // The Context of `library`, online through the simulated device.
    void StartContext(const char16_t* library = u"demo_logbook")
    {
        m_context = plat::CreateComObject<CContext>();
        // Each step is asserted, so a library that fails to load stops the test before any page is
        // made.
        ASSERT_EQ(m_context->Init(plat::CBstr(library).Get()), S_OK);
        ASSERT_EQ(m_context->InitProcessingModel(), S_OK);
        PutContextOnline(*m_context, m_device.Get());
    }

    // The page in the site's picture box at `width` × `height` twips.
    ctrlLogbook& AddPage(double width = 6000, double height = 6000)
    {
        auto* container = dynamic_cast<plat::CPictureBox*>(m_site.Control());
        EXPECT_EQ(container->Controls().Add(ctrlLogbook::kProgId, u"page", nullptr, &m_page), S_OK);
        // The size is in twips, the unit of MinimumWidth and of the layout test's expected
        // positions.
        m_page->Move(0, 0, width, height);
        m_page->SetVisible(true);
        // The extender's control is the page object itself, which the tests reach as ctrlLogbook.
        return *dynamic_cast<ctrlLogbook*>(m_page->Control());
    }

    // The page bound to the context of the sample logbook.
    ctrlLogbook& StartPage(const char16_t* library = u"demo_logbook")
    {
        StartContext(library);
        ctrlLogbook& page = AddPage();
        // Binds the page to the context. The interface test shows this sets the header caption and
        // exchanges nothing with the device.
        EXPECT_EQ(page.Initialize(m_context.Get()), S_OK) << "Initialize";
        return page;
    }

    // The simulated device's data. The Put helpers fill it before a read, and the tests inspect it
    // after commands.
    CDeviceImage& Image() { return m_device->Device().Image(); }

    // Looks a control up by name and dereferences the result, so the name must be one the page
    // has.
    static plat::CExtender& Control(ctrlLogbook& page, const char16_t* name) { return *page.Controls().Item(name); }

    static std::u16string Caption(ctrlLogbook& page, const char16_t* name)
    {
        return dynamic_cast<plat::CLabel*>(Control(page, name).Control())->Caption();
    }

    static plat::CListViewFace& List(ctrlLogbook& page)
    {
        return *dynamic_cast<plat::CListViewFace*>(Control(page, ctrlLogbook::kEventList).Control());
    }

    // Returns each row as its five column texts, in list order, for comparison with whole expected
    // tables.
    static std::vector<Row> Rows(ctrlLogbook& page)
    {
        std::vector<Row> rows;
        plat::CListViewRows& list = List(page).Rows();
        for (int row = 0; row < list.Count(); ++row) {
            rows.emplace_back();
            for (int column = 0; column < 5; ++column)
                rows.back().push_back(list.Text(row, column));
        }
        return rows;
    }

    static void Click(ctrlLogbook& page, const char16_t* button)
    {
        // Setting the value runs the button's handler before returning, so the tests check its
        // effects straight after the call.
        dynamic_cast<plat::CCommandButton*>(Control(page, button).Control())->SetValue(true);
    }

    // True only when all five buttons are enabled. The tests use it to check that each handler
    // enables them again when it ends.
    static bool ButtonsEnabled(ctrlLogbook& page)
    {
        for (const char16_t* button : {ctrlLogbook::kRefreshButton, ctrlLogbook::kStartButton, ctrlLogbook::kStopButton,
                                       ctrlLogbook::kResumeButton, ctrlLogbook::kResetButton})
            if (!Control(page, button).Enabled())
                return false;
        return true;
    }

    // How often the device was asked for the logbook's header.
    std::size_t HeaderReads() const
    {
        std::size_t reads = 0;
        for (const auto& exchange : m_device->Device().Exchanges())
            reads += exchange.index == demo::kLogbookHeaderIndex;
        return reads;
    }

    CTestRegistry m_registry;
    // The page's timers run on m_clock, which the tests advance by hand. m_clockScope is declared
    // after m_clock, so it is built after it and destroyed before it.
    plat::CLoopVirtualClock m_clock{1000};
    plat::CScopedClock m_clockScope{m_clock};
    CScopedEnvironmentVariable m_folders{kDeviceLibraryPathVariable, LOGBOOK_DEVICE_FOLDERS};
    DWORD m_cookie = 0;
    plat::CTopLevelSite m_site;
    // A fresh simulated device for each test. AReadStopsSilentlyAtItsFirstFailure replaces it for
    // each of its cases.
    plat::CComPtr<CSimulatedCommunication> m_device = plat::CreateComObject<CSimulatedCommunication>();
    plat::CComPtr<CContext> m_context;
    // Set by AddPage and null until then.
    plat::CExtender* m_page = nullptr;
};

TEST_F(LogbookPageTest, ThePageHasItsControlsCaptionsColumnsAndTabOrder)
{
    ctrlLogbook& page = AddPage();
    // The page alone is enough here; no context is made.
    EXPECT_EQ(page.MinimumWidth(), 4815) << "MinimumWidth";
    const struct {
        const char16_t* name;
        const char16_t* caption;
    } buttons[] = {{ctrlLogbook::kStartButton, u"&Start"},
                   {ctrlLogbook::kStopButton, u"S&top"},
                   {ctrlLogbook::kResumeButton, u"&Resume"},
                   {ctrlLogbook::kResetButton, u"R&eset"},
                   {ctrlLogbook::kRefreshButton, u"Re&fresh"}};
    for (const auto& button : buttons)
        EXPECT_EQ(dynamic_cast<plat::CCommandButton*>(Control(page, button.name).Control())->Caption(), button.caption)
            << Ansi(button.name);
    EXPECT_EQ(Caption(page, ctrlLogbook::kLogbookLabel), u"Logbook") << "lblLogbook";
    EXPECT_EQ(Caption(page, ctrlLogbook::kTurnNumberLabel), u"Turn Number:") << "lblTurnNumber";
    EXPECT_EQ(Caption(page, ctrlLogbook::kTurnNumberValue), u"1") << "lblTurnNumberVal";
    EXPECT_EQ(Caption(page, ctrlLogbook::kEntriesLabel), u"Entries, latest entries on top") << "lblEntriesNumber";
    const plat::CFontSpec& font =
        dynamic_cast<plat::CLabel*>(Control(page, ctrlLogbook::kLogbookLabel).Control())->Font();
    EXPECT_EQ(font.face, u"Arial") << "header font";
    EXPECT_FLOAT_EQ(font.pointSize, 9.75f) << "header font size";
    EXPECT_TRUE(font.Bold()) << "header font bold";

    // The column titles are read back from the list view's header: first its item count, then each
    // title through LVM_GETCOLUMNW into a 32-unit buffer.
    HWND list = List(page).ListWindow();
    const auto header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    ASSERT_EQ(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0), 5) << "five columns";
    const char16_t* columns[] = {u"Entry", u"Time", u"Status", u"Message ID", u"Message text"};
    for (int column = 0; column < 5; ++column) {
        char16_t text[32] = {};
        LVCOLUMNW description{};
        description.mask = LVCF_TEXT;
        description.pszText = text;
        description.cchTextMax = 32;
        SendMessageW(list, LVM_GETCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&description));
        EXPECT_EQ(std::u16string(text), columns[column]) << "column " << column;
    }

    const char16_t* order[] = {ctrlLogbook::kLogbookPane,  ctrlLogbook::kEventList,       ctrlLogbook::kHeaderPane,
                               ctrlLogbook::kLogbookLabel, ctrlLogbook::kTurnNumberLabel, ctrlLogbook::kTurnNumberValue,
                               ctrlLogbook::kEntriesLabel, ctrlLogbook::kRefreshButton,   ctrlLogbook::kButtonPane,
                               ctrlLogbook::kResetButton,  ctrlLogbook::kResumeButton,    ctrlLogbook::kStopButton,
                               ctrlLogbook::kStartButton};
    // Each control's tab index must lie below the next one's, so the array gives the whole tab
    // order.
    for (std::size_t at = 1; at < std::size(order); ++at)
        EXPECT_LT(Control(page, order[at - 1]).TabIndex(), Control(page, order[at]).TabIndex())
            << Ansi(order[at - 1]) << " before " << Ansi(order[at]);
    EXPECT_FALSE(dynamic_cast<plat::CTimerControl*>(Control(page, ctrlLogbook::kTimer).Control())->Enabled())
        << "the timer is off at rest";
}

TEST_F(LogbookPageTest, TheInterfaceTablesAnswerAsThePageServesThem)
{
    ctrlLogbook& page = StartPage();
    // Initialize alone puts the device's name into the header caption.
    EXPECT_EQ(Caption(page, ctrlLogbook::kLogbookLabel), u"Logbook:   PA Pressure Demo") << "Initialize";

    plat::CBstr title;
    ASSERT_EQ(page.get_Title(title.Out()), S_OK);
    EXPECT_EQ(title.Text(), u"") << "no title before a put";
    ASSERT_EQ(page.put_Title(plat::CBstr(u"Audit trail").Get()), S_OK);
    ASSERT_EQ(page.get_Title(title.Out()), S_OK);
    EXPECT_EQ(title.Text(), u"Logbook") << "any put stores Logbook";

    // ActionType reads 0 even after a put of gatDownload. The loop below calls three members of
    // one signature through member pointers. Each flag is set to True first, so a False shows the
    // member wrote it.
    enumGuiActions action = gatUpload;
    ASSERT_EQ(page.put_ActionType(gatDownload), S_OK);
    ASSERT_EQ(page.get_ActionType(&action), S_OK);
    EXPECT_EQ(action, 0) << "ActionType";
    VARIANT_BOOL flag = VARIANT_FALSE;
    ASSERT_EQ(page.get_IsOnline(&flag), S_OK);
    EXPECT_EQ(flag, VARIANT_TRUE) << "IsOnline";
    for (auto member : {&ctrlLogbook::QueryDisconnect, &ctrlLogbook::Disconnect, &ctrlLogbook::get_LockUpdate}) {
        flag = VARIANT_TRUE;
        ASSERT_EQ((page.*member)(&flag), S_OK);
        EXPECT_EQ(flag, VARIANT_FALSE) << "QueryDisconnect, Disconnect and LockUpdate answer False";
    }
    i_enumDDBuiltinResponses answer = i_BI_ABORT;
    EXPECT_EQ(page.ShowUserMessage(i_ddmIInformation, nullptr, nullptr, nullptr, nullptr, 0, &answer), S_OK);
    EXPECT_EQ(answer, i_BI_SUCCESS) << "ShowUserMessage";
    EXPECT_EQ(page.CollectRefreshData(nullptr), S_OK) << "CollectRefreshData adds nothing";

    plat::CComPtr<IDDPrint> print;
    ASSERT_EQ(page.QueryInterface(IDDPrint::kIid, print.OutVoid()), S_OK) << "IDDPrint";
    plat::CComPtr<IGUICtrl> control;
    EXPECT_EQ(page.QueryInterface(IGUICtrl::kIid, control.OutVoid()), S_OK) << "IGUICtrl";
    // The BSTR already holds a text, so a call that prints nothing can be recognized by that text
    // still being there afterwards.
    BSTR data = plat::AllocBstr(u"kept");
    VARIANT_BOOL printed = VARIANT_TRUE;
    ASSERT_EQ(print->GetDocumentation(10007, nullptr, &data, &printed), S_OK);
    EXPECT_EQ(printed, VARIANT_FALSE) << "10007 is no logbook print";
    EXPECT_EQ(plat::BstrView(data), u"kept") << "printData left alone";
    SysFreeString(data);
    // Neither the device image nor the exchange list shows any read so far.
    EXPECT_EQ(Image().Has(1, demo::kLogbookHeaderIndex), false) << "Initialize reads nothing";
    EXPECT_TRUE(m_device->Device().Exchanges().empty()) << "no exchange yet";
}

TEST_F(LogbookPageTest, RefreshViewReadsTheWholeLogbookOnce100MillisecondsLater)
{
    PutSampleLogbook(Image());
    ctrlLogbook& page = StartPage();

    VARIANT_BOOL answer = VARIANT_TRUE;
    ASSERT_EQ(page.RefreshView(&answer), S_OK);
    EXPECT_EQ(answer, VARIANT_FALSE) << "RefreshView answers False";
    // The first RefreshView comes at time 0 and the second at 50. At 99 nothing has been read, and
    // at 100 the rows are there. So the read falls due 100 ms after the first call, and the second
    // call does not push it back.
    m_clock.Advance(50);
    ASSERT_EQ(page.RefreshView(&answer), S_OK);
    m_clock.Advance(49);
    EXPECT_TRUE(Rows(page).empty()) << "nothing read before 100 ms";
    m_clock.Advance(1);
    const std::vector<Row> expected = {{u"1", u"2:05", u"ON", u"12", u"Parameter changed"},
                                       {u"2", u"1:59", u"OFF", u"7", u"Sensor fault"},
                                       {u"3", u"0:00", u"ON", u"1", u"Power up"}};
    EXPECT_EQ(Rows(page), expected) << "three rows in reading order";
    EXPECT_EQ(Caption(page, ctrlLogbook::kEntriesLabel), u"3 Entries, latest entries on top");
    EXPECT_EQ(Caption(page, ctrlLogbook::kTurnNumberValue), u"2");
    // Another 500 ms would leave room for a second timed read, but the header has been read only
    // once.
    m_clock.Advance(500);
    EXPECT_EQ(HeaderReads(), 1u) << "two refreshes within 100 ms read once";
    EXPECT_TRUE(ButtonsEnabled(page)) << "the buttons are enabled again";

    // Refresh reads without waiting on the clock. The list then holds three rows, not six, so it
    // was emptied before the new rows went in.
    Click(page, ctrlLogbook::kRefreshButton);
    EXPECT_EQ(HeaderReads(), 2u) << "Refresh reads at once";
    EXPECT_EQ(Rows(page).size(), 3u) << "the list holds the new read only";
}

TEST_F(LogbookPageTest, TheStateIsOffOnlyForZero)
{
    struct Case {
        const char* label;
        std::int16_t state;
        const char16_t* shown;
    };
    // Four entries that differ only in their state, all carrying the power-up message. Row n of
    // the list shows case n.
    const Case cases[] = {{"0", 0, u"OFF"}, {"1", 1, u"ON"}, {"-1", -1, u"ON"}, {"255", 255, u"ON"}};
    std::vector<SSampleLogbookEntry> entries;
    for (const Case& c : cases)
        entries.push_back({0, 0, 0, 0, c.state, demo::kLogbookPowerUpMessage});
    PutSampleLogbook(Image());
    // The header is overwritten with these entries' count, 4, and turn number 1, so the read takes
    // exactly the four entries.
    PutSampleLogbookHeader(Image(), static_cast<std::int32_t>(entries.size()), 1);
    PutSampleLogbookEntries(Image(), entries);
    ctrlLogbook& page = StartPage();
    Click(page, ctrlLogbook::kRefreshButton);
    const std::vector<Row> rows = Rows(page);
    ASSERT_EQ(rows.size(), std::size(cases));
    for (std::size_t at = 0; at < rows.size(); ++at)
        EXPECT_EQ(rows[at][2], cases[at].shown) << "state " << cases[at].label;
}

TEST_F(LogbookPageTest, AReadStopsSilentlyAtItsFirstFailure)
{
    struct Case {
        const char* label;
        const char16_t* library;
        std::int32_t count;
        std::vector<Row> rows;
        const char16_t* entries;
    };
    // In the partial library the read stops after the first entry's state, and the row keeps the
    // parts taken so far. Without the entry method no row is added, yet the count is shown. A
    // count of 70000 fails before the entries caption is set, so it keeps its design text. Counts
    // of 0 and -2 are shown as they stand, and no entry is read.
    const Case cases[] = {
        {"no func1_LB_post_read_entry_value: one row of the first entry's number, time and state",
         u"demo_logbook_partial",
         3,
         {{u"1", u"2:05", u"ON", u"", u""}},
         u"3 Entries, latest entries on top"},
        {"no method_logbook_single: no row, since no entry was read",
         u"demo_logbook_no_entry_method",
         3,
         {},
         u"3 Entries, latest entries on top"},
        {"an entry count outside 16 bits", u"demo_logbook", 70000, {}, u"Entries, latest entries on top"},
        {"an entry count of 0", u"demo_logbook", 0, {}, u"0 Entries, latest entries on top"},
        {"a negative entry count", u"demo_logbook", -2, {}, u"-2 Entries, latest entries on top"},
    };
    // Each case starts from a new site, context and device, so nothing an earlier case read or
    // wrote remains.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        m_site.Destroy();
        if (m_context)
            m_context->Disconnect();
        m_context.Reset();
        m_device = plat::CreateComObject<CSimulatedCommunication>();
        ASSERT_EQ(m_site.Create(plat::CPictureBox::kKind, 7500, 7500), S_OK);
        PutSampleLogbook(Image());
        PutSampleLogbookHeader(Image(), c.count, 1);
        PutSampleLogbookEntries(Image(), kSampleLogbookEntries, std::u16string(c.library) == u"demo_logbook");
        ctrlLogbook& page = StartPage(c.library);
        Click(page, ctrlLogbook::kRefreshButton);
        EXPECT_EQ(Rows(page), c.rows) << "rows";
        EXPECT_EQ(Caption(page, ctrlLogbook::kEntriesLabel), c.entries) << "entries caption";
        EXPECT_TRUE(ButtonsEnabled(page)) << "buttons enabled again";
    }
}

TEST_F(LogbookPageTest, EachMethodButtonRunsItsMethodAndReadsNothing)
{
    struct Case {
        const char16_t* button;
        std::uint8_t control;
    };
    const Case cases[] = {{ctrlLogbook::kStartButton, demo::kLogbookStart},
                          {ctrlLogbook::kStopButton, demo::kLogbookStop},
                          {ctrlLogbook::kResumeButton, demo::kLogbookResume},
                          {ctrlLogbook::kResetButton, demo::kLogbookReset}};
    PutSampleLogbook(Image());
    ctrlLogbook& page = StartPage();
    for (const Case& c : cases) {
        Click(page, c.button);
        // The device's control slot holds the single byte the latest command wrote, checked after
        // each click in turn.
        EXPECT_EQ(*Image().Read(1, demo::kLogbookControlIndex), CDeviceImage::CBytes{c.control})
            << Ansi(c.button) << " writes its control word";
        EXPECT_TRUE(ButtonsEnabled(page)) << Ansi(c.button) << ": buttons enabled again";
    }
    // None of the four commands read the header, and the list stays empty.
    EXPECT_EQ(HeaderReads(), 0u) << "a command does not read the logbook";
    EXPECT_TRUE(Rows(page).empty()) << "the list stays";
}

TEST_F(LogbookPageTest, FormatEntryTimeGivesHoursAndMinutesOfTheCheckedTimeCount)
{
    struct Case {
        const char* label;
        SHORT t1, t2, t3, t4;
        std::optional<std::u16string> text;
    };
    // Minutes carry into hours, so 75 gives 1:15. The limit lies between 596 hours, the last that
    // is shown, and 597, which gives no text at all, written as std::nullopt.
    const Case cases[] = {
        {"nothing", 0, 0, 0, 0, u"0:00"},
        {"2 hours 5 minutes", 0, 0, 5, 2, u"2:05"},
        {"milliseconds below a minute", 0xEA, 0x5F, 0, 0, u"0:00"},
        {"milliseconds make a minute", 0xEA, 0x60, 59, 1, u"2:00"},
        {"minutes beyond an hour", 0, 0, 75, 0, u"1:15"},
        {"the largest count", 0, 0, 0, 596, u"596:00"},
        {"hours that overflow the count", 0, 0, 0, 597, std::nullopt},
        {"negative minutes", 0, 0, -5, 0, u"0:-05"},
    };
    // FormatEntryTime is static, so these cases need no page or context.
    for (const Case& c : cases)
        EXPECT_EQ(ctrlLogbook::FormatEntryTime(c.t1, c.t2, c.t3, c.t4), c.text) << c.label;
}

TEST_F(LogbookPageTest, TheDocumentationFragmentHasItsByteForm)
{
    PutSampleLogbook(Image());
    PutSampleLogbookHeader(Image(), 0, 3);
    // With 0 entries and turn number 3 in the header, the fragment has Entries at 0, Turn number
    // at 3, and no EntryNo element.
    ctrlLogbook& page = StartPage();
    BSTR data = nullptr;
    VARIANT_BOOL printed = VARIANT_FALSE;
    ASSERT_EQ(page.GetDocumentation(10008, nullptr, &data, &printed), S_OK);
    EXPECT_EQ(printed, VARIANT_TRUE);
    EXPECT_EQ(plat::BstrView(data),
              u"<DocumentVariables fdt:name=\"Logbook\"><DocumentVariable fdt:name=\"Entries\" fdt:display=\"0\" "
              u"fdt:descriptor=\"Latest entries on top\"/><DocumentVariable fdt:name=\"Turn number\" "
              u"fdt:display=\"3\"/></DocumentVariables>");
    SysFreeString(data);
    // Producing the documentation also updates the turn number shown, but leaves the list alone.
    EXPECT_EQ(Caption(page, ctrlLogbook::kTurnNumberValue), u"3") << "the turn number shown";
    EXPECT_TRUE(Rows(page).empty()) << "the list is not touched";
}

TEST_F(LogbookPageTest, AnAmpersandAndAQuoteAreEscapedInTheFragmentOnly)
{
    PutSampleLogbook(Image());
    PutSampleLogbookHeader(Image(), 1, 1);
    PutSampleLogbookText(Image(), 2, "Limit <1> & \"zero\"");
    ctrlLogbook& page = StartPage();
    BSTR data = nullptr;
    VARIANT_BOOL printed = VARIANT_FALSE;
    ASSERT_EQ(page.GetDocumentation(10008, nullptr, &data, &printed), S_OK);
    ASSERT_EQ(printed, VARIANT_TRUE);
    const std::u16string fragment(plat::BstrView(data));
    SysFreeString(data);
    // In the descriptor, '&' and '"' become entities and '<' becomes &lt;, while '>' stays as it
    // is. The entry's display value is its message ID, 12.
    EXPECT_NE(fragment.find(u"<DocumentVariable fdt:name=\"EntryNo_1\" fdt:display=\"12\" fdt:descriptor=\"Time: "
                            u"2:05, Status: ON, MessageText:Limit &lt;1> &amp; &quot;zero&quot;\"/>"),
              std::u16string::npos)
        << Ansi(fragment);
    Click(page, ctrlLogbook::kRefreshButton);
    ASSERT_EQ(Rows(page).size(), 1u);
    // The list shows the raw text. The escaping applies only to the documentation fragment.
    EXPECT_EQ(Rows(page)[0][4], u"Limit <1> & \"zero\"") << "shown unchanged in the list";
}

TEST_F(LogbookPageTest, AFailedDocumentationAnswersFalseAndLeavesThePrintDataAlone)
{
    PutSampleLogbook(Image());
    // A count outside 16 bits makes the logbook read fail inside GetDocumentation, which still
    // returns S_OK.
    PutSampleLogbookHeader(Image(), 70000, 1);
    ctrlLogbook& page = StartPage();
    BSTR data = plat::AllocBstr(u"kept");
    VARIANT_BOOL printed = VARIANT_TRUE;
    ASSERT_EQ(page.GetDocumentation(10008, nullptr, &data, &printed), S_OK);
    EXPECT_EQ(printed, VARIANT_FALSE) << "no documentation without the logbook";
    EXPECT_EQ(plat::BstrView(data), u"kept") << "printData left alone";
    SysFreeString(data);
    // Refresh is enabled again even after the failure.
    EXPECT_TRUE(Control(page, ctrlLogbook::kRefreshButton).Enabled()) << "Refresh enabled again";
}

TEST_F(LogbookPageTest, AfterAReadTheLastColumnHoldsItsLongestTextWhole)
{
    PutSampleLogbook(Image());
    PutSampleLogbookText(Image(), 2, "Parameter changed by the user");
    StartContext();
    // The page is made at its narrowest width, so the last column has the least room.
    ctrlLogbook& page = AddPage(ctrlLogbook::kMinimumWidth, 6000);
    ASSERT_EQ(page.Initialize(m_context.Get()), S_OK);
    Click(page, ctrlLogbook::kRefreshButton);
    ASSERT_EQ(Rows(page).size(), 3u);
    HWND list = List(page).ListWindow();
    // The width the read left is compared with the width that autosizing to the contents gives. It
    // must be at least that wide, so no message text is cut.
    const auto width = [list] { return SendMessageW(list, LVM_GETCOLUMNWIDTH, 4, 0); };
    const LRESULT shown = width();
    SendMessageW(list, LVM_SETCOLUMNWIDTH, 4, LVSCW_AUTOSIZE);
    EXPECT_GE(shown, width()) << "as wide as its longest message text";
}

TEST_F(LogbookPageTest, ResizingLaysThePageOutAndSetsTheListViewUp)
{
    ctrlLogbook& page = AddPage();
    HWND list = List(page).ListWindow();
    // Messages are recorded from here on by subclassing the list view. g_listProc keeps the
    // procedure that SetWindowLongPtrW returns as the old one.
    g_listMessages.clear();
    g_listProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordingListProc)));

    // One resize to 6000 × 6600 sends exactly these four messages, in this order: full-row select
    // on, check boxes off, grid lines on, then the last column sized to its header.
    m_page->Move(0, 0, 6000, 6600);
    const std::vector<SListMessage> expected = {
        {LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT},
        {LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, 0},
        {LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_GRIDLINES, LVS_EX_GRIDLINES},
        {LVM_SETCOLUMNWIDTH, 4, LVSCW_AUTOSIZE_USEHEADER},
    };
    EXPECT_EQ(g_listMessages, expected) << "the list view's messages of one resize";
    // The old procedure goes back before the positions are checked, so later messages are not
    // recorded.
    SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_listProc));

    // Traced for 6000 × 6600: the button pane sits at left 6000 − 1095 − 120 = 4785. The header
    // pane is 6000 − 180 − 1095 = 4725 wide. The list runs from top 1260 with height 4965. Refresh
    // sits at 5025, 6285, that is 60 below the list's bottom edge at 6225.
    const struct {
        const char16_t* name;
        double left, top, width, height;
    } places[] = {
        {ctrlLogbook::kLogbookPane, 0, 0, 6000, 6600},
        {ctrlLogbook::kButtonPane, 6000 - 1095 - 120, 60, 1095, 1130},
        {ctrlLogbook::kHeaderPane, 60, 60, 6000 - 180 - 1095, 1130},
        {ctrlLogbook::kEventList, 60, 1260, 6000 - 120, 6600 - 1260 - 255 - 120},
        {ctrlLogbook::kRefreshButton, 6000 - 915 - 60, 1260 + (6600 - 1260 - 255 - 120) + 60, 915, 255},
    };
    for (const auto& place : places) {
        const plat::CExtender& control = Control(page, place.name);
        EXPECT_EQ(control.Left(), place.left) << Ansi(place.name) << " left";
        EXPECT_EQ(control.Top(), place.top) << Ansi(place.name) << " top";
        EXPECT_EQ(control.Width(), place.width) << Ansi(place.name) << " width";
        EXPECT_EQ(control.Height(), place.height) << Ansi(place.name) << " height";
    }

    // A move to 1000 × 900 is widened to the minimum of 4815, and the height of 900 is kept.
    m_page->Move(0, 0, 1000, 900);
    EXPECT_EQ(m_page->Width(), 4815) << "a page made 1000 twips wide is widened";
    EXPECT_EQ(Control(page, ctrlLogbook::kLogbookPane).Width(), 4815) << "and laid out at that width";
    EXPECT_EQ(Control(page, ctrlLogbook::kLogbookPane).Height(), 900) << "the height is not limited";
    // At a height of 900 the list's height would be 900 − 1260 − 255 − 120 = −735. That value is
    // not applied, so the list keeps the 4965 from the previous layout.
    EXPECT_EQ(Control(page, ctrlLogbook::kEventList).Height(), 6600 - 1260 - 255 - 120)
        << "a negative list height is skipped";
}

} // namespace
