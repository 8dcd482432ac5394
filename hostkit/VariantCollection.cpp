#include "hostkit/VariantCollection.h"

#include "platform/base/CaseFold.h"
#include "platform/base/CodePage.h"
#include "platform/com/EnumVariant.h"

#include <utility>

namespace hostkit {

namespace {

bool IsTextKey(const VARIANT& key)
{
    return key.vt == VT_BSTR || key.vt == (VT_BSTR | VT_BYREF);
}

bool IsMissingKey(const VARIANT& key)
{
    return key.vt == VT_ERROR || key.vt == (VT_ERROR | VT_BYREF);
}

std::u16string_view TextOf(const VARIANT& key)
{
    if (key.vt == VT_BSTR)
        return plat::BstrView(key.bstrVal);
    return key.pbstrVal ? plat::BstrView(*key.pbstrVal) : std::u16string_view();
}

// Keys are held as the system's ANSI lower-case conversion leaves them: a
// character outside Windows-1252 has become "?" on the way.
std::u16string StoredKeyText(const VARIANT& key)
{
    std::u16string text = plat::Cp1252ToUtf16(plat::Utf16ToCp1252(TextOf(key)));
    for (char16_t& c : text)
        c = plat::LowerCase(c);
    return text;
}

// The collection's own copy of a value: a by-reference value becomes the
// value it refers to (an object by reference, the object with a reference
// of its own), so that nothing stored points into the caller's memory.
HRESULT StoredCopy(const VARIANT& value, plat::CVariant& copy)
{
    return VariantCopyInd(&copy, &value);
}

} // namespace

const plat::CDispatchTable& CVariantCollection::DispatchTable()
{
    return joinery::DispatchTableOf<CVariantCollection, IVariantCollection>();
}

std::size_t CVariantCollection::Find(const VARIANT& key) const
{
    if (IsTextKey(key)) {
        const std::u16string wanted = StoredKeyText(key);
        for (std::size_t i = 0; i < m_entries.size(); ++i) {
            const VARIANT& stored = m_entries[i].key;
            if (stored.vt == VT_BSTR && plat::BstrView(stored.bstrVal) == wanted)
                return i;
        }
        return kNotFound;
    }
    plat::CVariant position;
    if (FAILED(VariantChangeType(&position, &key, 0, VT_I4)))
        return kNotFound;
    if (position.lVal < 1 || static_cast<std::size_t>(position.lVal) > m_entries.size())
        return kNotFound;
    return static_cast<std::size_t>(position.lVal) - 1;
}

HRESULT CVariantCollection::get_Item(const VARIANT* key, VARIANT* result)
{
    if (!key || !result)
        return E_POINTER;
    const std::size_t at = Find(*key);
    if (at == kNotFound)
        return E_FAIL;
    VariantCopy(result, &m_entries[at].value);
    return S_OK;
}

HRESULT CVariantCollection::putref_Item(const VARIANT* key, const VARIANT* value)
{
    if (!key || !value)
        return E_POINTER;
    const std::size_t at = Find(*key);
    if (at == kNotFound)
        return E_FAIL;
    plat::CVariant copy;
    const HRESULT hr = StoredCopy(*value, copy);
    if (FAILED(hr))
        return hr;
    // The old value goes when `copy` does, after the entry holds the new one.
    std::swap(m_entries[at].value, copy);
    return S_OK;
}

HRESULT CVariantCollection::put_Item(const VARIANT* key, const VARIANT* value)
{
    return putref_Item(key, value);
}

HRESULT CVariantCollection::get_Count(LONG* result)
{
    if (!result)
        return E_POINTER;
    *result = static_cast<LONG>(m_entries.size());
    return S_OK;
}

HRESULT CVariantCollection::get_NewEnum(IUnknown** result)
{
    if (!result)
        return E_POINTER;
    *result = nullptr;
    std::vector<plat::CVariant> values;
    values.reserve(m_entries.size());
    for (const SEntry& entry : m_entries)
        values.push_back(entry.value);
    return plat::CEnumVariant::Create(values, result);
}

HRESULT CVariantCollection::Add(const VARIANT* value, joinery::COptionalVariant key)
{
    if (!value || !key.Get())
        return E_POINTER;
    const VARIANT& given = *key.Get();
    if (Find(given) != kNotFound)
        return E_INVALIDARG;
    SEntry entry;
    if (IsTextKey(given))
        entry.key = plat::CVariant(StoredKeyText(given));
    else if (!IsMissingKey(given))
        return E_INVALIDARG;
    const HRESULT hr = StoredCopy(*value, entry.value);
    if (FAILED(hr))
        return hr;
    m_entries.push_back(std::move(entry));
    return S_OK;
}

HRESULT CVariantCollection::Remove(const VARIANT* key)
{
    if (!key)
        return E_POINTER;
    const std::size_t at = Find(*key);
    if (at == kNotFound)
        return E_FAIL;
    // Released after the collection no longer holds it: a value's last
    // release may call back into the collection.
    SEntry removed = std::move(m_entries[at]);
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(at));
    return S_OK;
}

HRESULT CVariantCollection::RemoveAll()
{
    std::vector<SEntry> removed = std::move(m_entries);
    m_entries.clear();
    return S_OK;
}

HRESULT CVariantCollection::Exists(const VARIANT* key, VARIANT_BOOL* result)
{
    if (!key || !result)
        return E_POINTER;
    *result = Find(*key) != kNotFound ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

} // namespace hostkit
