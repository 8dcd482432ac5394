#pragma once
// display::CDisplayCtrlObject<T, Primary, Plain, Faces...>: the COM object of
// a parameter display control T with its plain part Plain (CBaseDisplayCtrl
// or a class derived from it) and its status index. T's default interface
// is Primary; IBaseDisplayCtrl and the further dual faces Faces answer
// IDispatch from their own member lists (joinery::CWithSecondFaces).
//
// It answers the members of IBaseDisplayCtrl that every control answers
// alike, so that a control writes only what it does differently:
// - from the plain part: the type codes (GetType, SetType), the size of
//   the dialog's template (GetSize; SetSize is accepted and ignored), the
//   row layout (CalcLayout), the handling mode (SetHandling), the command
//   window and the container (SetCmdHandlerWnd, SetDisplayDlg);
// - Show shows the window without activating it; SetPresentationName
//   keeps the name (GetPresentationName);
// - the members of a presentation a control does not have answer "nothing
//   to do" (S_OK): the unit, label and object texts, the state icon mode
//   (read back as 0), the extra state (0), handling and confirmation
//   from the host, the display style, extra values, connection status,
//   function id, validity, transparent updates, the GUI lock and size
//   notification; a format or a label reference, which a control without a
//   value cannot take, answers E_FAIL.
// Error information comes with Primary only. A host that destroys the
// window without Disconnect leaves no reference cycle behind: the window's
// end disconnects the control.
#include "display/base/BaseDisplayCtrl.h"
#include "display/base/QRStatus.h"
#include "platform/com/AutomationError.h"
#include "platform/com/Bstr.h"
#include "platform/com/ErrorInfo.h"
#include "platform/joinery/SecondFaces.h"
#include "platform/outside/lensroot/BaseDisplayCtrl.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/CompositeControl.h"

#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace display {

template <typename T, typename Primary, typename Plain, typename... Faces>
class CDisplayCtrlObject
    : public joinery::CWithSecondFaces<T, plat::CCompositeControl<T, Primary, ISupportErrorInfo>, IBaseDisplayCtrl,
                                       Faces...>,
      public Plain,
      public QRStatus {
    static_assert(std::is_base_of_v<CBaseDisplayCtrl, Plain>, "the plain part is a CBaseDisplayCtrl");
    using Object = joinery::CWithSecondFaces<T, plat::CCompositeControl<T, Primary, ISupportErrorInfo>,
                                             IBaseDisplayCtrl, Faces...>;

public:
    // `source` names the control in the error information of its answers.
    CDisplayCtrlObject(plat::CDialogTemplate dialog, std::u16string_view source)
        : Object(std::move(dialog)), m_source(source)
    {
    }

    static const plat::CDispatchTable& DispatchTable() { return joinery::DispatchTableOf<T, Primary>(); }

    HRESULT CalcLayout(LONG labelWidth, LONG controlWidth, LONG unitWidth, LONG* controlX, LONG* unitX,
                       LONG* totalWidth) override
    {
        return this->AnswerLayout(labelWidth, controlWidth, unitWidth, controlX, unitX, totalWidth);
    }
    HRESULT GetType(LONG* par, LONG* var, LONG* ctrl) override { return this->AnswerTypes(par, var, ctrl); }
    HRESULT SetType(LONG par, LONG var, LONG ctrl) override { return this->TakeTypes(par, var, ctrl); }
    HRESULT GetSize(LONG* dx, LONG* dy) override { return this->AnswerSize(this->TemplateSize(), dx, dy); }
    HRESULT SetSize(LONG, LONG) override { return S_OK; }
    HRESULT Show() override
    {
        if (this->hWnd())
            ShowWindow(this->hWnd(), SW_SHOWNA);
        return S_OK;
    }
    HRESULT SetCmdHandlerWnd(HWND window) override
    {
        this->SetCommandWindow(window);
        return S_OK;
    }
    HRESULT SetDisplayDlg(IUnknown* dialog) override
    {
        return plat::AutomationEntryPoint(m_source, [&]() -> HRESULT {
            this->SetContainer(dialog);
            return S_OK;
        });
    }
    HRESULT SetHandling(VARIANT handling) override
    {
        Plain::SetHandling(handling);
        return S_OK;
    }
    HRESULT SetPresentationName(BSTR name) override
    {
        m_presentationName = plat::BstrView(name);
        return S_OK;
    }
    HRESULT GetStateIconMode(LONG* mode) override { return AnswerZero(mode); }
    HRESULT GetExtraState(LONG* state) override { return AnswerZero(state); }

    HRESULT SetLabel(BSTR) override { return S_OK; }
    HRESULT SetUnit(BSTR) override { return S_OK; }
    HRESULT SetObjectText(IUnknown*, BSTR, LONG) override { return S_OK; }
    HRESULT SetStateIconMode(LONG) override { return S_OK; }
    HRESULT KeepHandling() override { return S_OK; }
    HRESULT SetConfirmation(VARIANT_BOOL) override { return S_OK; }
    HRESULT SetDisplayStyle(LONG) override { return S_OK; }
    HRESULT SetExtraValues(VARIANT, VARIANT, VARIANT, VARIANT, VARIANT, VARIANT, VARIANT) override { return S_OK; }
    HRESULT OnConnectionStatusChange(BSTR, LONG) override { return S_OK; }
    HRESULT SetFunctionID(LONG) override { return S_OK; }
    HRESULT SetValidity(LONG) override { return S_OK; }
    HRESULT TransparentUpdate(LONG, VARIANT) override { return S_OK; }
    HRESULT LockGUI() override { return S_OK; }
    HRESULT UnlockGUI() override { return S_OK; }
    HRESULT EnableSizeNotification(LONG) override { return S_OK; }
    HRESULT SetFormat(BSTR) override { return E_FAIL; }
    HRESULT SetLabelRef(BSTR) override { return E_FAIL; }

    HRESULT InterfaceSupportsErrorInfo(REFIID iid) override
    {
        return CBaseDisplayCtrl::SupportsErrorInfoFor(iid, Primary::kIid);
    }

    std::u16string_view Source() const { return m_source; }
    const std::u16string& GetPresentationName() const { return m_presentationName; }
    // The model's setting `key` of the presentation (see GetModelSetting).
    std::u16string ReadSetting(std::u16string_view key) const
    {
        return this->GetModelSetting(m_presentationName, key);
    }
    // True when that setting reads "Enabled".
    bool IsSettingEnabled(std::u16string_view key) const
    {
        return ReadSetting(key) == CBaseDisplayCtrl::kEnabledSetting;
    }

protected:
    void OnWindowClosing() override { static_cast<T*>(this)->Disconnect(); }

    // The answer of a getter whose value is always 0; null is skipped.
    static HRESULT AnswerZero(LONG* value)
    {
        if (value)
            *value = 0;
        return S_OK;
    }

private:
    std::u16string_view m_source;
    std::u16string m_presentationName;
};

} // namespace display
