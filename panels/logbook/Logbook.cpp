/*
 * Builds the logbook page's controls from fixed design tables, lays them out on every resize, and
 * fills the event list through CLogbookReader. Controls are created as named children and looked
 * up again by name through Controls().Item, so every helper does nothing when a control is
 * missing. Button clicks and timer ticks reach the operations through handlers registered in
 * AddControls. RefreshView only arms the timer, and the tick does the read. The m_busy flag is
 * held by CBusyScope for each read, method run or documentation build, and keeps a tick from
 * starting a read inside another operation. The IDDPrint entry reads the same data into a
 * DocumentVariable fragment instead of list rows.
 */
#include "panels/logbook/Logbook.h"

#include "host/documents/WrapperRead.h"
#include "panels/logbook/ListViewUtil.h"
#include "panels/logbook/LogbookReader.h"
#include "platform/base/RuntimeText.h"
#include "platform/com/AutomationError.h"
#include "platform/com/Bstr.h"
#include "platform/com/ClassFactory.h"
#include "platform/ui/ScreenUnits.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/commctrl/CommonControls.h"
#include "platform/ui/host/ColumnHeaders.h"
#include "platform/ui/host/CommandButton.h"
#include "platform/ui/host/Label.h"
#include "platform/ui/host/ListViewFace.h"
#include "platform/ui/host/PictureBox.h"
#include "platform/ui/host/TimerControl.h"

#include <array>
#include <string>

