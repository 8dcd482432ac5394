/*
 * Runs the tooltip window. It keeps a list of tools, each an area of a window or a whole window,
 * and shows a wrapped text for one of them when the cursor rests on it or, for TTF_TRACK tools,
 * where the owner asks. Hover tools get their window subclassed by WatchProc, which forwards mouse
 * messages to the watching tips as TTM_RELAYEVENT. Relay then arms the rest timer, Rested shows
 * the tip below the cursor, and the leave timer's CheckLeft hides it once the cursor is elsewhere.
 * Show gathers the text, wraps it into state.lines, and sizes and places the window, and Paint
 * draws those lines. The watch table is shared by all tips under a mutex.
 */
#include "platform/ui/commctrl/ToolTipControl.h"

#include "platform/ui/ControlStates.h"
#include "platform/ui/ControlSupport.h"
#include "platform/ui/ModuleResources.h"
#include "platform/ui/Painting.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/commctrl/CommonControls.h"
#include "platform/ui/commctrl/ControlNotifications.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace plat {

namespace {

// Fires kRestMs after the last relayed move over a hover tool.
constexpr UINT_PTR kRestTimer = 1;
// While a hover tip shows, how often it looks whether the cursor has left its tool.
constexpr UINT_PTR kLeaveTimer = 2;
constexpr UINT kLeaveCheckMs = 100;

struct STool {
    UINT flags = 0;
    HWND window = nullptr;
    UINT_PTR id = 0;
    RECT rect;
    HINSTANCE instance = nullptr;
    std::u16string text;
    std::optional<WORD> resource;
    bool callback = false;
    LPARAM data = 0;
};

struct CToolTipState {
    HFONT font = nullptr;
    std::vector<STool> tools;
    bool active = true;
    // Negative means no width limit, so lines break only at line feeds.
    int maxWidth = -1;
    // The screen point, given by TTM_TRACKPOSITION, where a tracking tip's top left goes.
    POINT trackPoint{0, 0};
    // The tool whose tip shows, and the tool the cursor rests on.
    std::optional<std::size_t> shown;
    std::optional<std::size_t> resting;
    // The shown text after splitting and wrapping, empty while hidden. TipSize, Paint and
    // ShownText read it.
    std::vector<std::u16string> lines;
};

CControlStates<CToolTipState>& States()
{
    static auto* states = new CControlStates<CToolTipState>();
    return *states;
}

// ---- watching the tools' windows for the mouse ----

struct SWatched {
    // The window's own procedure, called after relaying. tips lists each relaying tip once.
    WNDPROC previous = nullptr;
    std::vector<HWND> tips;
};

struct SWatchTable {
    // One table serves all tip windows, so every access takes the mutex.
    std::mutex mutex;
    std::map<HWND, SWatched> windows;
};

SWatchTable& Watched()
{
    static auto* table = new SWatchTable();
    return *table;
}

bool IsMouseMessage(UINT message)
{
    // Covers the move, button and wheel messages, which lie consecutively in this range.
    return message >= WM_MOUSEMOVE && message <= WM_MOUSEWHEEL;
}

LRESULT WatchProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WNDPROC previous = nullptr;
    std::vector<HWND> tips;
    {
        // The entry is copied under the lock, and the lock is released before sending. A tip
        // handling TTM_RELAYEVENT may call Watch or Unwatch, which take the same non-recursive
        // mutex.
        std::lock_guard<std::mutex> lock(Watched().mutex);
        auto it = Watched().windows.find(hwnd);
        if (it == Watched().windows.end())
            return DefWindowProcW(hwnd, message, wParam, lParam);
        previous = it->second.previous;
        tips = it->second.tips;
        // The window is being destroyed, so its entry goes, but this last message still reaches
        // the saved procedure.
        if (message == WM_NCDESTROY)
            Watched().windows.erase(it);
    }
    if (IsMouseMessage(message)) {
        MSG relayed;
        relayed.hwnd = hwnd;
        relayed.message = message;
        relayed.wParam = wParam;
        relayed.lParam = lParam;
        for (HWND tip : tips)
            if (IsWindow(tip))
                SendMessageW(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
    }
    // Every message, mouse or not, continues to the window's previous procedure.
    return CallWindowProcW(previous, hwnd, message, wParam, lParam);
}

void Watch(HWND window, HWND tip)
{
    if (!IsWindow(window))
        return;
    std::lock_guard<std::mutex> lock(Watched().mutex);
    auto it = Watched().windows.find(window);
    if (it == Watched().windows.end()) {
        SWatched watched;
        // Only the first tip to watch a window subclasses it. Later tips just join its list, so
        // the saved procedure is the one the window had before.
        watched.previous = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WatchProc)));
        it = Watched().windows.emplace(window, std::move(watched)).first;
    }
    if (std::find(it->second.tips.begin(), it->second.tips.end(), tip) == it->second.tips.end())
        it->second.tips.push_back(tip);
}

