/*
 * Hosts a Win32 tab control as a script-visible TabStrip. The user control's window owns one tab
 * control child sized to its client area. Tab state is split across three stores indexed by the
 * same 0-based position: the tab control holds captions and image indexes, m_keys holds keys and
 * stable ids, and m_extras holds each tab's Tag and Image as given. Every insert or removal
 * updates all three in step, so a position means the same tab in each. Click is raised from the
 * tab control's selection-change notification and from Select, and RegisterKind makes the class
 * creatable by its program id.
 */
#include "platform/ui/host/TabStripFace.h"

#include "platform/com/ClassFactory.h"
#include "platform/com/ClassTable.h"
#include "platform/ui/commctrl/CommonControls.h"
#include "platform/ui/host/ControlEvents.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/host/RuntimeErrors.h"
#include "platform/ui/host/Tabs.h"

#include <mutex>

namespace plat {

namespace {

constexpr CLSID kTabStripClsid = MakeGuid("7A3C1E26-5B8D-4F61-9C2A-1D4E6F8A0B31");
constexpr IID kTabStripIid = MakeGuid("7A3C1E27-5B8D-4F61-9C2A-1D4E6F8A0B31");
constexpr DISPID kTabs = 1;
constexpr DISPID kSelectedItem = 2;
constexpr DISPID kClientLeft = 3;
constexpr DISPID kClientTop = 4;
constexpr DISPID kClientWidth = 5;
constexpr DISPID kClientHeight = 6;
constexpr DISPID kImageList = 7;
constexpr const char16_t* kSource = u"TabStrip";
// Error code raised when an Image other than 0 is given while no ImageList is set.
constexpr std::uint32_t kImageListNotInitialized = 35613;

} // namespace

void CTabStripFace::OnWindowCreated()
{
    // Registers the common control classes so the tab control class exists before CreateWindowExW;
    // the tab window then fills the strip's whole client area from its top-left corner.
    InitCommonControls();
    RECT client;
    GetClientRect(hWnd(), &client);
    m_tabs = CreateWindowExW(0, WC_TABCONTROLW, u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, client.right,
                             client.bottom, hWnd(), nullptr, nullptr, nullptr);
}

bool CTabStripFace::OnWindowMessage(UINT message, WPARAM, LPARAM lParam, LRESULT&)
{
    // Tab controls report selection changes to their parent through WM_NOTIFY; only a
    // TCN_SELCHANGE from this strip's own tab window counts as a user's pick, and the null check
    // keeps a WM_NOTIFY without a header from being read.
    if (message == WM_NOTIFY && lParam) {
        const auto& header = *reinterpret_cast<const NMHDR*>(lParam);
        if (header.hwndFrom == m_tabs && header.code == TCN_SELCHANGE)
            RaiseClick();
    }
    // Always reports the message as unhandled, so default processing still runs after Click is
    // raised.
    return false;
}

void CTabStripFace::OnResize()
{
    // A resize can arrive before OnWindowCreated has made the tab window; then there is nothing to
    // size.
    if (!m_tabs)
        return;
    RECT client;
    GetClientRect(hWnd(), &client);
    SetWindowPos(m_tabs, nullptr, 0, 0, client.right, client.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CTabStripFace::RaiseClick()
{
    CControlEvents::Raise(*this, u"Click", kClickEvent);
}

HRESULT CTabStripFace::Insert(int at, std::u16string key, std::u16string_view caption)
{
    // The key store is updated first, so a duplicate key or an out-of-range position fails here
    // before the tab control or m_extras change, and the three stores keep the same length.
    if (const HRESULT hr = m_keys.Insert(at, std::move(key), kSource); FAILED(hr))
        return hr;
    // The caption is copied into an owned, null-terminated buffer because the view need not end in
    // a terminator and TCITEMW wants a writable pointer.
    std::u16string text(caption);
    TCITEMW item;
    item.mask = TCIF_TEXT;
    item.pszText = text.data();
    SendMessageW(m_tabs, TCM_INSERTITEMW, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&item));
    // The new tab starts with an empty Tag and Image 0 (none), from STabExtra's defaults.
    m_extras.insert(m_extras.begin() + at, STabExtra{});
    return S_OK;
}

HRESULT CTabStripFace::Remove(int at)
{
    // The position is checked here because the tab control and the vector below do not validate
    // it; e.g. with 3 tabs, at 3 gives subscript out of range.
    if (at < 0 || at >= Count())
        return CRuntimeErrors::Raise(kVbSubscriptOutOfRange, kSource);
    SendMessageW(m_tabs, TCM_DELETEITEM, static_cast<WPARAM>(at), 0);
    m_keys.Erase(at);
    m_extras.erase(m_extras.begin() + at);
    return S_OK;
}

void CTabStripFace::Clear()
{
    SendMessageW(m_tabs, TCM_DELETEALLITEMS, 0, 0);
    m_keys.Clear();
    m_extras.clear();
}

std::u16string CTabStripFace::Caption(int at) const
{
    // Captions are read into a zeroed 260-character buffer; cchTextMax caps what the control
    // copies, and the returned string ends at the first terminator.
    char16_t buffer[260] = {};
    TCITEMW item;
    item.mask = TCIF_TEXT;
    item.pszText = buffer;
    item.cchTextMax = 260;
    SendMessageW(m_tabs, TCM_GETITEMW, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&item));
    return buffer;
}

void CTabStripFace::SetCaption(int at, std::u16string_view caption)
{
    std::u16string text(caption);
    TCITEMW item;
    item.mask = TCIF_TEXT;
    item.pszText = text.data();
    SendMessageW(m_tabs, TCM_SETITEMW, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&item));
}

