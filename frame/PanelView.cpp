/*
 * Hosts the control a DTM names for one function on a top-level site and drives it as a user
 * would. Open asks the DTM for the ProgID, creates and shows the control, and calls Init.
 * ShownTexts, Commands and Click walk the site's visible child windows in reading order. After
 * each step that can post work, RunPostedWork drains the thread's loop and drops the site's change
 * notices. Close releases the control before destroying the site, and the destructor calls it.
 */
#include "frame/PanelView.h"

#include "platform/base/Clock.h"
#include "platform/base/CodePage.h"
#include "platform/com/Bstr.h"
#include "platform/fdt/Dtm.h"
#include "platform/fdt/DtmActiveXControl.h"
#include "platform/fdt/DtmActiveXInformation.h"
#include "platform/loop/EventLoop.h"
#include "platform/ui/InputSimulator.h"
#include "platform/ui/ScreenUnits.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/render/WindowRenderer.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace {

// The passes of the thread's main loop, until one runs nothing; bounded,
// as work may keep posting work.
constexpr int kMaxPasses = 1000;

std::string Utf8(std::u16string_view text)
{
    return plat::Utf16ToUtf8(text);
}

// The window class of the controls the panel's pages are made of; their
// command items show their caption as the window's text.
constexpr std::u16string_view kUserControlClass = u"UserControl";

// A window's screen rectangle, its text and its handle.
struct SShownText {
    RECT place;
    std::u16string text;
    HWND window;
};

// An invisible window is skipped together with all its descendants. A visible window without text
// is not recorded, but its children still are.
void CollectShownTexts(HWND window, std::vector<SShownText>& texts)
{
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!IsWindowVisible(child))
            continue;
        if (std::u16string text = plat::GetWindowTextString(child); !text.empty()) {
            RECT place{};
            GetWindowRect(child, &place);
            texts.push_back({place, std::move(text), child});
        }
        CollectShownTexts(child, texts);
    }
}

// The visible windows with a text in reading order (top to bottom, left to
// right).
std::vector<SShownText> ShownWindows(HWND window)
{
    std::vector<SShownText> shown;
    if (window)
        CollectShownTexts(window, shown);
    // Example: windows at (top 10, left 100), (10, 5) and (9, 300) sort as (9, 300), (10, 5), (10,
    // 100). The stable sort keeps equal positions in collection order.
    std::stable_sort(shown.begin(), shown.end(), [](const SShownText& a, const SShownText& b) {
        return a.place.top != b.place.top ? a.place.top < b.place.top : a.place.left < b.place.left;
    });
    return shown;
}

bool IsCommand(const SShownText& shown)
{
    std::array<char16_t, 64> name{};
    // The class name is read into 64 characters. A longer name comes back truncated and cannot
    // match.
    const int length = GetClassNameW(shown.window, name.data(), static_cast<int>(name.size()));
    return length > 0 && std::u16string_view(name.data(), static_cast<std::size_t>(length)) == kUserControlClass
        && IsWindowEnabled(shown.window);
}

} // namespace

CPanelView::CPanelView() = default;

void CPanelView::RunPostedWork()
{
    plat::CEventLoop& loop = plat::CEventLoop::Current();
    // Stops when a pass runs nothing or after kMaxPasses passes, whichever comes first.
    for (int pass = 0; pass < kMaxPasses && loop.RunPending() > 0; ++pass) {
    }
    m_site.ForgetChangedMembers();
}

CPanelView::~CPanelView()
{
    Close();
}