// The tip stops watching; a window no tip watches gets its procedure back
// unless someone has replaced ours since (then ours stays and passes on).
void Unwatch(HWND tip)
{
    std::lock_guard<std::mutex> lock(Watched().mutex);
    for (auto it = Watched().windows.begin(); it != Watched().windows.end();) {
        auto& tips = it->second.tips;
        tips.erase(std::remove(tips.begin(), tips.end(), tip), tips.end());
        const bool ours = GetWindowLongPtrW(it->first, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&WatchProc);
        if (tips.empty() && ours) {
            SetWindowLongPtrW(it->first, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(it->second.previous));
            it = Watched().windows.erase(it);
        } else {
            ++it;
        }
    }
}

// ---- tools ----

const TTTOOLINFOW* ToolRecord(LPARAM lParam)
{
    const auto* record = reinterpret_cast<const TTTOOLINFOW*>(lParam);
    // Records smaller than the first version are treated as absent, so callers see null.
    return record && record->cbSize >= TTTOOLINFOW_V1_SIZE ? record : nullptr;
}

std::optional<std::size_t> FindTool(const CToolTipState& state, const TTTOOLINFOW* record)
{
    if (!record)
        return std::nullopt;
    for (std::size_t i = 0; i < state.tools.size(); ++i)
        if (state.tools[i].window == record->hwnd && state.tools[i].id == record->uId)
            return i;
    return std::nullopt;
}

void SetToolText(STool& tool, const TTTOOLINFOW& record)
{
    // LPSTR_TEXTCALLBACKW marks a tool whose text is asked for each time it shows. A null text
    // leaves the tool with none, so Show hides instead.
    tool.callback = record.lpszText == LPSTR_TEXTCALLBACKW;
    tool.resource.reset();
    tool.text.clear();
    if (tool.callback || !record.lpszText)
        return;
    // A pointer that ResourceNumber recognises is kept as a string number and loaded from the
    // tool's instance at each show.
    if (const auto number = ResourceNumber(record.lpszText))
        tool.resource = number;
    else
        tool.text = record.lpszText;
}

HWND ToolWindow(const STool& tool)
{
    // With TTF_IDISHWND, the id is itself the window the tool covers, and watching and hit-testing
    // use that window.
    return (tool.flags & TTF_IDISHWND) ? reinterpret_cast<HWND>(tool.id) : tool.window;
}

LRESULT AddTool(HWND hwnd, const TTTOOLINFOW* record)
{
    CToolTipState& state = States().Of(hwnd);
    // A duplicate window and id pair is refused.
    if (!record || FindTool(state, record))
        return FALSE;
    STool tool;
    tool.flags = record->uFlags;
    tool.window = record->hwnd;
    tool.id = record->uId;
    tool.rect = record->rect;
    tool.instance = record->hinst;
    // lParam is read only from full-size records, because shorter ones end before it.
    tool.data = record->cbSize >= sizeof(TTTOOLINFOW) ? record->lParam : 0;
    SetToolText(tool, *record);
    // Tracking tools show only on TTM_TRACKACTIVATE, so only hover tools have their window
    // watched.
    const bool hovers = !(tool.flags & TTF_TRACK);
    HWND watched = ToolWindow(tool);
    state.tools.push_back(std::move(tool));
    if (hovers)
        Watch(watched, hwnd);
    return TRUE;
}

std::u16string StringResource(HINSTANCE instance, WORD number)
{
    char16_t buffer[1024] = {};
    const int length = LoadStringW(instance, number, buffer, 1024);
    // LoadStringW answers the copied length, and a negative answer is treated as no text.
    return std::u16string(buffer, static_cast<std::size_t>(std::max(0, length)));
}