HRESULT CTabStripFace::SetImageList(IDispatch* images)
{
    // A control placed on a form may be passed as its extender; unwrapping it lets both the
    // control and its extender be accepted.
    if (auto* extender = dynamic_cast<CExtender*>(images))
        images = extender->Object();
    auto* list = dynamic_cast<CImageListFace*>(images);
    // Null clears the list; a non-null object that is not an image list is rejected with 380
    // before the current list is touched.
    if (images && !list)
        return CRuntimeErrors::Raise(kVbInvalidPropertyValue, kSource);
    m_imageList = CComPtr<CImageListFace>(list);
    SendMessageW(m_tabs, TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(list ? list->List() : nullptr));
    return S_OK;
}

HRESULT CTabStripFace::ImageIndex(const VARIANT& image, int* index) const
{
    CVariant number(image);
    // A non-string that converts to the number 0 means no image and needs no image list; e.g. 0 or
    // 0.0 give -1, while the string "0" is looked up as a key.
    if (image.vt != VT_BSTR && SUCCEEDED(number.ChangeType(VT_I4)) && number.lVal == 0) {
        *index = -1;
        return S_OK;
    }
    if (!m_imageList)
        return CRuntimeErrors::Raise(kImageListNotInitialized, kSource,
                                     u"ImageList must be initialized before it can be used");
    // Otherwise the value is resolved as an index from 1 or a key among the image list's own keys,
    // which supplies the error for an unknown image.
    return m_imageList->Keys().Position(image, kSource, index);
}

HRESULT CTabStripFace::SetImage(int at, const VARIANT& image)
{
    int index = -1;
    // Resolving first means a bad image leaves the stored Image and the shown icon unchanged.
    if (const HRESULT hr = ImageIndex(image, &index); FAILED(hr))
        return hr;
    // Stores the value as the script gave it, so Image reads back the index or key rather than the
    // resolved position.
    m_extras.at(static_cast<std::size_t>(at)).image = CVariant(image);
    ShowImage(at, index);
    return S_OK;
}

