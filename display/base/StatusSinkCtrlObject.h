#pragma once
// display::CStatusSinkCtrlObject<T, Primary, Plain, Faces...>: a display
// control (CDisplayCtrlObject) that is also the status sink of the
// operations it starts (ISDKAsyncStatus, after Faces). The sink's members
// keep what the manager puts in the plain part's storage and hand it back;
// a status also classifies the operation, and OnAsyncOutcome lets the
// control react to its outcome.
#include "display/base/DisplayCtrlObject.h"
#include "platform/joinery/SDKAsyncStatus.h"

namespace display {

template <typename T, typename Primary, typename Plain, typename... Faces>
class CStatusSinkCtrlObject : public CDisplayCtrlObject<T, Primary, Plain, Faces..., ISDKAsyncStatus> {
public:
    using CDisplayCtrlObject<T, Primary, Plain, Faces..., ISDKAsyncStatus>::CDisplayCtrlObject;

    HRESULT putArgument(VARIANT argument) override { return this->PutAsyncValue(argument); }
    HRESULT getArgument(VARIANT* argument) override { return this->GetAsyncValue(argument); }
    HRESULT putStatus(LONG status) override
    {
        return plat::AutomationEntryPoint(this->Source(), [&]() -> HRESULT {
            OnAsyncOutcome(this->SetAsyncStatus(status));
            return S_OK;
        });
    }
    HRESULT getStatus(LONG* status) override { return this->GetAsyncStatus(status); }
    HRESULT putText(BSTR text) override { return this->PutAsyncText(text); }
    HRESULT getText(BSTR* text) override { return this->GetAsyncText(text); }
    HRESULT putValue(VARIANT value) override { return this->PutAsyncData(value); }
    HRESULT getValue(VARIANT* value) override { return this->GetAsyncData(value); }
    HRESULT putResult(VARIANT result) override { return this->PutAsyncResult(result); }
    HRESULT getResult(VARIANT* result) override { return this->GetAsyncResult(result); }

protected:
    // After every status; by default the control does not react.
    virtual void OnAsyncOutcome(EAsyncOutcome) {}
};

} // namespace display