// The text to show now; a callback tool's window is asked for it.
std::u16string ToolText(HWND hwnd, std::size_t index)
{
    // Copied because the WM_NOTIFY below may reach code that adds or removes tools, which can move
    // the vector's elements.
    const STool tool = States().Of(hwnd).tools[index];
    if (tool.resource)
        return StringResource(tool.instance, *tool.resource);
    if (!tool.callback)
        return tool.text;
    NMTTDISPINFOW request;
    request.hdr.hwndFrom = hwnd;
    request.hdr.idFrom = tool.id;
    request.hdr.code = TTN_GETDISPINFOW;
    request.lpszText = request.szText;
    request.lParam = tool.data;
    request.uFlags = tool.flags;
    if (tool.window)
        SendMessageW(tool.window, WM_NOTIFY, tool.id, reinterpret_cast<LPARAM>(&request));
    if (!request.lpszText)
        return {};
    if (const auto number = ResourceNumber(request.lpszText))
        return StringResource(request.hinst, *number);
    // Text left in the inline buffer is read up to its terminator but at most 79 characters, since
    // szText holds 80.
    if (request.lpszText == request.szText)
        return std::u16string(request.szText, std::char_traits<char16_t>::length(request.szText) < 80
                                                  ? std::char_traits<char16_t>::length(request.szText)
                                                  : 79);
    return request.lpszText;
}

// ---- layout ----

std::vector<std::u16string> WrapWords(const CFontSpec& font, std::u16string_view paragraph, int maxWidth)
{
    // Greedy fill: each space-separated word joins the current line while the line stays within
    // maxWidth, otherwise it starts a new line. A single word wider than maxWidth keeps a line to
    // itself. Example: if only "one" fits, "one two" gives "one" and "two". An empty paragraph
    // gives one empty line.
    std::vector<std::u16string> lines;
    std::u16string line;
    std::size_t at = 0;
    // The <= lets the loop take the word after the last space. at passes the end only by stepping
    // one past it.
    while (at <= paragraph.size()) {
        const std::size_t space = std::min(paragraph.find(u' ', at), paragraph.size());
        const std::u16string_view word = paragraph.substr(at, space - at);
        std::u16string candidate = line.empty() ? std::u16string(word) : line + u" " + std::u16string(word);
        if (!line.empty() && maxWidth >= 0 && CTextMetrics::Current().TextWidth(font, candidate) > maxWidth) {
            lines.push_back(std::move(line));
            line = std::u16string(word);
        } else {
            line = std::move(candidate);
        }
        at = space + 1;
    }
    lines.push_back(std::move(line));
    return lines;
}

std::vector<std::u16string> Lines(const CFontSpec& font, const std::u16string& text, int maxWidth)
{
    std::vector<std::u16string> lines;
    std::size_t at = 0;
    while (at <= text.size()) {
        // Each line feed ends a paragraph and a trailing carriage return is dropped, so CR LF text
        // splits like LF text. A trailing line feed adds an empty last line.
        std::size_t end = std::min(text.find(u'\n', at), text.size());
        std::u16string_view paragraph(text.data() + at, end - at);
        if (!paragraph.empty() && paragraph.back() == u'\r')
            paragraph.remove_suffix(1);
        for (std::u16string& line : WrapWords(font, paragraph, maxWidth))
            lines.push_back(std::move(line));
        at = end + 1;
    }
    return lines;
}

SIZE TipSize(HWND hwnd)
{
    const CToolTipState& state = States().Of(hwnd);
    const CFontSpec font = FontSpecOf(CControlSupport::FontOrDefault(state.font));
    int width = 0;
    for (const std::u16string& line : state.lines)
        width = std::max(width, CTextMetrics::Current().TextWidth(font, line));
    const int height = static_cast<int>(state.lines.size()) * CTextMetrics::Current().LineHeight(font);
    // The extra 1 on each side is the frame Paint draws. Example: a widest line of 100 pixels, two
    // 16-pixel lines, kPaddingX 4 and kPaddingY 2 give 110 by 38.
    return SIZE{width + 2 * (CToolTipControl::kPaddingX + 1), height + 2 * (CToolTipControl::kPaddingY + 1)};
}

// ---- showing ----

void Hide(HWND hwnd)
{
    CToolTipState& state = States().Of(hwnd);
    state.shown.reset();
    state.lines.clear();
    ShowWindow(hwnd, SW_HIDE);
}