namespace {

// The interface id of the control's default dispatch interface, given to DispatchTable.
constexpr IID kDefaultIid = plat::MakeGuid("5C4E8B1D-2A7F-4E63-9D18-7B0C3F6A2E94");
// Passed as the source to AutomationEntryPoint by the host-facing entry points.
constexpr char16_t kSource[] = u"Journalpanel";
// In milliseconds: the delay between RefreshView arming the timer and the read its tick starts.
constexpr LONG kTimerInterval = 100;
// Appended to the decimal count, so 12 gives "12 Entries, latest entries on top"; the leading
// space separates the two.
constexpr char16_t kEntriesCaption[] = u" Entries, latest entries on top";

// Design places in twips: left, top, width, height.
struct SPlace {
    double left, top, width, height;
};
// The outer pane starts at the minimum width, so the design itself never needs widening.
constexpr SPlace kLogbookPlace{0, 0, ctrlLogbook::kMinimumWidth, 5655};
// These places are only starting positions; LayOut moves the button pane and refresh button and
// resizes the header pane and event list from the page size.
constexpr SPlace kButtonsPlace{3420, 60, 1095, 1130};
constexpr SPlace kRefreshPlace{3780, 5280, 915, 255};
constexpr SPlace kHeaderPlace{60, 60, 3315, 1130};
constexpr SPlace kEventsPlace{60, 1260, 4635, 4035};
// Every method button shares this left, width and height inside the button pane; only its top
// differs, 240 twips apart.
constexpr double kButtonLeft = 60;
constexpr double kButtonWidth = 915;
constexpr double kButtonHeight = 255;

// One method button: its control name, its caption with & before the access key, its top inside
// the button pane, and the device method its click runs.
struct SButton {
    const char16_t* name;
    const char16_t* caption;
    double top;
    const char* method;
};
constexpr std::array<SButton, 4> kMethodButtons{{
    {ctrlLogbook::kStartButton, u"&Start", 60, "start_logbook"},
    {ctrlLogbook::kStopButton, u"S&top", 300, "stop_logbook"},
    {ctrlLogbook::kResumeButton, u"&Resume", 540, "resume_logbook"},
    {ctrlLogbook::kResetButton, u"R&eset", 780, "reset_logbook"},
}};

struct SLabel {
    const char16_t* name;
    const char16_t* caption;
    SPlace place;
};
// The turn number starts as "1" and the entries caption without a count; ReadLogbook and
// BuildLogbookDocumentation overwrite both.
constexpr std::array<SLabel, 4> kHeaderLabels{{
    {ctrlLogbook::kLogbookLabel, u"Logbook", {120, 60, 3555, 255}},
    {ctrlLogbook::kTurnNumberLabel, u"Turn Number:", {120, 360, 1035, 195}},
    {ctrlLogbook::kTurnNumberValue, u"1", {1260, 360, 315, 195}},
    {ctrlLogbook::kEntriesLabel, u"Entries, latest entries on top", {120, 660, 2235, 195}},
}};

// ReadLogbook writes the entry number into column 0 and the entry's parts into columns 1 to 4.
constexpr std::array<const char16_t*, 5> kColumns{u"Entry", u"Time", u"Status", u"Message ID", u"Message text"};

// The controls of the tab order, first to last.
constexpr std::array<const char16_t*, 13> kTabOrder{
    ctrlLogbook::kLogbookPane,  ctrlLogbook::kEventList,       ctrlLogbook::kHeaderPane,
    ctrlLogbook::kLogbookLabel, ctrlLogbook::kTurnNumberLabel, ctrlLogbook::kTurnNumberValue,
    ctrlLogbook::kEntriesLabel, ctrlLogbook::kRefreshButton,   ctrlLogbook::kButtonPane,
    ctrlLogbook::kResetButton,  ctrlLogbook::kResumeButton,    ctrlLogbook::kStopButton,
    ctrlLogbook::kStartButton};

// The buttons that EnableButtons sets, in its order.
constexpr std::array<const char16_t*, 5> kButtons{ctrlLogbook::kRefreshButton, ctrlLogbook::kStartButton,
                                                  ctrlLogbook::kStopButton, ctrlLogbook::kResumeButton,
                                                  ctrlLogbook::kResetButton};

// Escapes the three characters that could start markup or end a double-quoted attribute: "A<B"
// becomes "A&lt;B". Every other character, > included, is copied unchanged.
void AppendEscaped(std::u16string& out, std::u16string_view text)
{
    for (const char16_t c : text) {
        if (c == u'&')
            out += u"&amp;";
        else if (c == u'<')
            out += u"&lt;";
        else if (c == u'"')
            out += u"&quot;";
        else
            out += c;
    }
}

// The container interface of a picture-box pane, used to place children inside it; null when the
// extender holds no picture box.
IUnknown* AsContainer(plat::CExtender* pane)
{
    auto* picture = plat::ControlOf<plat::CPictureBox>(pane);
    return picture ? picture->AsDispatch() : nullptr;
}

// Marks the page busy while an operation runs, so that a timer tick meanwhile waits for the next one.
class CBusyScope {
public:
    // Sets the flag on construction and clears it in the destructor, so the flag drops on every
    // exit of the enclosing scope, a propagating exception included.
    explicit CBusyScope(bool& busy) : m_busy(busy) { m_busy = true; }
    ~CBusyScope() { m_busy = false; }
    // A copy would clear the same flag a second time at its own end.
    CBusyScope(const CBusyScope&) = delete;
    CBusyScope& operator=(const CBusyScope&) = delete;

private:
    bool& m_busy;
};

} // namespace

const plat::CDispatchTable& ctrlLogbook::DispatchTable()
{
    // Built once, on the first call, and shared by every instance.
    static const plat::CDispatchTable table(kDefaultIid, u"_ctrlLogbook", {});
    return table;
}

const plat::SClassEntry& ctrlLogbook::ClassEntry()
{
    // Built once; create makes a new ctrlLogbook when the class is instantiated.
    static const plat::SClassEntry entry{
        .clsid = plat::MakeGuid("07F22CAF-6DA7-4779-8E0B-4AA6C288001F"),
        .progId = kProgId,
        .versionedProgId = u"Journalpanel.ctrlLogbook.1",
        .description = u"ctrlLogbook Control",
        .create = &plat::CreateInstanceOf<ctrlLogbook>,
    };
    return entry;
}

void* ctrlLogbook::FindInterface(REFIID iid)
{
    // The three host interfaces are answered from this object's own bases; every other id goes to
    // the user-control base.
    if (iid == IGUICtrl::kIid)
        return static_cast<IGUICtrl*>(this);
    if (iid == IDDGUI::kIid)
        return static_cast<IDDGUI*>(this);
    if (iid == IDDPrint::kIid)
        return static_cast<IDDPrint*>(this);
    return CControl::FindInterface(iid);
}

