#pragma once
// The two audit-trail faces an extension module may reach the DTM by. Both
// name their transaction members OnStartTransaction and OnEndTransaction
// with one signature, yet answer differently: IDtmSDKAuditTrailEvents
// passes them on to the frame, the older IDtmSDKAuditTrialEvents is inert.
// Each face's members are forwarded to members of T with names of their
// own, so that T does not declare the shared names itself.
#include "core/com/HostInterfaces.h"
#include "platform/joinery/SecondDispatch.h"

template <typename T>
class CAuditTrailEventsFace : public joinery::CSecondDispatch<T, IDtmSDKAuditTrailEvents> {
public:
    HRESULT OnStartTransaction(VARIANT_BOOL* result) override
    {
        return static_cast<T*>(this)->StartAuditTrailTransaction(result);
    }
    HRESULT OnEndTransaction(VARIANT_BOOL* result) override
    {
        return static_cast<T*>(this)->EndAuditTrailTransaction(result);
    }

protected:
    ~CAuditTrailEventsFace() = default;
};

template <typename T>
class CAuditTrialEventsFace : public joinery::CSecondDispatch<T, IDtmSDKAuditTrialEvents> {
public:
    HRESULT OnStartTransaction(VARIANT_BOOL* result) override { return Refuse(result); }
    HRESULT OnEndTransaction(VARIANT_BOOL* result) override { return Refuse(result); }
    HRESULT OnAuditTrialEvent(ICDDObject*, BSTR) override { return S_OK; }

protected:
    ~CAuditTrialEventsFace() = default;

private:
    static HRESULT Refuse(VARIANT_BOOL* result)
    {
        if (!result)
            return E_POINTER;
        *result = VARIANT_FALSE;
        return S_OK;
    }
};