POINT KeptOnDesktop(POINT point, SIZE size)
{
    RECT desktop;
    GetClientRect(GetDesktopWindow(), &desktop);
    // Each axis is pulled back so the tip fits on the desktop. A tip larger than the desktop is
    // pinned at the left or top, since the max is taken last.
    point.x = std::max(static_cast<int>(desktop.left), std::min(point.x, static_cast<int>(desktop.right - size.cx)));
    point.y = std::max(static_cast<int>(desktop.top), std::min(point.y, static_cast<int>(desktop.bottom - size.cy)));
    return point;
}

// Shows the tool's tip with its top left at `screen`; a tool without text shows nothing.
void Show(HWND hwnd, std::size_t index, POINT screen, bool keepOnDesktop)
{
    // The text is fetched before the state reference is taken, because a callback tool's window is
    // asked for it during the call. The index is then checked again against the tools.
    std::u16string text = ToolText(hwnd, index);
    CToolTipState& state = States().Of(hwnd);
    if (text.empty() || index >= state.tools.size()) {
        Hide(hwnd);
        return;
    }
    const CFontSpec font = FontSpecOf(CControlSupport::FontOrDefault(state.font));
    state.lines = Lines(font, text, state.maxWidth);
    state.shown = index;
    const SIZE size = TipSize(hwnd);
    if (keepOnDesktop)
        screen = KeptOnDesktop(screen, size);
    // screen is in screen coordinates, but a child tip is positioned in its parent's client
    // coordinates.
    if ((GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD) && GetParent(hwnd))
        ScreenToClient(GetParent(hwnd), &screen);
    SetWindowPos(hwnd, HWND_TOP, screen.x, screen.y, size.cx, size.cy, SWP_NOACTIVATE);
    ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    InvalidateRect(hwnd, nullptr, TRUE);
}

bool IsTracking(const CToolTipState& state)
{
    // Only a shown tracking tip counts. A tracking tool that is hidden does not block hover tips.
    return state.shown && (state.tools[*state.shown].flags & TTF_TRACK);
}

void TrackActivate(HWND hwnd, bool on, const TTTOOLINFOW* record)
{
    const auto index = FindTool(States().Of(hwnd), record);
    if (!index || !(States().Of(hwnd).tools[*index].flags & TTF_TRACK))
        return;
    // Turning tracking on shows the tip at the last TTM_TRACKPOSITION point without clamping to
    // the desktop. Turning it off hides the tip only if this tool is the one shown.
    if (on)
        Show(hwnd, *index, States().Of(hwnd).trackPoint, false);
    else if (States().Of(hwnd).shown == index)
        Hide(hwnd);
}

bool CursorOnTool(const STool& tool)
{
    POINT cursor;
    GetCursorPos(&cursor);
    // The cursor must be directly over the tool's window, not over a child or an overlapping
    // window.
    if (WindowFromPoint(cursor) != ToolWindow(tool))
        return false;
    if (tool.flags & TTF_IDISHWND)
        return true;
    // Area tools keep their rectangle in tool.window's client coordinates.
    ScreenToClient(tool.window, &cursor);
    return PtInRect(&tool.rect, cursor) != FALSE;
}

// The hover tool under the cursor, for a mouse message from `window`.
std::optional<std::size_t> ToolUnderCursor(HWND hwnd, HWND window)
{
    const CToolTipState& state = States().Of(hwnd);
    for (std::size_t i = 0; i < state.tools.size(); ++i) {
        const STool& tool = state.tools[i];
        if (!(tool.flags & TTF_TRACK) && ToolWindow(tool) == window && CursorOnTool(tool))
            return i;
    }
    return std::nullopt;
}

void Relay(HWND hwnd, const MSG* message)
{
    CToolTipState& state = States().Of(hwnd);
    // Relayed messages do nothing while the tip is deactivated or a tracking tip is up.
    if (!message || !state.active || IsTracking(state))
        return;
    // A click or wheel message cancels any pending or shown hover tip.
    if (message->message != WM_MOUSEMOVE) {
        KillTimer(hwnd, kRestTimer);
        state.resting.reset();
        Hide(hwnd);
        return;
    }
    const auto tool = ToolUnderCursor(hwnd, message->hwnd);
    // Moves inside the shown tool keep the tip shown.
    if (tool && state.shown == tool)
        return;
    if (state.shown)
        Hide(hwnd);
    States().Of(hwnd).resting = tool;
    // SetTimer with the same id restarts the count, so each move over a tool delays the tip until
    // the cursor has stayed still for kRestMs.
    if (tool)
        SetTimer(hwnd, kRestTimer, CToolTipControl::kRestMs, nullptr);
    else
        KillTimer(hwnd, kRestTimer);
}

