#pragma once
// A status object that records every put in order, with the slot and the
// dispatch id it arrived by, and answers every get with the value last put
// (by the caller or by the object under test), as a module's status object
// does. Puts through IDispatch are recorded like direct calls.
#include "platform/joinery/SDKAsyncStatus.h"

#include <functional>
#include <string>
#include <vector>

namespace joinery {

struct SStatusPut {
    int slot = 0;
    DISPID dispid = DISPID_UNKNOWN;
    std::u16string member;
    // The value as put: VT_I4 for putStatus, VT_BSTR for putText.
    plat::CVariant value;
};

class CRecordingAsyncStatus final
    : public plat::CDispatchObject<CRecordingAsyncStatus, plat::CPlainRefCount, ISDKAsyncStatus> {
public:
    static const plat::CDispatchTable& DispatchTable()
    {
        return DispatchTableOf<CRecordingAsyncStatus, ISDKAsyncStatus>();
    }

    HRESULT putArgument(VARIANT argument) override;
    HRESULT getArgument(VARIANT* argument) override;
    HRESULT putStatus(LONG status) override;
    HRESULT getStatus(LONG* status) override;
    HRESULT putText(BSTR text) override;
    HRESULT getText(BSTR* text) override;
    HRESULT putValue(VARIANT value) override;
    HRESULT getValue(VARIANT* value) override;
    HRESULT putResult(VARIANT result) override;
    HRESULT getResult(VARIANT* result) override;

    const std::vector<SStatusPut>& Puts() const { return m_puts; }
    // The slots of the puts, in order ({15, 11, 9}: result, text, status).
    std::vector<int> PutSlots() const;
    // The last put that arrived by that slot, or by that dispatch id; null when none did.
    const SStatusPut* LastPutAtSlot(int slot) const;
    const SStatusPut* LastPutWithDispid(DISPID dispid) const;
    // The statuses put, in order.
    std::vector<LONG> Statuses() const;
    void ClearPuts() { m_puts.clear(); }

    // Called after each put is recorded (a test can react, e.g. put status 3 to cancel).
    void OnPut(std::function<void(const SStatusPut&)> hook) { m_onPut = std::move(hook); }

private:
    HRESULT Record(DISPID dispid, std::u16string member, const VARIANT& value, plat::CVariant& store);
    static HRESULT CopyOut(const plat::CVariant& stored, VARIANT* out);

    std::vector<SStatusPut> m_puts;
    std::function<void(const SStatusPut&)> m_onPut;
    plat::CVariant m_argument;
    plat::CVariant m_status;
    plat::CVariant m_text;
    plat::CVariant m_value;
    plat::CVariant m_result;
};

} // namespace joinery