// The image list makes its list with its first image, so the tab control
// takes it again whenever a tab shows an image.
void CTabStripFace::ShowImage(int at, int index)
{
    if (m_imageList)
        SendMessageW(m_tabs, TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(m_imageList->List()));
    TCITEMW item;
    item.mask = TCIF_IMAGE;
    item.iImage = index;
    SendMessageW(m_tabs, TCM_SETITEMW, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&item));
}

int CTabStripFace::Selected() const
{
    // TCM_GETCURSEL answers -1 when no tab is selected.
    return static_cast<int>(SendMessageW(m_tabs, TCM_GETCURSEL, 0, 0));
}

void CTabStripFace::Select(int at)
{
    // TCM_SETCURSEL does not send TCN_SELCHANGE, so Click is raised here explicitly; it fires even
    // when the tab was already selected.
    SendMessageW(m_tabs, TCM_SETCURSEL, static_cast<WPARAM>(at), 0);
    RaiseClick();
}

RECT CTabStripFace::ClientPixels() const
{
    RECT display;
    // Starts from the tab control's client rectangle, shrinks it to the display area below the
    // tabs with TCM_ADJUSTRECT (FALSE turns a window rectangle into the display area), then maps
    // both corners into the coordinates of the strip window's parent.
    GetClientRect(m_tabs, &display);
    SendMessageW(m_tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&display));
    MapWindowPoints(m_tabs, GetParent(hWnd()), reinterpret_cast<POINT*>(&display), 2);
    return display;
}

// 0 left, 1 top, 2 width, 3 height, in the scale of the container the strip is placed in.
double CTabStripFace::ClientMeasure(int which) const
{
    const RECT display = ClientPixels();
    auto* extender = dynamic_cast<CExtender*>(Site());
    // Without an extender placed in a container there is no scale to convert with, so every
    // measure is 0.
    if (!extender || !extender->PlacedIn())
        return 0;
    const CScaleFace& scale = extender->PlacedIn()->ContainerScale();
    // Left and top go through the position conversions and width and height through the extent
    // conversions; any which above 2 is treated as height.
    switch (which) {
    case 0:
        return scale.XFromPixels(display.left);
    case 1:
        return scale.YFromPixels(display.top);
    case 2:
        return scale.WidthFromPixels(display.right - display.left);
    default:
        return scale.HeightFromPixels(display.bottom - display.top);
    }
}

