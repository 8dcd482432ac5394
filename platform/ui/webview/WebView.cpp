/*
 * Implements a web browser control with no renderer. CreateControlWindow builds an embedding
 * window holding a view, which holds a server, and each frame of the page adds another embedding,
 * view and server inside that server. The object is stored as a property on its own embedding, and
 * Owning finds it from any descendant by walking up the parents. Navigate loads the page, rebuilds
 * the frames, repaints and queues the URL, posting one message per call that the embedding turns
 * into a DocumentComplete event at the site. Close, or the embedding's WM_DESTROY, drops the
 * handles and the queue.
 */
#include "platform/ui/webview/WebView.h"

#include "platform/ui/Painting.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/DispatchProperties.h"
#include "platform/ui/host/EventInfo.h"
#include "platform/ui/host/IntrinsicKinds.h"
#include "platform/ui/host/WindowClass.h"

#include <mutex>
#include <utility>

namespace plat {

namespace {

constexpr CLSID kWebViewClsid = MakeGuid("3B7E5A20-9C2D-4E8F-A1B3-5D7F9B1C3E50");
constexpr IID kWebViewIid = MakeGuid("3B7E5A21-9C2D-4E8F-A1B3-5D7F9B1C3E50");
constexpr char16_t kWebViewProp[] = u"plat.webview.Control";
// Posted to the control's own window for each navigation.
constexpr UINT kDocumentCompleteMessage = WM_USER + 0x0101;

HWND CreateFilling(const char16_t* className, HWND parent)
{
    RECT client{};
    GetClientRect(parent, &client);
    return CreateWindowExW(0, className, u"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, client.right,
                           client.bottom, parent, nullptr, nullptr, nullptr);
}

// A view or embedding keeps its one child over its whole client area.
void FillWithFirstChild(HWND hwnd)
{
    if (HWND child = GetWindow(hwnd, GW_CHILD)) {
        RECT client{};
        GetClientRect(hwnd, &client);
        MoveWindow(child, 0, 0, client.right, client.bottom, TRUE);
    }
}

// The view and server inside an embedding; the server.
HWND CreateViewAndServer(HWND embedding)
{
    return CreateFilling(CWebView::kServerClass, CreateFilling(CWebView::kViewClass, embedding));
}

} // namespace

const CDispatchTable& CWebView::DispatchTable()
{
    // Built once, on the first call, and shared by every CWebView.
    static const CDispatchTable table = [] {
        std::vector<SDispMember> members;
        CDispatchProperties<CWebView>(members)
            .Bool(u"AddressBar", 555, &CWebView::AddressBar, &CWebView::SetAddressBar)
            .Bool(u"Silent", 551, &CWebView::Silent, &CWebView::SetSilent)
            .Bool(u"Visible", 402, &CWebView::Visible, &CWebView::SetVisible);
        members.push_back({.name = u"Navigate",
                           .dispid = 104,
                           .params = {{u"URL", VT_BSTR},
                                      {u"Flags", VT_VARIANT, false, true},
                                      {u"TargetFrameName", VT_VARIANT, false, true},
                                      {u"PostData", VT_VARIANT, false, true},
                                      {u"Headers", VT_VARIANT, false, true}},
                           .invoke = Thunk<CWebView>([](CWebView& self, CDispArgs& args, VARIANT*) {
                               // A null BSTR navigates to the empty path; the optional arguments
                               // are not read.
                               return self.Navigate(args[0].bstrVal ? args[0].bstrVal : u"");
                           })});
        members.push_back(
            {.name = u"Refresh", .dispid = -550, .invoke = Thunk<CWebView>([](CWebView& self, CDispArgs&, VARIANT*) {
                                                     return self.Refresh();
                                                 })});
        return CDispatchTable(kWebViewIid, u"WebBrowser", std::move(members));
    }();
    return table;
}

void CWebView::RegisterKind()
{
    static std::once_flag once;
    std::call_once(once, [] { CIntrinsicKinds::Register<CWebView>(kWebViewClsid, u"Web view"); });
}

HRESULT CWebView::SetSite(IControlSite* site)
{
    m_site = site;
    return S_OK;
}

HRESULT CWebView::CreateControlWindow(HWND parent, const RECT& place, BOOL visible, HWND* window)
{
    // *window is cleared before the other checks, so it is null on every failure. A second call
    // while a window exists answers E_UNEXPECTED.
    if (!window)
        return E_POINTER;
    *window = nullptr;
    if (!parent)
        return E_INVALIDARG;
    if (m_embedding)
        return E_UNEXPECTED;
    EnsureWindowClass(kEmbeddingClass, &CWebView::EmbeddingProc);
    EnsureWindowClass(kViewClass, &CWebView::ViewProc);
    // Only the server gets a COLOR_WINDOW background, which sits behind the placeholder it paints.
    EnsureWindowClass(kServerClass, &CWebView::ServerProc, GetSysColorBrush(COLOR_WINDOW));
    m_embedding = CreateWindowExW(0, kEmbeddingClass, u"", WS_CHILD | WS_CLIPCHILDREN | (visible ? WS_VISIBLE : 0),
                                  place.left, place.top, place.right - place.left, place.bottom - place.top, parent,
                                  nullptr, nullptr, nullptr);
    if (!m_embedding)
        return E_FAIL;
    // The property is set before the view and server exist, so Owning can find this object from
    // them.
    SetPropW(m_embedding, kWebViewProp, this);
    m_server = CreateViewAndServer(m_embedding);
    *window = m_embedding;
    return S_OK;
}

HRESULT CWebView::Close()
{
    // The handle is taken and the property removed before DestroyWindow, so the WM_DESTROY case
    // finds no object and leaves this one alone.
    HWND embedding = std::exchange(m_embedding, nullptr);
    m_server = nullptr;
    m_completing.clear();
    if (embedding) {
        RemovePropW(embedding, kWebViewProp);
        DestroyWindow(embedding);
    }
    return S_OK;
}

bool CWebView::Visible() const
{
    // False without a window; reads only the embedding's own WS_VISIBLE flag.
    return m_embedding && (GetWindowLongW(m_embedding, GWL_STYLE) & WS_VISIBLE) != 0;
}

void CWebView::SetVisible(bool visible)
{
    if (m_embedding)
        ShowWindow(m_embedding, visible ? SW_SHOWNA : SW_HIDE);
}

HRESULT CWebView::Navigate(std::u16string path)
{
    if (!m_embedding)
        return E_UNEXPECTED;
    m_page = CWebPage::Load(std::move(path));
    BuildFrames();
    InvalidateRect(m_server, nullptr, TRUE);
    // One queued path per posted message, taken in order, so each DocumentComplete names its own
    // navigation even when several are pending.
    m_completing.push_back(m_page.Path());
    PostMessageW(m_embedding, kDocumentCompleteMessage, 0, 0);
    return S_OK;
}

HRESULT CWebView::Refresh()
{
    // Does nothing before the first navigation; otherwise it repeats the navigation and queues
    // another completion.
    return m_page.Path().empty() ? S_OK : Navigate(m_page.Path());
}

void CWebView::BuildFrames()
{
    // Each DestroyWindow removes the current first child, so the loop ends when the server has no
    // children left.
    while (HWND frame = GetWindow(m_server, GW_CHILD))
        DestroyWindow(frame);
    // Each frame is a zero-size embedding with its own view and server, and carries no property.
    for (int frame = 0; frame < m_page.Frames(); ++frame)
        CreateViewAndServer(CreateWindowExW(0, kEmbeddingClass, u"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, m_server,
                                            nullptr, nullptr, nullptr));
}

void CWebView::RaiseDocumentComplete()
{
    if (m_completing.empty())
        return;
    // The entry is taken before the site check, so the queue drains even without a site.
    const std::u16string url = std::move(m_completing.front());
    m_completing.pop_front();
    if (!m_site)
        return;
    // Holds a reference across OnEvent, in case a handler releases the control.
    CComPtr<IDispatch> keepAlive(static_cast<IDispatch*>(this));
    CEventInfo event(u"DocumentComplete", kDocumentCompleteEvent);
    event.Add(u"pDisp", CVariant(static_cast<IDispatch*>(this)));
    event.Add(u"URL", CVariant(std::u16string_view(url)));
    m_site->OnEvent(event);
}

CWebView* CWebView::Owning(HWND window)
{
    // Returns null when no window up the chain carries the property, as after Close.
    for (HWND w = window; w; w = GetParent(w))
        if (auto* view = static_cast<CWebView*>(GetPropW(w, kWebViewProp)))
            return view;
    return nullptr;
}

LRESULT CWebView::EmbeddingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE:
        FillWithFirstChild(hwnd);
        return 0;
    case kDocumentCompleteMessage:
        // Frame embeddings have no property, so only the control's own embedding raises the event.
        if (auto* view = static_cast<CWebView*>(GetPropW(hwnd, kWebViewProp)))
            view->RaiseDocumentComplete();
        return 0;
    case WM_DESTROY:
        // Reached when the window is destroyed other than through Close. The object forgets its
        // windows and pending completions, so later calls see no window.
        if (auto* view = static_cast<CWebView*>(GetPropW(hwnd, kWebViewProp))) {
            RemovePropW(hwnd, kWebViewProp);
            view->m_embedding = view->m_server = nullptr;
            view->m_completing.clear();
        }
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

LRESULT CWebView::ViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE:
        FillWithFirstChild(hwnd);
        return 0;
    case WM_COMMAND:
        // Records the command id for the owning control, whether the view is its own or a frame's.
        if (CWebView* view = Owning(hwnd))
            view->m_commands.push_back(LOWORD(wParam));
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

LRESULT CWebView::ServerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_RBUTTONUP:
        if (CWebView* view = Owning(hwnd))
            ++view->m_contextMenus;
        return 0;
    case WM_PAINT:
        // Only the control's top server paints the placeholder; frame servers get the default
        // painting.
        if (CWebView* view = Owning(hwnd); view && hwnd == view->m_server) {
            view->PaintPlaceholder(hwnd);
            return 0;
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

void CWebView::PaintPlaceholder(HWND server)
{
    PAINTSTRUCT paint;
    HDC hdc = BeginPaint(server, &paint);
    RECT frame{};
    GetClientRect(server, &frame);
    InflateRect(&frame, -kPlaceholderInset, -kPlaceholderInset);
    FrameRect(hdc, &frame, GetSysColorBrush(COLOR_BTNSHADOW));
    const std::u16string name = m_page.FileName();
    const HGDIOBJ previous = SelectObject(hdc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
    RECT text = frame;
    InflateRect(&text, -kPlaceholderInset, -kPlaceholderInset);
    // DT_NOPREFIX shows an "&" in a file name as written.
    DrawTextW(hdc, name.c_str(), static_cast<int>(name.size()), &text,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    // The previous font is restored before EndPaint releases the device context.
    SelectObject(hdc, previous);
    EndPaint(server, &paint);
}

} // namespace plat
