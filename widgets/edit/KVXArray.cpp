/*
 * Serves the array object's automation properties over a vector of variants. Each get and put
 * forwards to the plain accessors, which check an index against both Size and the storage's
 * length.
 */
#include "widgets/edit/KVXArray.h"

#include "platform/com/AutomationError.h"
#include "platform/ui/host/RuntimeErrors.h"
#include "widgets/edit/KVXErrors.h"

namespace {

constexpr char16_t kSource[] = u"clsKVXArray";

// Hands the value to the caller's VARIANT through Detach; a null result pointer gives E_POINTER.
HRESULT Answer(plat::CVariant value, VARIANT* result)
{
    if (!result)
        return E_POINTER;
    value.Detach(result);
    return S_OK;
}

} // namespace

const plat::CDispatchTable& clsKVXArray::DispatchTable()
{
    static const plat::CDispatchTable table(_clsKVXArray::kIid, u"clsKVXArray",
                                            joinery::DispatchMembersOf<clsKVXArray, _clsKVXArray>());
    return table;
}

void clsKVXArray::SetSize(LONG size)
{
    // A size of 0 or less is still stored. Size 3 then 0 keeps three elements, but Holds fails for
    // every index, while CurrentArrayValue still falls back to the old element 0.
    m_size = size;
    if (size > 0)
        m_elements = std::vector<plat::CVariant>(static_cast<std::size_t>(size));
}

plat::CVariant clsKVXArray::Value(LONG index) const
{
    return Holds(index) ? m_elements[static_cast<std::size_t>(index)] : plat::CVariant::Null();
}

void clsKVXArray::SetValue(LONG index, const VARIANT& value)
{
    // VariantCopyInd copies through a by-reference VARIANT, so the element holds the value rather
    // than a reference to the caller's variable.
    if (Holds(index))
        VariantCopyInd(&m_elements[static_cast<std::size_t>(index)], &value);
}

plat::CVariant clsKVXArray::CurrentArrayValue() const
{
    if (Holds(m_currentIndex))
        return m_elements[static_cast<std::size_t>(m_currentIndex)];
    // Reached only when the current index is outside the range. Index -1 on three elements, for
    // example, gives the first.
    if (m_elements.empty())
        KVXErrors_RaiseError(static_cast<std::int32_t>(plat::kVbSubscriptOutOfRange), plat::CVariant(kSource));
    return m_elements.front();
}

void clsKVXArray::SetCurrentArrayValue(const VARIANT& value)
{
    SetValue(m_currentIndex, value);
}

HRESULT clsKVXArray::get_ArrayType(kvxValueType* type)
{
    if (!type)
        return E_POINTER;
    *type = m_arrayType;
    return S_OK;
}

HRESULT clsKVXArray::put_ArrayType(kvxValueType type)
{
    m_arrayType = type;
    return S_OK;
}

HRESULT clsKVXArray::get_CurrentArrayValueIndex(LONG* index)
{
    if (!index)
        return E_POINTER;
    *index = m_currentIndex;
    return S_OK;
}

HRESULT clsKVXArray::put_CurrentArrayValueIndex(LONG index)
{
    m_currentIndex = index;
    return S_OK;
}

HRESULT clsKVXArray::get_CurrentArrayValue(VARIANT* value)
{
    // Wrapped in the entry point because CurrentArrayValue can throw the subscript error.
    return plat::AutomationEntryPoint(kSource, [&] { return Answer(CurrentArrayValue(), value); });
}

HRESULT clsKVXArray::put_CurrentArrayValue(const VARIANT* value)
{
    if (!value)
        return E_POINTER;
    SetCurrentArrayValue(*value);
    return S_OK;
}

HRESULT clsKVXArray::put_Size(LONG size)
{
    return plat::AutomationEntryPoint(kSource, [&] { SetSize(size); });
}

HRESULT clsKVXArray::get_Size(LONG* size)
{
    if (!size)
        return E_POINTER;
    *size = m_size;
    return S_OK;
}

HRESULT clsKVXArray::get_Value(LONG index, VARIANT* value)
{
    return Answer(Value(index), value);
}

HRESULT clsKVXArray::put_Value(LONG index, const VARIANT* value)
{
    if (!value)
        return E_POINTER;
    SetValue(index, *value);
    return S_OK;
}

HRESULT clsKVXArray::putref_Value(LONG index, const VARIANT* value)
{
    // A reference assignment is stored the same way as a plain one.
    return put_Value(index, value);
}