const CDispatchTable& CTabStripFace::DispatchTable()
{
    // Built once on first use inside a lambda, so members made in loops can be added before the
    // table is constructed.
    static const CDispatchTable table = [] {
        std::vector<SDispMember> members{
            {.name = u"Tabs",
             .dispid = kTabs,
             .kind = EDispKind::PropertyGet,
             .resultType = VT_DISPATCH,
             .invoke = Thunk<CTabStripFace>([](CTabStripFace& self, CDispArgs&, VARIANT* result) {
                 // Each read of Tabs makes a new collection object holding a reference to the
                 // strip, so the strip stays alive while a script holds the collection.
                 CComPtr<CTabs> tabs = CreateComObject<CTabs>(CComPtr<CTabStripFace>(&self));
                 CVariant(static_cast<IDispatch*>(tabs.Get())).Detach(result);
                 return S_OK;
             })},
            {.name = u"SelectedItem",
             .dispid = kSelectedItem,
             .kind = EDispKind::PropertyGet,
             .resultType = VT_DISPATCH,
             .invoke = Thunk<CTabStripFace>([](CTabStripFace& self, CDispArgs&, VARIANT* result) {
                 // No selection answers a null object rather than an error.
                 if (self.Selected() < 0) {
                     CVariant(static_cast<IDispatch*>(nullptr)).Detach(result);
                     return S_OK;
                 }
                 CComPtr<CTab> tab = CreateComObject<CTab>(CComPtr<CTabStripFace>(&self), self.Selected());
                 CVariant(static_cast<IDispatch*>(tab.Get())).Detach(result);
                 return S_OK;
             })}};
        // Both property put and putref are registered, so plain assignment and Set assignment of a
        // tab select it alike.
        for (EDispKind kind : {EDispKind::PropertyPut, EDispKind::PropertyPutRef})
            members.push_back({.name = u"SelectedItem",
                               .dispid = kSelectedItem,
                               .kind = kind,
                               .params = {{u"value", VT_DISPATCH}},
                               .invoke = Thunk<CTabStripFace>([](CTabStripFace& self, CDispArgs& args, VARIANT*) {
                                   auto* tab = dynamic_cast<CTab*>(args[0].pdispVal);
                                   // The tab must belong to this very strip; a tab of another
                                   // strip, or any object that is not a tab, gives 380.
                                   if (!tab || &tab->Strip() != &self)
                                       return CRuntimeErrors::Raise(kVbInvalidPropertyValue, kSource);
                                   int at = 0;
                                   // A tab object whose tab has since been removed fails here with
                                   // 9 instead of selecting some other position.
                                   if (const HRESULT hr = tab->Position(&at); FAILED(hr))
                                       return hr;
                                   self.Select(at);
                                   return S_OK;
                               })});
        members.push_back({.name = u"ImageList",
                           .dispid = kImageList,
                           .kind = EDispKind::PropertyGet,
                           .resultType = VT_DISPATCH,
                           .invoke = Thunk<CTabStripFace>([](CTabStripFace& self, CDispArgs&, VARIANT* result) {
                               // Answers a null dispatch when no image list is set.
                               CVariant(self.ImageList() ? self.ImageList()->AsDispatch() : nullptr).Detach(result);
                               return S_OK;
                           })});
        for (EDispKind kind : {EDispKind::PropertyPut, EDispKind::PropertyPutRef})
            members.push_back({.name = u"ImageList",
                               .dispid = kImageList,
                               .kind = kind,
                               .params = {{u"value", VT_DISPATCH}},
                               .invoke = Thunk<CTabStripFace>([](CTabStripFace& self, CDispArgs& args, VARIANT*) {
                                   return self.SetImageList(args[0].pdispVal);
                               })});
        const std::pair<const char16_t*, DISPID> client[] = {{u"ClientLeft", kClientLeft},
                                                             {u"ClientTop", kClientTop},
                                                             {u"ClientWidth", kClientWidth},
                                                             {u"ClientHeight", kClientHeight}};
        // Each getter captures its own which by value, so ClientLeft asks ClientMeasure for 0 and
        // ClientHeight for 3; the double is narrowed to a float to match VT_R4.
        for (int which = 0; which < 4; ++which)
            members.push_back({.name = client[which].first,
                               .dispid = client[which].second,
                               .kind = EDispKind::PropertyGet,
                               .resultType = VT_R4,
                               .invoke = Thunk<CTabStripFace>([which](CTabStripFace& self, CDispArgs&, VARIANT* result) {
                                   CVariant(static_cast<FLOAT>(self.ClientMeasure(which))).Detach(result);
                                   return S_OK;
                               })});
        return CDispatchTable(kTabStripIid, u"TabStrip", std::move(members));
    }();
    return table;
}

void CTabStripFace::RegisterKind()
{
    static std::once_flag once;
    // call_once makes registration happen a single time even if several threads call RegisterKind;
    // the versioned id is the kind with ".2" appended, e.g. "MSComctlLib.TabStrip.2".
    std::call_once(once, [] {
        SClassEntry entry;
        entry.clsid = kTabStripClsid;
        entry.progId = kKind;
        entry.versionedProgId = std::u16string(kKind) + u".2";
        entry.description = u"Tab strip";
        entry.create = &CreateInstanceOf<CTabStripFace>;
        CClassTable::RegisterInProcess(entry);
    });
}

} // namespace plat
