/*
 * Records every put made on a status object, for tests. Each put copies its value, keeps that copy
 * as what the matching getter returns, and appends a record of slot, dispatch id, member name and
 * value, then calls an optional hook with that record. Getters hand back copies of the last stored
 * value and record nothing. The query helpers read the records in call order or search them newest
 * first.
 */
#include "platform/joinery/testing/RecordingAsyncStatus.h"

#include "platform/com/Bstr.h"

namespace joinery {

namespace {

// ISDKAsyncStatus numbers its dispatch ids from 1 at slot 7.
int SlotOfDispid(DISPID dispid)
{
    // Dispid 1 gives slot 7, and dispid 5 gives slot 11.
    return static_cast<int>(dispid) + 6;
}

} // namespace

HRESULT CRecordingAsyncStatus::Record(DISPID dispid, std::u16string member, const VARIANT& value, plat::CVariant& store)
{
    plat::CVariant copy;
    // Copying first means a failed copy returns its error and leaves both the stored value and the
    // records unchanged.
    const HRESULT hr = VariantCopy(&copy, &value);
    if (FAILED(hr))
        return hr;
    // The stored value keeps one copy and the record takes the other by move, so each repeated put
    // adds its own record.
    store = copy;
    m_puts.push_back({.slot = SlotOfDispid(dispid), .dispid = dispid, .member = std::move(member), .value = std::move(copy)});
    if (m_onPut) {
        // A copy: the hook may put again, which moves the records.
        const SStatusPut put = m_puts.back();
        m_onPut(put);
    }
    return S_OK;
}

HRESULT CRecordingAsyncStatus::CopyOut(const plat::CVariant& stored, VARIANT* out)
{
    if (!out)
        return E_POINTER;
    // Initialized first, so VariantCopy does not try to clear whatever the caller's variant held.
    VariantInit(out);
    return VariantCopy(out, &stored);
}

HRESULT CRecordingAsyncStatus::putArgument(VARIANT argument)
{
    return Record(dispidPutArgument, u"putArgument", argument, m_argument);
}

HRESULT CRecordingAsyncStatus::getArgument(VARIANT* argument)
{
    return CopyOut(m_argument, argument);
}

HRESULT CRecordingAsyncStatus::putStatus(LONG status)
{
    return Record(dispidPutStatus, u"putStatus", plat::CVariant(INT{status}), m_status);
}

// Before any putStatus, or when the stored value is not VT_I4, the status reads as 0.
HRESULT CRecordingAsyncStatus::getStatus(LONG* status)
{
    if (!status)
        return E_POINTER;
    *status = m_status.vt == VT_I4 ? m_status.lVal : 0;
    return S_OK;
}

HRESULT CRecordingAsyncStatus::putText(BSTR text)
{
    return Record(dispidPutText, u"putText", plat::CVariant(plat::BstrView(text)), m_text);
}

// Null when no text has been put; otherwise a new BSTR that the caller frees.
HRESULT CRecordingAsyncStatus::getText(BSTR* text)
{
    if (!text)
        return E_POINTER;
    *text = m_text.vt == VT_BSTR ? plat::AllocBstr(plat::BstrView(m_text.bstrVal)) : nullptr;
    return S_OK;
}

HRESULT CRecordingAsyncStatus::putValue(VARIANT value)
{
    return Record(dispidPutValue, u"putValue", value, m_value);
}

HRESULT CRecordingAsyncStatus::getValue(VARIANT* value)
{
    return CopyOut(m_value, value);
}

HRESULT CRecordingAsyncStatus::putResult(VARIANT result)
{
    return Record(dispidPutResult, u"putResult", result, m_result);
}

HRESULT CRecordingAsyncStatus::getResult(VARIANT* result)
{
    return CopyOut(m_result, result);
}

std::vector<int> CRecordingAsyncStatus::PutSlots() const
{
    std::vector<int> slots;
    for (const SStatusPut& put : m_puts)
        slots.push_back(put.slot);
    return slots;
}

// Searches newest first, so the latest of repeated puts wins. The pointer points into the record
// vector and may dangle after another put.
const SStatusPut* CRecordingAsyncStatus::LastPutAtSlot(int slot) const
{
    for (auto put = m_puts.rbegin(); put != m_puts.rend(); ++put)
        if (put->slot == slot)
            return &*put;
    return nullptr;
}

const SStatusPut* CRecordingAsyncStatus::LastPutWithDispid(DISPID dispid) const
{
    for (auto put = m_puts.rbegin(); put != m_puts.rend(); ++put)
        if (put->dispid == dispid)
            return &*put;
    return nullptr;
}

// Only putStatus records count, in call order, each read as its stored integer.
std::vector<LONG> CRecordingAsyncStatus::Statuses() const
{
    std::vector<LONG> statuses;
    for (const SStatusPut& put : m_puts)
        if (put.dispid == dispidPutStatus)
            statuses.push_back(put.value.lVal);
    return statuses;
}

} // namespace joinery
