/*
 * Keeps a user control's children in four structures held in step. m_items owns the extenders in
 * the order they were added, and m_tabOrder holds the same pointers in tab order. m_byName indexes
 * them by case-insensitive name with an add counter and container identity, and m_placedIn counts
 * the children of each container identity. Add checks the name and container, creates and sites
 * the control, and enters it into the structures only once its window exists. Forget takes an item
 * out of all of them but m_items, and Remove first removes the controls placed inside the one it
 * removes.
 */
#include "platform/ui/host/ControlCollection.h"

#include "platform/base/CaseFold.h"
#include "platform/base/EraseNearEnds.h"
#include "platform/com/ClassTable.h"
#include "platform/com/ErrorInfo.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/host/IntrinsicKinds.h"
#include "platform/ui/host/ImageListFace.h"
#include "platform/ui/host/ListViewFace.h"
#include "platform/ui/host/RuntimeErrors.h"
#include "platform/ui/host/ScaleFace.h"
#include "platform/ui/host/TabStripFace.h"
#include "platform/ui/host/UserControl.h"

#include <algorithm>

namespace plat {

namespace {

constexpr char16_t kSource[] = u"Controls";
constexpr SIZE kDefaultSize{100, 25};

// The object behind an interface pointer, for comparing identities.
IUnknown* IdentityOf(IUnknown* object)
{
    CComPtr<IUnknown> identity;
    if (object)
        object->QueryInterface(IUnknown::kIid, identity.OutVoid());
    return identity.Get();
}

} // namespace

CControlCollection::~CControlCollection()
{
    RemoveAll();
}

HRESULT CControlCollection::Add(std::u16string_view progIdOrKind, std::u16string_view name, IUnknown* container,
                                CExtender** added)
{
    if (added)
        *added = nullptr;
    // All checks come before anything is created, so a refused Add leaves nothing behind.
    if (name.empty())
        return CRuntimeErrors::Raise(kVbInvalidPropertyValue, kSource);
    if (Item(name))
        return CRuntimeErrors::Raise(kVbObjectAlreadyLoaded, kSource);
    CComPtr<IControlContainer> placeIn;
    IUnknown* holder = container ? container : m_owner.AsDispatch();
    if (FAILED(holder->QueryInterface(IControlContainer::kIid, placeIn.OutVoid())))
        return CRuntimeErrors::Raise(kVbTypeMismatch, kSource);
    // The container must be the owner, or one of its own controls by identity.
    if (!HoldsOrIs(placeIn.Get()))
        return CRuntimeErrors::Raise(kVbInvalidProcedureCall, kSource);
    if (!placeIn->ContainerWindow())
        return CRuntimeErrors::Raise(kVbObjectNotSet, kSource);

    // The kinds are registered on every Add, before the name is resolved.
    CIntrinsicKinds::RegisterAll();
    CImageListFace::RegisterKind();
    CListViewFace::RegisterKind();
    CTabStripFace::RegisterKind();
    CComPtr<IHostedControl> control;
    if (const HRESULT hr = CreateInstanceByName(progIdOrKind, IHostedControl::kIid, control.OutVoid()); FAILED(hr))
        return RaiseError(hr, kSource, u"Cannot create the control " + std::u16string(progIdOrKind));

    CComPtr<CExtender> extender = CreateComObject<CExtender>(m_owner, std::u16string(name), control, placeIn.Get());
    control->SetSite(extender.Get());
    HRESULT hr = control->InitNew();
    SIZE size = kDefaultSize;
    // Any result but S_OK, including S_FALSE, falls back to the default, because the call may have
    // written to size.
    if (control->NaturalSize(&size) != S_OK)
        size = kDefaultSize;
    const CScaleFace& scale = placeIn->ContainerScale();
    extender->Move(scale.XFromPixels(0), scale.YFromPixels(0), scale.WidthFromPixels(size.cx),
                   scale.HeightFromPixels(size.cy));
    HWND window = nullptr;
    // An InitNew failure skips window creation but still reaches the cleanup below.
    if (SUCCEEDED(hr))
        hr = control->CreateControlWindow(placeIn->ContainerWindow(), RECT{0, 0, size.cx, size.cy}, FALSE, &window);
    // The extender is in no index yet, so closing it is all the undoing needed.
    if (FAILED(hr)) {
        extender->Close();
        return hr;
    }
    extender->Place();
    placeIn->AttachChild(extender.Get());
    IUnknown* const placeInIdentity = IdentityOf(placeIn.Get());
    // The count rises here and falls in Forget; Remove uses it to tell whether a control holds
    // children.
    ++m_placedIn[placeInIdentity];
    m_items.push_back(extender);
    m_tabOrder.push_back(extender.Get());
    // m_added only rises, so addedAs still orders items by when they were added after others are
    // removed.
    m_byName.emplace(extender->Name(), SNamed{extender.Get(), m_added++, placeInIdentity});
    if (added)
        *added = extender.Get();
    return S_OK;
}

CExtender* CControlCollection::AddShown(std::u16string_view progIdOrKind, std::u16string_view name, double left,
                                        double top, double width, double height, IUnknown* container)
{
    CExtender* child = nullptr;
    if (FAILED(Add(progIdOrKind, name, container, &child)) || !child)
        return nullptr;
    child->Move(left, top, width, height);
    child->SetVisible(true);
    return child;
}

HRESULT CControlCollection::Remove(std::u16string_view name)
{
    // The counted pointer keeps the extender alive through the nested removals and Forget, until
    // Close.
    CComPtr<CExtender> removed(Item(name));
    if (!removed)
        return CRuntimeErrors::Raise(kVbSubscriptOutOfRange, kSource);
    IUnknown* removedControl = IdentityOf(removed->Control());
    // Only a control that holds children is in m_placedIn, so most removals skip the scan of all
    // items.
    if (m_placedIn.contains(removedControl)) {
        // The names are collected first, because each nested Remove erases from m_items and would
        // break a loop over it.
        std::vector<std::u16string> placedInIt;
        for (const auto& item : m_items)
            if (IdentityOf(item->PlacedIn()) == removedControl)
                placedInIt.push_back(item->Name());
        for (const auto& child : placedInIt)
            Remove(child);
    }
    Forget(*removed);
    EraseNearEnds(m_items, [&](const CComPtr<CExtender>& item) { return item.Get() == removed.Get(); });
    removed->Close();
    return S_OK;
}

void CControlCollection::Forget(CExtender& item)
{
    EraseNearEnds(m_tabOrder, [&](const CExtender* entry) { return entry == &item; });
    const auto named = m_byName.find(item.Name());
    if (named == m_byName.end())
        return;
    const auto placed = m_placedIn.find(named->second.container);
    // A count that reaches zero drops the container's entry.
    if (placed != m_placedIn.end() && --placed->second == 0)
        m_placedIn.erase(placed);
    m_byName.erase(named);
}

void CControlCollection::RemoveAll()
{
    // Working from the back makes each pop cheap and closes later controls first. A control can
    // only be added into a container that already exists, so children close before their
    // containers.
    while (!m_items.empty()) {
        CComPtr<CExtender> last = m_items.back();
        m_items.pop_back();
        Forget(*last);
        last->Close();
    }
}

bool CControlCollection::HoldsOrIs(IUnknown* container) const
{
    IUnknown* identity = IdentityOf(container);
    if (identity == IdentityOf(m_owner.AsDispatch()))
        return true;
    return std::any_of(m_items.begin(), m_items.end(),
                       [&](const CComPtr<CExtender>& item) { return IdentityOf(item->Control()) == identity; });
}

CExtender* CControlCollection::Item(std::u16string_view name) const
{
    const auto found = m_byName.find(name);
    return found == m_byName.end() ? nullptr : found->second.item;
}

CExtender* CControlCollection::Item(std::size_t index) const
{
    return index < m_items.size() ? m_items[index].Get() : nullptr;
}

std::vector<CExtender*> CControlCollection::ItemsNamedFrom(std::u16string_view prefix) const
{
    // Names that begin with the prefix follow it in name order, one after the other.
    std::vector<SNamed> named;
    // For example, prefix "row" with the names Row1, row2, Rows and Sum starts at Row1 and stops
    // at Sum.
    for (auto entry = m_byName.lower_bound(prefix);
         entry != m_byName.end() && EqualNoCase(entry->first.substr(0, prefix.size()), prefix); ++entry)
        named.push_back(entry->second);
    // Sorting by addedAs restores the order of adding; name order would put Row10 before Row2.
    std::sort(named.begin(), named.end(),
              [](const SNamed& left, const SNamed& right) { return left.addedAs < right.addedAs; });
    std::vector<CExtender*> inOrder;
    inOrder.reserve(named.size());
    for (const SNamed& entry : named)
        inOrder.push_back(entry.item);
    return inOrder;
}

CExtender* CControlCollection::ActiveControl() const
{
    HWND focus = GetFocus();
    CExtender* innermost = nullptr;
    for (const auto& item : m_items) {
        HWND window = item->hWnd();
        // A candidate's window is the focus window or holds it.
        if (!focus || !window || (window != focus && !IsChild(window, focus)))
            continue;
        // A candidate nested inside the current pick replaces it, so the deepest holder wins in
        // any order; a text box inside a frame beats the frame.
        if (!innermost || IsChild(innermost->hWnd(), window))
            innermost = item.Get();
    }
    return innermost;
}

int CControlCollection::TabIndexOf(const CExtender* child) const
{
    const auto found = std::find(m_tabOrder.begin(), m_tabOrder.end(), child);
    // -1 for a child that is not in the tab order.
    return found == m_tabOrder.end() ? -1 : static_cast<int>(found - m_tabOrder.begin());
}

HRESULT CControlCollection::SetTabIndex(CExtender* child, int index)
{
    if (index < 0)
        return CRuntimeErrors::Raise(kVbInvalidPropertyValue, kSource);
    // An empty order has no place to clamp an index to.
    if (m_tabOrder.empty())
        return CRuntimeErrors::Raise(kVbSubscriptOutOfRange, kSource);
    // A layout numbers its rows in the order they stand, each at or just
    // after the place it moves to: the search starts there and only the
    // entries between the two places shift, so numbering a page of rows
    // does not grow with the square of their count.
    const auto at = m_tabOrder.begin() +
                    static_cast<std::ptrdiff_t>(std::min<std::size_t>(static_cast<std::size_t>(index), m_tabOrder.size() - 1));
    // The child stands at or after the target, so rotating [at, after] puts it at the target and
    // moves the ones between back one place. For example, A B C D with D and index 1 gives A D B
    // C; an index past the end is clamped to the last place.
    if (const auto after = std::find(at, m_tabOrder.end(), child); after != m_tabOrder.end()) {
        std::rotate(at, after, after + 1);
        return S_OK;
    }
    // Otherwise the child stands before the target, and rotating [before, at] moves it there and
    // the ones between forward. For example, A B C D with A and index 2 gives B C A D.
    const auto before = std::find(m_tabOrder.begin(), at, child);
    // A child found nowhere in the tab order gives error 9.
    if (before == at)
        return CRuntimeErrors::Raise(kVbSubscriptOutOfRange, kSource);
    std::rotate(before, before + 1, at + 1);
    return S_OK;
}

} // namespace plat