void Rested(HWND hwnd)
{
    KillTimer(hwnd, kRestTimer);
    CToolTipState& state = States().Of(hwnd);
    const auto tool = state.resting;
    state.resting.reset();
    // The tool may have been removed, or the tip deactivated, since the timer was set.
    if (!tool || !state.active || *tool >= state.tools.size())
        return;
    if (!CursorOnTool(state.tools[*tool]))
        return;
    POINT cursor;
    GetCursorPos(&cursor);
    // The tip's top left goes kBelowCursor pixels below the cursor and is kept on the desktop.
    Show(hwnd, *tool, POINT{cursor.x, cursor.y + CToolTipControl::kBelowCursor}, true);
    // Show hides the tip for an empty text, so only a tip actually shown polls for leaving.
    if (States().Of(hwnd).shown)
        SetTimer(hwnd, kLeaveTimer, kLeaveCheckMs, nullptr);
}

// The cursor may have left the tool for a window the tip does not watch.
void CheckLeft(HWND hwnd)
{
    const CToolTipState& state = States().Of(hwnd);
    // Nothing happens while a tracking tip shows or the cursor is still on the shown tool.
    // Otherwise polling stops.
    if (IsTracking(state) || (state.shown && CursorOnTool(state.tools[*state.shown])))
        return;
    KillTimer(hwnd, kLeaveTimer);
    if (state.shown)
        Hide(hwnd);
}

void RemoveTool(HWND hwnd, std::size_t index)
{
    CToolTipState& state = States().Of(hwnd);
    if (state.shown == index)
        Hide(hwnd);
    // The pending rest is dropped, because its stored index may no longer name the same tool.
    state.resting.reset();
    KillTimer(hwnd, kRestTimer);
    state.tools.erase(state.tools.begin() + static_cast<std::ptrdiff_t>(index));
    // Later tools shift down one, so a shown index past the removed one is decremented.
    if (state.shown && *state.shown > index)
        state.shown = *state.shown - 1;
}

void CopyText(const std::u16string& text, LPWSTR buffer, std::size_t size)
{
    if (!buffer || size == 0)
        return;
    // Copies at most size - 1 characters and always terminates. Example: size 4 and "hello" give
    // "hel".
    const std::size_t count = std::min(text.size(), size - 1);
    text.copy(buffer, count);
    buffer[count] = 0;
}

void Paint(HWND hwnd)
{
    PAINTSTRUCT paint;
    HDC hdc = BeginPaint(hwnd, &paint);
    const CToolTipState& state = States().Of(hwnd);
    HFONT font = CControlSupport::FontOrDefault(state.font);
    HGDIOBJ previous = SelectObject(hdc, font);
    RECT client;
    GetClientRect(hwnd, &client);
    FillRect(hdc, &client, GetSysColorBrush(COLOR_INFOBK));
    FrameRect(hdc, &client, GetSysColorBrush(COLOR_WINDOWFRAME));
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, GetSysColor(COLOR_INFOTEXT));
    // Lines are spaced by the line height, starting inside the frame and padding that TipSize
    // allowed for.
    const int line = CControlSupport::LineHeight(state.font);
    int y = 1 + CToolTipControl::kPaddingY;
    for (const std::u16string& text : state.lines) {
        TextOutW(hdc, 1 + CToolTipControl::kPaddingX, y, text.c_str(), static_cast<int>(text.size()));
        y += line;
    }
    SelectObject(hdc, previous);
    EndPaint(hwnd, &paint);
}

