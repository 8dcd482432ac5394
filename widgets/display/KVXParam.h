#pragma once
// clsKVXParam: a parameter item of a display panel, wrapping one parameter
// row (KVXEdit) of the panel's item area. It turns the owner's state bits
// (kvxParamState) and the row's own validation into the row's state icon,
// value colour and lock, and raises the row's events again as the panel's,
// with the item's position at the time of raising.
//
// The state look: the first entry of the state table whose mask shares a
// bit with the state gives the picture (from the panel's image list) and
// the value colour; bit 1 locks the row whatever entry applied. A
// dynamic value (bit 2) alternates between two pictures on every value
// written, without an event, so that a cyclic refresh shows it moving.
#include "platform/com/DispatchTable.h"
#include "platform/com/Variant.h"
#include "platform/ui/host/Extender.h"
#include "widgets/display/KVXItemsInterfaces.h"

#include <memory>

class CKVXEdit;

class clsKVXParam final : public plat::CDispatchObject<clsKVXParam, plat::CPlainRefCount, _clsKVXParam> {
public:
    static const plat::CDispatchTable& DispatchTable();

    // Takes the row and applies the state look, with the state event.
    void Attach(plat::CExtender* row);
    plat::CExtender* Row() const { return m_edtParam.Get(); }
    // The collection lets it go: its control's events no longer reach it.
    void Detach() { m_alive.reset(); }
    void ApplyDefaultLayout(kvxValueType type);
    std::int32_t ParamState() const { return m_state; }
    void SetParamState(std::int32_t state);
    void SetParamValue(const VARIANT& value);
    // The picture the state table gives, and its value colour (plain RGB).
    static kvxImageId StateImage(std::int32_t state, int dynamicPhase);
    static LONG StateColor(std::int32_t state);

    // _clsKVXParam
    HRESULT get_Tag(VARIANT* tag) override;
    HRESULT put_Tag(VARIANT tag) override;
    HRESULT putref_Tag(VARIANT tag) override;
    HRESULT get_Control(IDispatch** control) override;
    HRESULT SetDefaultLayout(kvxValueType ParamType) override;
    HRESULT get_ParamState(LONG* state) override;
    HRESULT put_ParamState(LONG state) override;
    HRESULT get_ParamError(kvxErrorCode* error) override;
    HRESULT get_ParamValue(VARIANT* value) override;
    HRESULT put_ParamValue(VARIANT value) override;
    HRESULT get_ParamArrayValue(LONG Index, VARIANT* value) override;
    HRESULT put_ParamArrayValue(LONG Index, VARIANT value) override;

private:
    // The row's own control; null when it cannot be reached.
    CKVXEdit* Edit() const;
    // The row's own control; 91 when it cannot be reached.
    CKVXEdit& RowControl() const;
    LONG Position() const;
    void ApplyStateLook(bool raiseEvent);
    void UpdateStateFromControl();
    // Flips the dynamic phase; a dynamic value shows the other picture.
    void ValueWritten();
    void OnRowEvent(plat::CEventInfo& event);

    plat::CVariant m_tag;
    plat::CComPtr<plat::CExtender> m_edtParam;
    std::int32_t m_state = 0;
    std::int32_t m_error = 0;
    int m_dynamicPhase = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