// ---- the controls ----------------------------------------------------------

// The controls stand as designed, then the page is laid out at the size
// its container gave it, as a resize after siting would.
void ctrlLogbook::OnWindowCreated()
{
    // The controls must exist before SetTabOrder can find them by name, and OnResize then moves
    // them from their design places to the current size.
    AddControls();
    SetTabOrder();
    OnResize();
}

void ctrlLogbook::AddControls()
{
    // A zero-size control created disabled, so nothing is read until RefreshView enables it.
    plat::CExtender* timer = Controls().AddShown(plat::CTimerControl::kKind, kTimer, 0, 0, 0, 0);
    if (auto* control = plat::ControlOf<plat::CTimerControl>(timer)) {
        control->SetEnabled(false);
        control->SetInterval(kTimerInterval);
        // Only the Timer event starts a tick; the control's other events are ignored.
        timer->OnAnyEvent([this](plat::CExtender&, plat::CEventInfo& event) {
            if (event.Name() == u"Timer")
                TimerTick();
        });
    }
    // Every other visible control is placed inside this pane, directly or through the button and
    // header panes.
    plat::CExtender* logbook = Controls().AddShown(plat::CPictureBox::kKind, kLogbookPane, kLogbookPlace.left,
                                                   kLogbookPlace.top, kLogbookPlace.width, kLogbookPlace.height);
    AddButtons(AsContainer(logbook));
    plat::CExtender* refresh =
        Controls().AddShown(plat::CCommandButton::kKind, kRefreshButton, kRefreshPlace.left, kRefreshPlace.top,
                            kRefreshPlace.width, kRefreshPlace.height, AsContainer(logbook));
    if (auto* button = plat::ControlOf<plat::CCommandButton>(refresh))
        button->SetCaption(u"Re&fresh");
    // Refresh reads the whole list again without running a device method.
    OnClick(kRefreshButton, [this] { ReadLogbook(); });
    AddHeader(AsContainer(logbook));
    AddEventList(AsContainer(logbook));
}

void ctrlLogbook::AddButtons(IUnknown* pane)
{
    // The button pane sits inside the logbook pane, and each method button inside the button pane.
    plat::CExtender* buttons = Controls().AddShown(plat::CPictureBox::kKind, kButtonPane, kButtonsPlace.left,
                                                   kButtonsPlace.top, kButtonsPlace.width, kButtonsPlace.height, pane);
    for (const SButton& entry : kMethodButtons) {
        plat::CExtender* child = Controls().AddShown(plat::CCommandButton::kKind, entry.name, kButtonLeft, entry.top,
                                                     kButtonWidth, kButtonHeight, AsContainer(buttons));
        if (auto* button = plat::ControlOf<plat::CCommandButton>(child))
            button->SetCaption(entry.caption);
        // The captured method name points at a string literal, so it stays valid for every later
        // click.
        OnClick(entry.name, [this, method = entry.method] { RunDeviceMethod(method); });
    }
}

void ctrlLogbook::AddHeader(IUnknown* pane)
{
    plat::CExtender* header = Controls().AddShown(plat::CPictureBox::kKind, kHeaderPane, kHeaderPlace.left,
                                                  kHeaderPlace.top, kHeaderPlace.width, kHeaderPlace.height, pane);
    for (const SLabel& entry : kHeaderLabels) {
        plat::CExtender* child = Controls().AddShown(plat::CLabel::kKind, entry.name, entry.place.left, entry.place.top,
                                                     entry.place.width, entry.place.height, AsContainer(header));
        if (auto* label = plat::ControlOf<plat::CLabel>(child))
            label->SetCaption(entry.caption);
    }
    // Looked up after the loop, since the title label exists only once the loop has created it;
    // weight 700 is bold.
    if (auto* title = plat::ControlOf<plat::CLabel>(Controls().Item(kLogbookLabel))) {
        plat::CFontSpec font;
        font.face = u"Arial";
        font.pointSize = 9.75f;
        font.weight = 700;
        title->SetFont(font);
    }
}

