/*
 * Builds the list view control. When the host window is created, it makes a report-style list view
 * child filling the client area and attaches the row store to it; OnResize keeps that child sized
 * to the host. WM_NOTIFY messages from the child become script events, the ones that carry an
 * object passing a fresh ListItem or ColumnHeader. The dispatch table answers hWnd, new collection
 * objects, and SelectedItem for reading and for both kinds of assignment. RegisterKind puts the
 * class into the process's class table.
 */
#include "platform/ui/host/ListViewFace.h"

#include "platform/com/ClassFactory.h"
#include "platform/com/ClassTable.h"
#include "platform/ui/commctrl/CommonControls.h"
#include "platform/ui/host/ColumnHeaders.h"
#include "platform/ui/host/ControlEvents.h"
#include "platform/ui/host/FaceMembers.h"
#include "platform/ui/host/ListViewItems.h"
#include "platform/ui/host/RuntimeErrors.h"

#include <mutex>

namespace plat {

namespace {

constexpr CLSID kListViewClsid = MakeGuid("7A3C1E24-5B8D-4F61-9C2A-1D4E6F8A0B31");
constexpr IID kListViewIid = MakeGuid("7A3C1E25-5B8D-4F61-9C2A-1D4E6F8A0B31");
constexpr DISPID kHWnd = -515;
constexpr DISPID kColumnHeaders = 1;
constexpr DISPID kListItems = 2;
constexpr DISPID kSelectedItem = 3;
constexpr const char16_t* kSource = u"ListView";

// A collection object of the list view; 91 before the control has its window.
// `make(self)` makes the collection.
template <typename Make>
SDispMember CollectionMember(const char16_t* name, DISPID id, Make make)
{
    // A new collection, holding a reference to this control, is made on every get.
    return {.name = name,
            .dispid = id,
            .kind = EDispKind::PropertyGet,
            .resultType = VT_DISPATCH,
            .invoke = Thunk<CListViewFace>([name, make](CListViewFace& self, CDispArgs&, VARIANT* result) {
                if (!self.ListWindow())
                    return CRuntimeErrors::Raise(kVbObjectNotSet, name);
                return face::AnswerObject(make(self).Get(), result);
            })};
}

SDispMember SelectedItemPut(EDispKind kind)
{
    return {.name = u"SelectedItem",
            .dispid = kSelectedItem,
            .kind = kind,
            .params = {{u"value", VT_DISPATCH}},
            .invoke = Thunk<CListViewFace>([](CListViewFace& self, CDispArgs& args, VARIANT*) {
                // Only a CListViewItem of this very control is accepted; an item of another list
                // view, any other object or Nothing fails with kVbInvalidPropertyValue.
                auto* item = dynamic_cast<CListViewItem*>(args[0].pdispVal);
                if (!item || &item->List() != &self)
                    return CRuntimeErrors::Raise(kVbInvalidPropertyValue, kSource);
                int at = 0;
                // The item's row may have been removed since it was handed out; Position's failure
                // is then returned and nothing is selected.
                if (const HRESULT hr = item->Position(&at); FAILED(hr))
                    return hr;
                self.Rows().Select(at);
                return S_OK;
            })};
}

} // namespace

void CListViewFace::OnWindowCreated()
{
    // Called before creating the WC_LISTVIEWW window so that its window class is available.
    InitCommonControls();
    RECT client;
    GetClientRect(hWnd(), &client);
    // Sized to the client area at creation; LVS_SINGLESEL allows one selected row, and
    // LVS_SHOWSELALWAYS keeps it shown while the control lacks focus.
    m_list = CreateWindowExW(0, WC_LISTVIEWW, u"",
                             WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, 0, 0,
                             client.right, client.bottom, hWnd(), nullptr, nullptr, nullptr);
    // Until this runs, m_list is null and the rows have no window to act on.
    m_rows.Attach(m_list);
}

HRESULT CListViewFace::AnswerItem(int at, VARIANT* result)
{
    return face::AnswerObject(CreateComObject<CListViewItem>(CComPtr<CListViewFace>(this), at).Get(), result);
}

HRESULT CListViewFace::AnswerColumn(int at, VARIANT* result)
{
    return face::AnswerObject(CreateComObject<CColumnHeader>(CComPtr<CListViewFace>(this), at).Get(), result);
}

bool CListViewFace::OnWindowMessage(UINT message, WPARAM, LPARAM lParam, LRESULT& result)
{
    if (message != WM_NOTIFY || !lParam)
        return false;
    const auto& header = *reinterpret_cast<const NMHDR*>(lParam);
    // Notifications from any other child are left unhandled by returning false.
    if (header.hwndFrom != m_list)
        return false;
    Notified(header);
    // Every handled notification from the list view answers 0.
    result = 0;
    return true;
}

void CListViewFace::Notified(const NMHDR& header)
{
    const auto& activate = reinterpret_cast<const NMITEMACTIVATE&>(header);
    switch (header.code) {
    case NM_CLICK:
        // A click on empty space has no valid row: ItemClick is skipped, but Click is still
        // raised, so a row click raises ItemClick first and then Click.
        if (activate.iItem >= 0 && activate.iItem < m_rows.Count())
            RaiseWithObject(u"ItemClick", kItemClickEvent, u"Item",
                            CreateComObject<CListViewItem>(CComPtr<CListViewFace>(this), activate.iItem).Get());
        CControlEvents::Raise(*this, u"Click", kClickEvent);
        break;
    case NM_DBLCLK:
        CControlEvents::Raise(*this, u"DblClick", kDblClickEvent);
        break;
    case LVN_COLUMNCLICK:
        // Columns are counted through the column keys, so ColumnClick is raised only for a header
        // that ColumnHeaders knows.
        if (activate.iSubItem >= 0 && activate.iSubItem < m_columnKeys.Count())
            RaiseWithObject(u"ColumnClick", kColumnClickEvent, u"ColumnHeader",
                            CreateComObject<CColumnHeader>(CComPtr<CListViewFace>(this), activate.iSubItem).Get());
        break;
    default:
        break;
    }
}

// The control stays alive while the handlers run: one may unload its form.
void CListViewFace::RaiseWithObject(const char16_t* name, DISPID id, const char16_t* parameterName, IDispatch* object)
{
    // Taken before the event is built and released only on return, after every handler has run.
    CComPtr<IDispatch> keepAlive(AsDispatch());
    CEventInfo event(name, id);
    event.Add(parameterName, CVariant(object));
    RaiseEvent(event);
}

void CListViewFace::OnResize()
{
    // A resize can come before OnWindowCreated has made the list window.
    if (!m_list)
        return;
    RECT client;
    GetClientRect(hWnd(), &client);
    SetWindowPos(m_list, nullptr, 0, 0, client.right, client.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
}

const CDispatchTable& CListViewFace::DispatchTable()
{
    static const CDispatchTable table(
        kListViewIid, u"ListView",
        {{.name = u"hWnd",
          .dispid = kHWnd,
          .kind = EDispKind::PropertyGet,
          .resultType = VT_I8,
          .invoke = Thunk<CListViewFace>([](CListViewFace& self, CDispArgs&, VARIANT* result) {
              // The list view child's handle, not the host's, as a 64-bit integer; it is 0 before
              // the window is made.
              CVariant(static_cast<LONGLONG>(reinterpret_cast<std::intptr_t>(self.ListWindow()))).Detach(result);
              return S_OK;
          })},
         CollectionMember(u"ColumnHeaders", kColumnHeaders,
                          [](CListViewFace& self) {
                              return CreateComObject<CColumnHeaders>(CComPtr<CListViewFace>(&self));
                          }),
         CollectionMember(u"ListItems", kListItems,
                          [](CListViewFace& self) {
                              return CreateComObject<CListViewItems>(CComPtr<CListViewFace>(&self));
                          }),
         {.name = u"SelectedItem",
          .dispid = kSelectedItem,
          .kind = EDispKind::PropertyGet,
          .resultType = VT_DISPATCH,
          .invoke = Thunk<CListViewFace>([](CListViewFace& self, CDispArgs&, VARIANT* result) {
              const int at = self.Rows().Selected();
              // No selection or a stale position answers Nothing rather than failing.
              if (at < 0 || at >= self.Rows().Count())
                  return face::AnswerObject(nullptr, result);
              return self.AnswerItem(at, result);
          })},
         SelectedItemPut(EDispKind::PropertyPut),
         SelectedItemPut(EDispKind::PropertyPutRef)});
    return table;
}

void CListViewFace::RegisterKind()
{
    static std::once_flag once;
    // call_once makes concurrent first calls register the class only once.
    std::call_once(once, [] {
        SClassEntry entry;
        entry.clsid = kListViewClsid;
        entry.progId = kKind;
        // The versioned name is the kind with ".2" added.
        entry.versionedProgId = std::u16string(kKind) + u".2";
        entry.description = u"List view";
        entry.create = &CreateInstanceOf<CListViewFace>;
        CClassTable::RegisterInProcess(entry);
    });
}

} // namespace plat