bool CPanelView::Open(IDtm& dtm, std::u16string_view functionCall, std::u16string_view invokeId)
{
    plat::CComPtr<IDtmActiveXInformation> information;
    plat::CBstr progId;
    const plat::CBstr call(functionCall);
    if (FAILED(dtm.QueryInterface(IDtmActiveXInformation::kIid, information.OutVoid()))
        || FAILED(information->GetActiveXProgId(call.Get(), progId.Out())) || progId.View().empty())
        throw std::runtime_error("the DTM names no user interface for the function");
    m_progId = progId.View();
    // The site takes its size in twips, converted from the fixed pixel size.
    const int width = static_cast<int>(plat::PixelsToTwips(kWidthPixels));
    const int height = static_cast<int>(plat::PixelsToTwips(kHeightPixels));
    if (FAILED(m_site.Create(m_progId, width, height)) || !m_site.Control()
        || FAILED(m_site.Control()->QueryInterface(IDtmActiveXControl::kIid, m_control.OutVoid())))
        throw std::runtime_error("cannot create the panel \"" + Utf8(m_progId) + "\"");
    VARIANT_BOOL started = VARIANT_FALSE;
    // The window is shown and posted work is run before Init's result is checked. A failing Init
    // therefore still leaves the control created; Close or the destructor removes it.
    const HRESULT result = m_control->Init(plat::CBstr(invokeId).Get(), call.Get(), &dtm, &started);
    m_site.Show();
    RunPostedWork();
    if (FAILED(result))
        throw std::runtime_error("the panel \"" + Utf8(m_progId) + "\" failed to start");
    // started begins as VARIANT_FALSE, so an Init that does not set it reads as not started.
    return started != VARIANT_FALSE;
}

// The main loop's own passes, not nested ones: a panel starts no online
// read from inside another handler's pumping.
void CPanelView::KeepOpen(std::uint32_t ms)
{
    plat::CEventLoop& loop = plat::CEventLoop::Current();
    const std::uint64_t end = plat::CClock::NowMs() + ms;
    for (;;) {
        RunPostedWork();
        const std::uint64_t now = plat::CClock::NowMs();
        if (now >= end)
            return;
        // Without a pending timer, the loop sleeps until the deadline.
        const std::uint64_t wake = std::min(loop.NextTimerDue().value_or(end), end);
        // The sleep is at least 1 ms. With now 1000, a timer due at 995 sleeps 1 ms, and one due
        // at 1040 sleeps 40 ms.
        plat::CClock::Sleep(static_cast<std::uint32_t>(std::max(wake, now + 1) - now));
    }
}

std::vector<std::u16string> CPanelView::ShownTexts() const
{
    std::vector<std::u16string> texts;
    for (SShownText& text : ShownWindows(m_site.Window()))
        texts.push_back(std::move(text.text));
    return texts;
}

std::vector<std::u16string> CPanelView::Commands() const
{
    std::vector<std::u16string> captions;
    for (SShownText& text : ShownWindows(m_site.Window()))
        if (IsCommand(text))
            captions.push_back(std::move(text.text));
    return captions;
}

bool CPanelView::Click(std::u16string_view caption)
{
    // Only the first match in reading order is clicked when several commands share a caption.
    for (const SShownText& text : ShownWindows(m_site.Window())) {
        if (text.text != caption || !IsCommand(text))
            continue;
        RECT client{};
        GetClientRect(text.window, &client);
        // The click lands in the middle of the client area. A 120 x 30 client area is clicked at
        // (60, 15).
        plat::CInputSimulator().Click(plat::CInputSimulator::OnScreen(text.window, client.right / 2, client.bottom / 2));
        RunPostedWork();
        return true;
    }
    return false;
}

void CPanelView::Render(const std::filesystem::path& png) const
{
    std::string error;
    if (!plat::CWindowRenderer::RenderToPng(m_site.Window(), png.string(), error))
        throw std::runtime_error("cannot draw the panel into " + png.string() + ": " + error);
}

bool CPanelView::PrepareToRelease()
{
    VARIANT_BOOL agreed = VARIANT_FALSE;
    // False when there is no control, the call fails or the control declines.
    return m_control && SUCCEEDED(m_control->PrepareToRelease(&agreed)) && agreed != VARIANT_FALSE;
}

void CPanelView::Close()
{
    // The control interface is released before the site is destroyed. The work run afterwards lets
    // the teardown's posted work finish.
    m_control.Reset();
    if (m_site.Control())
        m_site.Destroy();
    RunPostedWork();
}
