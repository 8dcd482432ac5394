/*
 * Wraps one hosted display control. CreateHostWindow makes the host window over the public `rect`
 * and takes the control's IBaseDisplayCtrl, Bind hands the control the dialog's model and creates
 * callback objects for the validity and handling items, and Delete undoes both. Every other call
 * reaches the control through Guarded, which turns any C++ exception into E_FAIL. Several calls
 * skip a layout-mark row (parameter type 6), and a record whose m_control is null answers without
 * a control, with a result that differs per call. The handling sent to the control is m_handling
 * masked by EffectiveHandling, so menuFlags and writeLocked must be set before SetHandling for
 * them to count.
 */
#include "display/containers/DisplayControl.h"

#include "display/controls/ValuelensLib.h"
#include "platform/com/AutomationError.h"
#include "platform/com/Bstr.h"
#include "platform/com/ClassTable.h"
#include "platform/com/VariantBool.h"
#include "platform/joinery/SDKObserverAttribute.h"
#include "platform/ui/ModuleResources.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/AxHostWindow.h"

namespace popuplens {

// m_handling is built from a ULONG so it holds a VT_UI4 variant; Handling() reads any other
// variant type as 0. Each display item is created with its own observe kind.
CDisplayControl::CDisplayControl(HWND parent, SControlRow row, std::u16string progId, bool locked)
    : writeLocked(locked ? 1 : 0),
      m_row(std::move(row)),
      m_progId(std::move(progId)),
      m_parent(parent),
      m_handling(ULONG{3}),
      m_validityItem(joinery::kObserveValidity),
      m_handlingItem(joinery::kObserveHandling)
{
}

// Only member destructors run here; disconnecting the control and the display items is left to
// Delete.
CDisplayControl::~CDisplayControl() = default;

// Runs `call` and passes its HRESULT through; an exception of any type becomes E_FAIL, so no C++
// exception leaves a call into the control.
template <typename Call>
HRESULT CDisplayControl::Guarded(Call&& call) const
{
    try {
        return call();
    } catch (...) {
        return E_FAIL;
    }
}

// ---------------------------------------------------------------- window and control

HRESULT CDisplayControl::CreateHostWindow()
{
    // An empty ProgID means this row has no control: success with no window, so callers must still
    // check Control().
    if (m_progId.empty())
        return S_OK;
    // The host window class has to be registered before CreateWindowExW can create a window of it.
    AtlAxWinInit();
    // The ProgID is passed as the window text, from which the host window creates the control; the
    // window covers `rect`, which must be set before this call.
    m_hostWindow = CreateWindowExW(0, plat::CAxHostWindow::kClassName, m_progId.c_str(), WS_CHILD | WS_VISIBLE,
                                   rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, m_parent,
                                   nullptr, plat::ThisModuleInstance(), nullptr);
    // S_FALSE is not a failure code, so callers that check FAILED carry on with a record that has
    // no window.
    if (!m_hostWindow)
        return S_FALSE;
    plat::CComPtr<IUnknown> hosted;
    const HRESULT result = AtlAxGetControl(m_hostWindow, hosted.Out());
    // A successful AtlAxGetControl that yields no object is turned into E_FAIL, so the caller sees
    // a failure code in both cases.
    if (FAILED(result) || !hosted) {
        DestroyHostWindow();
        return FAILED(result) ? result : E_FAIL;
    }
    // A hosted object without IBaseDisplayCtrl leaves m_control null, and the check below then
    // destroys the window.
    const HRESULT queried = hosted->QueryInterface(IBaseDisplayCtrl::kIid, m_control.OutVoid());
    if (FAILED(queried))
        m_control.Reset();
    if (m_control)
        return S_OK;
    // A window that hosts nothing the dialog can talk to is of no use.
    DestroyHostWindow();
    return E_FAIL;
}

void CDisplayControl::DestroyHostWindow()
{
    // m_hostWindow is cleared only when DestroyWindow succeeds; the IsWindow checks keep later
    // calls from using a stale handle.
    if (m_hostWindow && IsWindow(m_hostWindow) && DestroyWindow(m_hostWindow))
        m_hostWindow = nullptr;
}

// The status is stored even for layout marks. Without a model the control is not initialised, but
// the display items are still connected and S_FALSE is returned if they succeed. With a model the
// three control calls stop at the first failure: a failing SetPresentationName skips Initialize
// and is returned before any item connects.
HRESULT CDisplayControl::Bind(const SBindContext& context)
{
    SetStatus(context.status);
    if (m_row.parameterType == kLayoutMark)
        return S_OK;
    if (!m_control)
        return S_FALSE;
    return Guarded([&]() -> HRESULT {
        HRESULT result = S_FALSE;
        if (context.model) {
            result = m_control->SetObjectText(context.menuObject, plat::CBstr(context.menuId).Get(), context.status);
            if (SUCCEEDED(result))
                result = m_control->SetPresentationName(plat::CBstr(context.moduleId).Get());
            if (SUCCEEDED(result))
                result = m_control->Initialize(
                    plat::CBstr(m_row.name).Get(), plat::CBstr(m_row.initText1).Get(),
                    plat::CBstr(m_row.initText2).Get(), m_row.initNumber, plat::CBstr(m_row.initText3).Get(),
                    plat::CBstr(m_row.initText4).Get(), context.model, context.manager, context.processing,
                    context.status);
            if (FAILED(result))
                return result;
        }
        // Validity connects before handling; a failure here returns before ConnectHandling runs.
        if (const HRESULT connected = ConnectValidity(context); FAILED(connected))
            return connected;
        if (const HRESULT connected = ConnectHandling(context); FAILED(connected))
            return connected;
        return result;
    });
}

HRESULT CDisplayControl::ConnectValidity(const SBindContext& context)
{
    // Once a callback is held, later binds do not create another one.
    if (m_validityCallback)
        return S_OK;
    plat::CComPtr<ISDKObserverCallback> callback;
    const HRESULT created = plat::CreateInstanceByName(valuelens::kStaticValidityCallbackProgId,
                                                       ISDKObserverCallback::kIid, callback.OutVoid());
    if (FAILED(created))
        return created;
    m_validityCallback = callback;
    // The window registration is optional: a callback without IStaticValidityCallback is still
    // connected as an observer.
    if (const auto registration = plat::QueryOptional<IStaticValidityCallback>(callback.Get()))
        registration->SetControlWindow(context.dialog, plat::CBstr(m_row.name).Get());
    m_validityItem.ConnectObserver(m_row.name, context.manager, callback.Get(), context.status);
    return S_OK;
}

HRESULT CDisplayControl::ConnectHandling(const SBindContext& context)
{
    // Only rows of access 3 observe their handling; any other row succeeds without a callback.
    if (m_handlingCallback || m_row.access != kObservedHandlingAccess)
        return S_OK;
    plat::CComPtr<ISDKObserverCallback> callback;
    const HRESULT created = plat::CreateInstanceByName(valuelens::kStaticStatusCallbackProgId,
                                                       ISDKObserverCallback::kIid, callback.OutVoid());
    if (FAILED(created))
        return created;
    m_handlingCallback = callback;
    if (const auto registration = plat::QueryOptional<IStaticStatusCallback>(callback.Get()))
        registration->SetHandlingWindow(context.dialog, plat::CBstr(m_row.name).Get());
    m_handlingItem.ConnectObserver(m_row.name, context.manager, callback.Get(), context.status);
    return S_OK;
}

// Layout marks hold no control to reset. Disconnect's result is dropped, and the control is
// released before its window is destroyed.
void CDisplayControl::Reset()
{
    if (m_row.parameterType == kLayoutMark)
        return;
    if (m_control) {
        Guarded([&] { return m_control->Disconnect(); });
        m_control.Reset();
        DestroyHostWindow();
    }
    SetHandling();
}

void CDisplayControl::MoveHostWindow(const RECT& place) const
{
    if (m_hostWindow && IsWindow(m_hostWindow))
        MoveWindow(m_hostWindow, place.left, place.top, place.right - place.left, place.bottom - place.top, TRUE);
}

// The control goes first; each item then has its rows disabled and its observers disconnected
// before its callback is told a null window and its reference is dropped.
void CDisplayControl::Delete()
{
    DisconnectWithDestroy();
    m_validityItem.DisableAllRows();
    m_validityItem.DisconnectObservers();
    if (m_validityCallback) {
        if (const auto registration = plat::QueryOptional<IStaticValidityCallback>(m_validityCallback.Get()))
            registration->SetControlWindow(nullptr, plat::CBstr(m_row.name).Get());
        m_validityCallback.Reset();
    }
    m_handlingItem.DisableAllRows();
    m_handlingItem.DisconnectObservers();
    if (m_handlingCallback) {
        if (const auto registration = plat::QueryOptional<IStaticStatusCallback>(m_handlingCallback.Get()))
            registration->SetHandlingWindow(nullptr, plat::CBstr(m_row.name).Get());
        m_handlingCallback.Reset();
    }
}

// ---------------------------------------------------------------- guarded calls

HRESULT CDisplayControl::GetType(LONG& parameterType, LONG& variableTypeCode, LONG& controlType) const
{
    // A layout mark answers from its stored row without any control.
    if (m_row.parameterType == kLayoutMark) {
        parameterType = kLayoutMark;
        variableTypeCode = m_row.variableTypeCode;
        controlType = m_row.controlType;
        return S_OK;
    }
    if (!m_control)
        return E_FAIL;
    return Guarded([&] { return m_control->GetType(&parameterType, &variableTypeCode, &controlType); });
}

// S_FALSE for a layout mark is not a failure, so CreateControl carries on; a record without a
// control gets E_FAIL and is deleted.
HRESULT CDisplayControl::SetType() const
{
    if (m_row.parameterType == kLayoutMark)
        return S_FALSE;
    if (!m_control)
        return E_FAIL;
    return Guarded([&] { return m_control->SetType(m_row.parameterType, m_row.variableTypeCode, m_row.controlType); });
}

HRESULT CDisplayControl::SetCmdWindow(HWND window) const
{
    if (m_row.parameterType == kLayoutMark)
        return S_FALSE;
    if (!m_control)
        return E_FAIL;
    return Guarded([&] { return m_control->SetCmdHandlerWnd(window); });
}

// Example: handling 3 with writeLocked 1 gives 3 & ~2 = 1; with bit 0 of menuFlags clear,
// writeLocked 0 and access 1 it stays 3.
ULONG CDisplayControl::EffectiveHandling() const
{
    ULONG handling = Handling();
    if ((menuFlags & 1) != 0 || writeLocked == 1 || m_row.access == 0)
        handling &= ~kWriteBit;
    return handling;
}

HRESULT CDisplayControl::SetHandling() const
{
    if (m_row.parameterType == kLayoutMark)
        return S_FALSE;
    if (!m_control)
        return E_FAIL;
    // The masked handling goes to the control wrapped in a variant.
    return Guarded([&] { return m_control->SetHandling(plat::CVariant(EffectiveHandling())); });
}

void CDisplayControl::KeepHandling() const
{
    if (m_row.parameterType == kLayoutMark || !m_control)
        return;
    Guarded([&] { return m_control->KeepHandling(); });
}

HRESULT CDisplayControl::SetConfirmation(bool confirm) const
{
    if (!m_control)
        return E_FAIL;
    return Guarded([&] { return m_control->SetConfirmation(plat::ToVariantBool(confirm)); });
}

HRESULT CDisplayControl::SetDisplayStyle(LONG style) const
{
    if (!m_control)
        return E_FAIL;
    return Guarded([&] { return m_control->SetDisplayStyle(style); });
}

HRESULT CDisplayControl::SetExtraValues(const CExtraValues& values)
{
    // Each of the seven values is copied; a failed copy stores an error variant carrying that
    // HRESULT instead of stopping, so the control still gets seven arguments.
    for (std::size_t i = 0; i < m_extraValues.size(); ++i) {
        plat::CVariant& kept = m_extraValues[i];
        const HRESULT copied = VariantCopy(&kept, &values[i]);
        if (FAILED(copied))
            kept = plat::CVariant::Error(copied);
    }
    return SetExtraValues();
}

HRESULT CDisplayControl::SetExtraValues() const
{
    if (!m_control)
        return E_FAIL;
    // The kept values are passed in order, index 0 to 6.
    return Guarded([&] {
        const CExtraValues& v = m_extraValues;
        return m_control->SetExtraValues(plat::CVariant(v[0]), plat::CVariant(v[1]), plat::CVariant(v[2]),
                                         plat::CVariant(v[3]), plat::CVariant(v[4]), plat::CVariant(v[5]),
                                         plat::CVariant(v[6]));
    });
}

HRESULT CDisplayControl::SetConnectionStatus(BSTR busId, LONG status) const
{
    if (!m_control)
        return E_FAIL;
    return Guarded([&] { return m_control->OnConnectionStatusChange(busId, status); });
}

HRESULT CDisplayControl::SetFunctionId(LONG functionId) const
{
    if (!m_control)
        return E_FAIL;
    return Guarded([&] { return m_control->SetFunctionID(functionId); });
}

HRESULT CDisplayControl::GetLayoutWidths(LONG& label, LONG& value, LONG& unit, LONG& height) const
{
    if (!m_control)
        return E_FAIL;
    // height is zeroed first, so a control that leaves it untouched reports 0.
    height = 0;
    return Guarded([&] { return m_control->GetLayoutWidths(&label, &value, &unit, &height); });
}

HRESULT CDisplayControl::SetLayout(LONG label, LONG value, LONG unit)
{
    if (!m_control)
        return E_FAIL;
    // The widths reach the control only while activated, but the types are read back into m_row in
    // both cases, so ParameterType() and the other getters follow the control after a layout pass.
    return Guarded([&]() -> HRESULT {
        if (m_activated)
            if (const HRESULT result = m_control->SetLayout(label, value, unit); FAILED(result))
                return result;
        return m_control->GetType(&m_row.parameterType, &m_row.variableTypeCode, &m_row.controlType);
    });
}

// Unlike Reset, the window is destroyed before the control is released, and Disconnect's result is
// returned.
HRESULT CDisplayControl::DisconnectWithDestroy()
{
    if (m_row.parameterType == kLayoutMark)
        return S_OK;
    if (!m_control)
        return S_FALSE;
    const HRESULT result = Guarded([&] { return m_control->Disconnect(); });
    DestroyHostWindow();
    m_control.Reset();
    return result;
}

HRESULT CDisplayControl::OnLanguageIDChange(IUnknown* model) const
{
    if (m_row.parameterType == kLayoutMark)
        return S_OK;
    if (!m_control)
        return S_FALSE;
    return Guarded([&] { return m_control->OnLanguageIDChange(model); });
}

// A layout mark stores the status; any other record without a control keeps its old status and
// returns S_FALSE.
HRESULT CDisplayControl::EnableObservers(LONG status)
{
    if (m_row.parameterType == kLayoutMark) {
        SetStatus(status);
        return S_OK;
    }
    if (!m_control)
        return S_FALSE;
    SetStatus(status);
    return Guarded([&] { return m_control->EnableObservers(status); });
}

// The flag is stored even without a control, so SetLayout honours it for a control made later;
// with a control, `value` is passed on as the size-notification switch.
HRESULT CDisplayControl::Activate(LONG value)
{
    m_activated = value != 0;
    if (!m_control)
        return S_OK;
    return Guarded([&] { return m_control->EnableSizeNotification(value); });
}

HRESULT CDisplayControl::LockGUI() const
{
    if (!m_control)
        return E_FAIL;
    return Guarded([&] { return m_control->LockGUI(); });
}

HRESULT CDisplayControl::UnlockGUI() const
{
    if (!m_control)
        return E_FAIL;
    return Guarded([&] { return m_control->UnlockGUI(); });
}

} // namespace popuplens
