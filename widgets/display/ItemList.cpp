/*
 * Implements the keyed list's lookups and edits over three structures kept in step: m_entries in
 * display order, m_identityByKey from each key (compared without case) to its object's IUnknown,
 * and m_held from each IUnknown to its last index and its count. A selector is tried as an object
 * first and otherwise read by PositionOf as a key or a number. IndexOf, InsertionPoint,
 * RemovalPosition and Item differ mainly in which failures they raise or swallow. Insert and Erase
 * update m_held in place for a change at the end and rebuild it otherwise.
 */
#include "widgets/display/ItemList.h"

#include "platform/base/CaseFold.h"
#include "platform/com/AutomationError.h"
#include "platform/ui/host/RuntimeErrors.h"
#include "widgets/edit/KVXErrors.h"

#include <algorithm>
#include <string>

namespace {

constexpr std::int32_t kInvalidArgument = 5;

} // namespace

bool CItemList::HasKey(std::u16string_view key) const
{
    return m_identityByKey.contains(key);
}

std::u16string CItemList::FreeName(std::u16string_view prefix) const
{
    // With 3 entries and prefix "Row" it tries "Row4", then "Row5" if that is taken; HasKey
    // ignores case, so a key "row4" also blocks "Row4".
    for (LONG number = Count() + 1;; ++number) {
        std::u16string name(prefix);
        // to_string gives ASCII digits, so widening each char to char16_t is exact.
        for (const char c : std::to_string(number))
            name += static_cast<char16_t>(c);
        if (!HasKey(name))
            return name;
    }
}

plat::CComPtr<IUnknown> CItemList::ObjectOf(const VARIANT& selector)
{
    plat::CVariant value;
    // VariantCopyInd reads through VT_BYREF, so an object passed by reference is found too.
    if (FAILED(VariantCopyInd(&value, &selector)))
        return {};
    IUnknown* object = nullptr;
    if (value.vt == VT_DISPATCH)
        object = value.pdispVal;
    else if (value.vt == VT_UNKNOWN)
        object = value.punkVal;
    plat::CComPtr<IUnknown> identity;
    // Identity is the IUnknown from QueryInterface, which COM keeps the same for every interface
    // of one object, so two interface pointers to one object compare equal.
    if (object)
        object->QueryInterface(IID_IUnknown, identity.OutVoid());
    return identity;
}

LONG CItemList::PositionOfObject(IUnknown* object) const
{
    const auto held = m_held.find(object);
    // last is a 0-based index, so +1 gives the position; an object held several times reports its
    // last position.
    return held == m_held.end() ? 0 : static_cast<LONG>(held->second.last + 1);
}

LONG CItemList::PositionOf(const VARIANT& selector) const
{
    plat::CVariant value;
    if (FAILED(VariantCopyInd(&value, &selector)))
        Raise(kInvalidArgument);
    if (value.vt == VT_BSTR) {
        // A null BSTR is looked up as the empty key.
        const std::u16string_view key = value.bstrVal ? std::u16string_view(value.bstrVal) : std::u16string_view();
        const auto found = m_identityByKey.find(key);
        if (found == m_identityByKey.end())
            Raise(kInvalidArgument);
        return PositionOfObject(found->second);
    }
    // Any other value is coerced to a 32-bit integer: a double 2.0 becomes position 2, and a value
    // that cannot convert raises 5.
    if (FAILED(value.ChangeType(VT_I4)))
        Raise(kInvalidArgument);
    // With 3 entries, 0 or 4 raises 9.
    if (value.lVal < 1 || value.lVal > Count())
        Raise(static_cast<std::int32_t>(plat::kVbSubscriptOutOfRange));
    return value.lVal;
}

