/*
 * Enumerates the object's own vector of values from a stored position. Next copies values from
 * that position and advances it. Skip and Reset move the position. Clone builds a new enumerator
 * over copies of the values, starting at the same position.
 */
#include "platform/com/EnumVariant.h"

namespace plat {

HRESULT CEnumVariant::Create(const std::vector<CVariant>& values, IUnknown** result)
{
    if (!result)
        return E_POINTER;
    *result = nullptr;
    auto enumerator = CreateComObject<CEnumVariant>(values);
    if (!enumerator)
        return E_OUTOFMEMORY;
    return enumerator->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(result));
}

HRESULT CEnumVariant::Next(ULONG count, VARIANT* values, ULONG* fetched)
{
    if (fetched)
        *fetched = 0;
    if (count > 0 && !values)
        return E_POINTER;
    if (count > 1 && !fetched)
        return E_POINTER;
    ULONG copied = 0;
    for (; copied < count && m_position < m_values.size(); ++copied, ++m_position) {
        VariantInit(&values[copied]);
        const HRESULT hr = VariantCopy(&values[copied], &m_values[m_position]);
        if (FAILED(hr)) {
            // When a copy fails, every slot filled so far is cleared, including the one that
            // failed, and fetched stays 0.
            for (ULONG i = 0; i <= copied; ++i)
                VariantClear(&values[i]);
            return hr;
        }
    }
    if (fetched)
        *fetched = copied;
    return copied == count ? S_OK : S_FALSE;
}

HRESULT CEnumVariant::Skip(ULONG count)
{
    const std::size_t remaining = m_values.size() - m_position;
    // Example: with 5 values at position 3, a count of 4 finds only 2 remaining, so the position
    // goes to the end and the result is S_FALSE.
    if (count > remaining) {
        m_position = m_values.size();
        return S_FALSE;
    }
    m_position += count;
    return S_OK;
}

HRESULT CEnumVariant::Reset()
{
    m_position = 0;
    return S_OK;
}

HRESULT CEnumVariant::Clone(IEnumVARIANT** copy)
{
    if (!copy)
        return E_POINTER;
    auto clone = CreateComObject<CEnumVariant>(m_values, m_position);
    *copy = clone.Detach();
    return *copy ? S_OK : E_OUTOFMEMORY;
}

} // namespace plat