LRESULT ToolMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CToolTipState& state = States().Of(hwnd);
    switch (message) {
    case TTM_ADDTOOLW:
        return AddTool(hwnd, ToolRecord(lParam));
    case TTM_DELTOOLW:
        if (const auto index = FindTool(state, ToolRecord(lParam)))
            RemoveTool(hwnd, *index);
        return 0;
    case TTM_NEWTOOLRECTW:
        if (const auto index = FindTool(state, ToolRecord(lParam)))
            state.tools[*index].rect = ToolRecord(lParam)->rect;
        return 0;
    case TTM_UPDATETIPTEXTW:
        if (const auto index = FindTool(state, ToolRecord(lParam))) {
            SetToolText(state.tools[*index], *ToolRecord(lParam));
            // TTM_UPDATE rewraps and resizes the shown tip in place with the new text.
            if (state.shown == index)
                SendMessageW(hwnd, TTM_UPDATE, 0, 0);
        }
        return 0;
    case TTM_GETTOOLINFOW: {
        auto* record = reinterpret_cast<TTTOOLINFOW*>(lParam);
        const auto index = FindTool(state, ToolRecord(lParam));
        if (!index)
            return FALSE;
        const STool& tool = state.tools[*index];
        record->uFlags = tool.flags;
        record->rect = tool.rect;
        record->hinst = tool.instance;
        // lParam is written back only into full-size records.
        if (record->cbSize >= sizeof(TTTOOLINFOW))
            record->lParam = tool.data;
        return TRUE;
    }
    case TTM_GETTEXTW: {
        auto* record = reinterpret_cast<TTTOOLINFOW*>(lParam);
        if (const auto index = FindTool(state, ToolRecord(lParam)))
            CopyText(ToolText(hwnd, *index), record->lpszText, wParam ? wParam : 80);
        return 0;
    }
    case TTM_GETTOOLCOUNT:
        return static_cast<LRESULT>(state.tools.size());
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

LRESULT TipMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CToolTipState& state = States().Of(hwnd);
    switch (message) {
    case TTM_ACTIVATE:
        state.active = wParam != 0;
        // Deactivating hides hover tips but leaves a tracking tip showing.
        if (!state.active && !IsTracking(state))
            Hide(hwnd);
        return 0;
    case TTM_TRACKACTIVATE:
        TrackActivate(hwnd, wParam != 0, ToolRecord(lParam));
        return 0;
    case TTM_TRACKPOSITION:
        state.trackPoint = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // A shown tracking tip follows the new point at once.
        if (IsTracking(state))
            Show(hwnd, *state.shown, state.trackPoint, false);
        return 0;
    case TTM_SETMAXTIPWIDTH: {
        const int previous = state.maxWidth;
        // The new width applies at the next show, so the tip on screen keeps its current wrapping.
        state.maxWidth = static_cast<int>(lParam);
        return previous;
    }
    case TTM_GETMAXTIPWIDTH:
        return state.maxWidth;
    case TTM_RELAYEVENT:
        Relay(hwnd, reinterpret_cast<const MSG*>(lParam));
        return 0;
    case TTM_POP:
        Hide(hwnd);
        return 0;
    case TTM_UPDATE:
        if (state.shown) {
            RECT rect;
            GetWindowRect(hwnd, &rect);
            // The tip is re-shown at its current top left. GetWindowRect gives screen coordinates,
            // which is what Show expects.
            Show(hwnd, *state.shown, POINT{rect.left, rect.top}, false);
        }
        return 0;
    default:
        return ToolMessage(hwnd, message, wParam, lParam);
    }
}

} // namespace

std::u16string CToolTipControl::ShownText(HWND tip)
{
    const CToolTipState& state = States().Of(tip);
    std::u16string text;
    for (const std::u16string& line : state.lines)
        text += (text.empty() ? u"" : u"\n") + line;
    return text;
}

LRESULT CToolTipControl::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Timers and the subclassing of watched windows end before the common handling, so no timer or
    // relayed message reaches this tip afterwards.
    if (message == WM_NCDESTROY) {
        KillTimer(hwnd, kRestTimer);
        KillTimer(hwnd, kLeaveTimer);
        Unwatch(hwnd);
    }
    LRESULT result = 0;
    if (States().HandleCommonMessage(hwnd, message, wParam, lParam, result))
        return result;
    switch (message) {
    case WM_NCHITTEST:
        // The tip takes no mouse input itself, and hit testing passes to the window beneath it.
        return HTTRANSPARENT;
    case WM_TIMER:
        // The timer id tells the rest wait apart from the leave poll.
        if (wParam == kRestTimer)
            Rested(hwnd);
        else if (wParam == kLeaveTimer)
            CheckLeft(hwnd);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        Paint(hwnd);
        return 0;
    default:
        return TipMessage(hwnd, message, wParam, lParam);
    }
}

} // namespace plat