LONG CItemList::IndexOf(const VARIANT& selector) const
{
    LONG position = 0;
    if (const plat::CComPtr<IUnknown> object = ObjectOf(selector))
        position = PositionOfObject(object.Get());
    else {
        // PositionOf's 5 and 9 are swallowed here, so every failure reaches the caller as
        // 0x80040003.
        try {
            position = PositionOf(selector);
        } catch (const plat::EAutomationError&) {
            // A lookup that finds nothing leaves no object: reported below as such.
        }
    }
    if (position == 0)
        Raise(kvxErrObjectNotInCollection);
    return position;
}

LONG CItemList::InsertionPoint(const VARIANT* atPosition) const
{
    // An omitted optional argument arrives as VT_ERROR holding DISP_E_PARAMNOTFOUND, the usual
    // automation convention.
    if (!atPosition || (atPosition->vt == VT_ERROR && atPosition->scode == DISP_E_PARAMNOTFOUND))
        return 0;
    LONG position = 0;
    plat::TryStep([&] { position = IndexOf(*atPosition); });
    return position;
}

LONG CItemList::RemovalPosition(const VARIANT& selector) const
{
    if (const plat::CComPtr<IUnknown> object = ObjectOf(selector))
        return PositionOfObject(object.Get());
    return PositionOf(selector);
}

IDispatch* CItemList::Item(const VARIANT& selector) const
{
    // Either branch raises when the selector names nothing, so At only sees a position from 1 to
    // Count.
    return At(ObjectOf(selector) ? IndexOf(selector) : PositionOf(selector));
}

void CItemList::Insert(LONG position, std::u16string key, plat::CComPtr<IDispatch> object)
{
    // A position of 0 or one past Count appends.
    const auto at = position >= 1 && position <= Count() ? m_entries.begin() + (position - 1) : m_entries.end();
    plat::CComPtr<IUnknown> identity;
    if (object)
        object->QueryInterface(IID_IUnknown, identity.OutVoid());
    // std::map::emplace leaves an existing key untouched, which is why the key must not be held
    // yet for the map to match the vector.
    m_identityByKey.emplace(key, identity.Get());
    const bool appended = at == m_entries.end();
    m_entries.insert(at, SEntry{std::move(key), std::move(object), identity.Get()});
    // An insertion before the end shifts every later index, so m_held is rebuilt; an append only
    // moves the new identity's last and count. A null object gets a null identity, counted like
    // any other.
    if (!appended)
        return IndexIdentities();
    SHeld& held = m_held[identity.Get()];
    held.last = m_entries.size() - 1;
    ++held.count;
}

plat::CComPtr<IDispatch> CItemList::Erase(LONG position)
{
    // position must be 1 to Count; nothing here checks it.
    const auto at = m_entries.begin() + (position - 1);
    plat::CComPtr<IDispatch> object = std::move(at->object);
    IUnknown* identity = at->identity;
    m_identityByKey.erase(at->key);
    const bool last = position == Count();
    m_entries.erase(at);
    const auto held = m_held.find(identity);
    // Only when the removed entry was the last and its identity was held once can the index be
    // trimmed; otherwise it is rebuilt. Entries A, B, A with position 3 erased: A was held twice,
    // so the rebuild gives A last 0 and count 1.
    if (last && held != m_held.end() && held->second.count == 1)
        m_held.erase(held);
    else
        IndexIdentities();
    return object;
}

void CItemList::IndexIdentities()
{
    m_held.clear();
    for (std::size_t index = 0; index < m_entries.size(); ++index) {
        SHeld& held = m_held[m_entries[index].identity];
        held.last = index;
        ++held.count;
    }
}

std::vector<plat::CVariant> CItemList::Snapshot() const
{
    std::vector<plat::CVariant> objects;
    objects.reserve(m_entries.size());
    for (const SEntry& entry : m_entries)
        objects.emplace_back(entry.object.Get());
    return objects;
}

void CItemList::Raise(std::int32_t number) const
{
    // The list's source goes with the number, so the error names the collection that raised it.
    KVXErrors_RaiseError(number, plat::CVariant(m_source));
}