void ctrlLogbook::AddEventList(IUnknown* pane)
{
    // Registered before AddShown so that the list-view kind can be created.
    plat::CListViewFace::RegisterKind();
    plat::CExtender* child = Controls().AddShown(plat::CListViewFace::kKind, kEventList, kEventsPlace.left,
                                                 kEventsPlace.top, kEventsPlace.width, kEventsPlace.height, pane);
    auto* list = plat::ControlOf<plat::CListViewFace>(child);
    if (!list)
        return;
    // Each column is appended at the current count, so the list's columns come in the order of
    // kColumns.
    plat::CColumnHeaders columns{plat::CComPtr<plat::CListViewFace>(list)};
    for (const char16_t* column : kColumns)
        columns.Add(columns.Count(), u"", column, 0, 0);
    // The columns before the last start as wide as their content, their
    // header in an empty list; the layout stretches the last one.
    for (int column = 0; column + 1 < static_cast<int>(kColumns.size()); ++column)
        SendMessageW(list->ListWindow(), LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), LVSCW_AUTOSIZE_USEHEADER);
}

void ctrlLogbook::SetTabOrder()
{
    // A control's tab index is its place in kTabOrder; a name that is not found is skipped,
    // leaving its index unused.
    for (std::size_t index = 0; index < kTabOrder.size(); ++index)
        if (plat::CExtender* child = Controls().Item(kTabOrder[index]))
            child->SetTabIndex(static_cast<int>(index));
}

void ctrlLogbook::OnClick(const char16_t* name, std::function<void()> action)
{
    // A missing control gets no handler; the action is moved into the handler and lives as long as
    // it does.
    if (plat::CExtender* child = Controls().Item(name))
        child->OnAnyEvent([action = std::move(action)](plat::CExtender&, plat::CEventInfo& event) {
            if (event.Name() == u"Click")
                action();
        });
}

void ctrlLogbook::SetCaption(const char16_t* label, std::u16string caption)
{
    // Does nothing when the name is missing or names no label.
    if (auto* control = plat::ControlOf<plat::CLabel>(Controls().Item(label)))
        control->SetCaption(std::move(caption));
}

void ctrlLogbook::SetEnabled(const char16_t* control, bool enabled)
{
    if (plat::CExtender* child = Controls().Item(control))
        child->SetEnabled(enabled);
}

// ---- layout ----------------------------------------------------------------

void ctrlLogbook::OnResize()
{
    // LayOut reads Scale() afresh, after any widening has been applied.
    EnsureMinimumWidth();
    LayOut();
}

