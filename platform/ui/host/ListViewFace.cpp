#include "platform/ui/host/ListViewFace.h"

#include "platform/com/ClassFactory.h"
#include "platform/com/ClassTable.h"
#include "platform/ui/commctrl/CommonControls.h"
#include "platform/ui/host/ColumnHeaders.h"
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

// A collection object over the list view's window; 91 before the control has one.
template <typename Collection>
SDispMember CollectionMember(const char16_t* name, DISPID id)
{
    return {.name = name,
            .dispid = id,
            .kind = EDispKind::PropertyGet,
            .resultType = VT_DISPATCH,
            .invoke = Thunk<CListViewFace>([name](CListViewFace& self, CDispArgs&, VARIANT* result) {
                if (!self.ListWindow())
                    return CRuntimeErrors::Raise(kVbObjectNotSet, name);
                CComPtr<Collection> collection = CreateComObject<Collection>(self.ListWindow());
                CVariant(static_cast<IDispatch*>(collection.Get())).Detach(result);
                return S_OK;
            })};
}

} // namespace

void CListViewFace::OnWindowCreated()
{
    InitCommonControls();
    RECT client;
    GetClientRect(hWnd(), &client);
    m_list = CreateWindowExW(0, WC_LISTVIEWW, u"",
                             WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, 0, 0,
                             client.right, client.bottom, hWnd(), nullptr, nullptr, nullptr);
}

void CListViewFace::OnResize()
{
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
              CVariant(static_cast<LONGLONG>(reinterpret_cast<std::intptr_t>(self.ListWindow()))).Detach(result);
              return S_OK;
          })},
         CollectionMember<CColumnHeaders>(u"ColumnHeaders", kColumnHeaders),
         CollectionMember<CListViewItems>(u"ListItems", kListItems)});
    return table;
}

void CListViewFace::RegisterKind()
{
    static std::once_flag once;
    std::call_once(once, [] {
        SClassEntry entry;
        entry.clsid = kListViewClsid;
        entry.progId = kKind;
        entry.versionedProgId = std::u16string(kKind) + u".2";
        entry.description = u"List view";
        entry.create = &CreateInstanceOf<CListViewFace>;
        CClassTable::RegisterInProcess(entry);
    });
}

} // namespace plat