// A page narrower than its minimum width is widened through its container,
// or, without an extender, as a window.
void ctrlLogbook::EnsureMinimumWidth()
{
    if (Scale().ScaleWidth() >= kMinimumWidth)
        return;
    // Integer division: the width rounds down to whole pixels.
    const int pixels = kMinimumWidth / plat::kTwipsPerPixel;
    // A sited extender is widened in its container's units, converted from the pixel width.
    if (auto* extender = dynamic_cast<plat::CExtender*>(Extender()); extender && extender->PlacedIn()) {
        extender->SetWidth(extender->PlacedIn()->ContainerScale().WidthFromPixels(pixels));
        return;
    }
    // Without a container the window itself is resized, keeping its position, z-order and client
    // height.
    RECT client = ClientArea();
    SetWindowPos(hWnd(), nullptr, 0, 0, pixels, client.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Each step on its own: one that fails (a negative size) leaves its control
// as it was, and the next one runs.
void ctrlLogbook::LayOut()
{
    const double width = Scale().ScaleWidth();
    const double height = Scale().ScaleHeight();
    plat::CExtender* logbook = Controls().Item(kLogbookPane);
    plat::CExtender* buttons = Controls().Item(kButtonPane);
    plat::CExtender* header = Controls().Item(kHeaderPane);
    plat::CExtender* events = Controls().Item(kEventList);
    plat::CExtender* refresh = Controls().Item(kRefreshButton);
    // Before AddControls has run, or when any of these controls is missing, the layout does
    // nothing.
    if (!logbook || !buttons || !header || !events || !refresh)
        return;
    logbook->SetHeight(height);
    logbook->SetWidth(width);
    // header->Left() serves as the margin: at width 4815 with the design sizes, the button pane
    // moves to 4815 - 1095 - 2 × 60 = 3600 and the header becomes 4815 - 3 × 60 - 1095 = 3540
    // wide.
    buttons->SetLeft(width - buttons->Width() - 2 * header->Left());
    header->SetWidth(width - 3 * header->Left() - buttons->Width());
    // events->Left() is the margin here: at height 5655 the list gets 5655 - 1260 - 255 - 2 × 60 =
    // 4020, leaving room for the refresh button below it.
    events->SetHeight(height - events->Top() - refresh->Height() - 2 * events->Left());
    events->SetWidth(width - 2 * events->Left());
    // On every resize: full-row select and grid lines on, check boxes off, and the last column
    // stretched to the new width without autosizing the others.
    if (auto* list = plat::ControlOf<plat::CListViewFace>(events))
        ListView_Util_SetupListView(list->ListWindow(), true, false, true, false, true);
    // The refresh button follows the list's right edge and bottom: at 4815 by 5655 it goes to left
    // 3840 and top 5340.
    refresh->SetLeft(width - refresh->Width() - events->Left());
    refresh->SetTop(events->Top() + events->Height() + events->Left());
}

// ---- operations ------------------------------------------------------------

void ctrlLogbook::EnableButtons(bool enabled)
{
    // Refresh is set along with the four method buttons, so no click can start a second operation
    // while one runs.
    for (const char16_t* button : kButtons)
        SetEnabled(button, enabled);
}

void ctrlLogbook::RunDeviceMethod(const char* method)
{
    // Busy for the whole run, so a timer tick during the method does not start a read.
    CBusyScope busy(m_busy);
    EnableButtons(false);
    try {
        // A new reader for each run, built on the context that Initialize stored.
        CLogbookReader(m_context.Get()).RunMethod(method);
    } catch (const std::exception&) {
        // A method that cannot run ends silently.
    }
    // Reached after success and after any std::exception alike.
    EnableButtons(true);
}

void ctrlLogbook::ReadLogbook()
{
    CBusyScope busy(m_busy);
    EnableButtons(false);
    // Cleared before reading, so a failed read shows only its own rows, never those of an earlier
    // read.
    auto* list = plat::ControlOf<plat::CListViewFace>(Controls().Item(kEventList));
    if (list)
        list->Rows().Clear();
    try {
        CLogbookReader reader(m_context.Get());
        reader.Restart();
        // A 16-bit count, so at most 32767 entries; zero or a negative count reads no entry.
        const SHORT count = reader.EntryCount();
        SetCaption(kEntriesLabel, plat::DecimalText(count) + kEntriesCaption);
        SetCaption(kTurnNumberValue, reader.TurnNumber());
        // With no list the loop does not run, though both captions above are still set.
        for (int entry = 1; entry <= count && list; ++entry) {
            // A row stands only for an entry whose method ran.
            reader.MoveToNextEntry();
            // Each row is appended at the end, so rows follow the order in which the reader gives
            // the entries.
            const int row = list->Rows().Count();
            // The row exists before its parts are read, so an entry that fails midway keeps its
            // number and the parts taken so far.
            list->Rows().Insert(row, u"", plat::DecimalText(entry));
            CLogbookReader::SEntry parts;
            // Each part is written to its column as soon as TakeEntry reports it.
            reader.TakeEntry(parts, [&](CLogbookReader::EPart part) {
                switch (part) {
                case CLogbookReader::EPart::Time:
                    list->Rows().SetText(row, 1, parts.time);
                    break;
                case CLogbookReader::EPart::State:
                    list->Rows().SetText(row, 2, parts.state);
                    break;
                case CLogbookReader::EPart::MessageId:
                    list->Rows().SetText(row, 3, parts.messageId);
                    break;
                case CLogbookReader::EPart::MessageText:
                    list->Rows().SetText(row, 4, parts.messageText);
                    break;
                }
            });
        }
    } catch (const std::exception&) {
        // The read stops at its first failure; what it filled in stays.
    }
    // The last column takes the rest of the list's width, and no less than its longest text.
    if (list)
        ListView_Util_FitLastColumn(list->ListWindow());
    EnableButtons(true);
}

std::optional<std::u16string> ctrlLogbook::BuildLogbookDocumentation()
{
    CBusyScope busy(m_busy);
    // The opening element is constant text; only the values inside go through the escaping of
    // MakeDocumentVariable.
    std::u16string text = u"<DocumentVariables fdt:name=\"Logbook\">";
    // Only Refresh is disabled here, while ReadLogbook disables all five buttons.
    SetEnabled(kRefreshButton, false);
    std::optional<std::u16string> fragment;
    try {
        CLogbookReader reader(m_context.Get());
        reader.Restart();
        const SHORT count = reader.EntryCount();
        SetCaption(kEntriesLabel, plat::DecimalText(count) + kEntriesCaption);
        // A count of 3 gives fdt:name="Entries" fdt:display="3" with the fixed descriptor.
        text += MakeDocumentVariable(u"Entries", plat::DecimalText(count), u"Latest entries on top");
        const std::u16string turnNumber = reader.TurnNumber();
        SetCaption(kTurnNumberValue, turnNumber);
        // The empty descriptor leaves the fdt:descriptor attribute out.
        text += MakeDocumentVariable(u"Turn number", turnNumber, u"");
        for (int entry = 1; entry <= count; ++entry) {
            CLogbookReader::SEntry parts;
            // Entries are read without a callback, and nothing is written to the list.
            reader.ReadNextEntry(parts);
            // Entry 2 with message 17 gives fdt:name="EntryNo_2" fdt:display="17", with time,
            // state and text joined into the descriptor.
            text += MakeDocumentVariable(u"EntryNo_" + plat::DecimalText(entry), plat::DecimalText(parts.message),
                                         u"Time: " + parts.time + u", Status: " + parts.state + u", MessageText:"
                                             + parts.messageText);
        }
        // Set only after the last entry, so any failure leaves no fragment even though the
        // captions above have already changed.
        fragment = text + u"</DocumentVariables>";
    } catch (const std::exception&) {
        // No fragment: the host is told that the logbook cannot be documented.
    }
    SetEnabled(kRefreshButton, true);
    return fragment;
}

void ctrlLogbook::TimerTick()
{
    // A tick while an operation runs reads at the next one.
    if (m_busy)
        return;
    // Disabled before reading, so each arming gives one read; a later RefreshView arms it again.
    if (auto* timer = plat::ControlOf<plat::CTimerControl>(Controls().Item(kTimer)))
        timer->SetEnabled(false);
    ReadLogbook();
}

std::optional<std::u16string> ctrlLogbook::FormatEntryTime(SHORT t1, SHORT t2, SHORT t3, SHORT t4)
{
    std::int32_t minutes = 0;
    std::int32_t count = 0;
    std::int32_t milliseconds = 0;
    // Each step is checked on its own, so no intermediate result overflows unnoticed: t4 = 1, t3 =
    // 30, t1 = t2 = 0 gives 90 minutes and a count of 5400000, while t4 = 600 gives 36000 minutes,
    // whose 2160000000 exceeds the 32-bit range.
    if (__builtin_mul_overflow(static_cast<std::int32_t>(t4), 60, &minutes)
        || __builtin_add_overflow(minutes, static_cast<std::int32_t>(t3), &minutes)
        || __builtin_mul_overflow(minutes, 60000, &count)
        || __builtin_mul_overflow(static_cast<std::int32_t>(t1), 256, &milliseconds)
        || __builtin_add_overflow(count, milliseconds, &count)
        || __builtin_add_overflow(count, static_cast<std::int32_t>(t2), &count))
        return std::nullopt;
    constexpr std::int32_t kHour = 3600000;
    constexpr std::int32_t kMinute = 60000;
    // Division truncates toward zero: for the count 5400000, hours is 1 and rest is 30; the
    // milliseconds below a minute are dropped.
    const std::int32_t hours = count / kHour;
    const std::int32_t rest = (count % kHour) / kMinute;
    // A negative rest, as from t4 = 0 and t3 = -30 (count -1800000, hours 0, rest -30), is printed
    // as its magnitude with a minus after the colon: "0:-30".
    std::u16string minutesText = plat::DecimalText(rest < 0 ? -rest : rest);
    // Padded to two digits, so 5 becomes "05"; the hours are not padded, giving "1:05".
    if (minutesText.size() < 2)
        minutesText.insert(0, 2 - minutesText.size(), u'0');
    return plat::DecimalText(hours) + u":" + (rest < 0 ? u"-" : u"") + minutesText;
}

std::u16string ctrlLogbook::MakeDocumentVariable(std::u16string_view name, std::u16string_view display,
                                                 std::u16string_view descriptor)
{
    // Name and display are always written; each text is escaped on its own.
    std::u16string element = u"<DocumentVariable fdt:name=\"";
    AppendEscaped(element, name);
    element += u"\" fdt:display=\"";
    AppendEscaped(element, display);
    element += u"\"";
    if (!descriptor.empty()) {
        element += u" fdt:descriptor=\"";
        AppendEscaped(element, descriptor);
        element += u"\"";
    }
    return element + u"/>";
}

// ---- the interfaces --------------------------------------------------------

HRESULT ctrlLogbook::get_Title(BSTR* result)
{
    // The caller gets a newly allocated copy of m_title, which stays empty until put_Title is
    // called.
    if (!result)
        return E_POINTER;
    *result = plat::AllocBstr(m_title);
    return S_OK;
}

HRESULT ctrlLogbook::put_Title(BSTR)
{
    m_title = u"Logbook";
    return S_OK;
}

HRESULT ctrlLogbook::get_ActionType(enumGuiActions* result)
{
    if (!result)
        return E_POINTER;
    *result = static_cast<enumGuiActions>(0);
    return S_OK;
}

HRESULT ctrlLogbook::get_IsOnline(VARIANT_BOOL* result)
{
    if (!result)
        return E_POINTER;
    *result = VARIANT_TRUE;
    return S_OK;
}

HRESULT ctrlLogbook::Initialize(IDDContext* context)
{
    // The context is stored before the device name is read, so it stays stored if that read
    // throws.
    return plat::AutomationEntryPoint(kSource, [&] {
        m_context = plat::CComPtr<IDDContext>(context);
        const plat::CComPtr<IDDInformation> information = WrapperRead(context, &IDDContext::get_Information);
        const plat::CBstr name = WrapperRead(information.Get(), &IDDInformation::get_DeviceName);
        // Replaces the design caption "Logbook" of the title label.
        SetCaption(kLogbookLabel, u"Logbook:   " + name.Text());
        return S_OK;
    });
}

HRESULT ctrlLogbook::ShowUserMessage(i_enumDDMessageIcons, BSTR, BSTR, ICDDVariable*, BSTR, LONG,
                                     i_enumDDBuiltinResponses* result)
{
    // Answers success without showing anything.
    if (!result)
        return E_POINTER;
    *result = i_BI_SUCCESS;
    return S_OK;
}

HRESULT ctrlLogbook::RefreshView(VARIANT_BOOL* result)
{
    if (!result)
        return E_POINTER;
    // Refreshes within one interval give one read, 100 ms after the first.
    if (auto* timer = plat::ControlOf<plat::CTimerControl>(Controls().Item(kTimer)); timer && !timer->Enabled())
        timer->SetEnabled(true);
    *result = VARIANT_FALSE;
    return S_OK;
}

HRESULT ctrlLogbook::GetDocumentation(LONG functionId, BSTR, BSTR* printData, VARIANT_BOOL* result)
{
    // Both out pointers are checked before anything is written.
    if (!printData || !result)
        return E_POINTER;
    *result = VARIANT_FALSE;
    // Any other id answers S_OK with result False and printData untouched.
    if (functionId != kLogbookPrintId)
        return S_OK;
    return plat::AutomationEntryPoint(kSource, [&] {
        if (std::optional<std::u16string> fragment = BuildLogbookDocumentation()) {
            // The caller's previous string is freed before it is replaced; without a fragment,
            // printData keeps its value and result stays False.
            SysFreeString(*printData);
            *printData = plat::AllocBstr(*fragment);
            *result = VARIANT_TRUE;
        }
        return S_OK;
    });
}
