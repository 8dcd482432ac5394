// The panels of the DTM's functions: which panel class the frame creates
// for a function (IDtmActiveXInformation), and the callbacks through which
// a panel tells the DTM that it opens and closes. The callbacks keep the
// data-set lock, the modal-function lock, the one-panel-per-function rule
// (EnableMultipleInstances 0) and show a new panel the DTM online state.
#include "host/dtm/FDT12BusinessObject.h"

#include "host/documents/HostError.h"
#include "host/documents/RegUtil.h"
#include "host/documents/StdResources.h"
#include "host/documents/StringUtil.h"
#include "host/documents/WrapperRead.h"
#include "host/dtm/EntryPointResults.h"
#include "platform/com/Bstr.h"

#include <string>

namespace {

// Where platform/com registers a ProgID's class id (HKEY_CLASSES_ROOT).
constexpr char16_t kClassesKey[] = u"\\HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\";
// Standard text whose %TITLE placeholder WriteModalProgressTitle fills with the translated label
// of the modal function that opened.
constexpr std::uint32_t kModalFunctionOpenText = 11012;
constexpr char16_t kTitlePlaceholder[] = u"%TITLE";
// Values stored in the data-set lock-state offline variable: kModalLock when a modal extension
// function opens with the data-set lock held, kUnlock when it closes and no other user holds the
// set.
constexpr SHORT kModalLock = 2;
constexpr SHORT kUnlock = 0;

// Ids 0 to 15 and 10000 to 10010 count as available without the extension function list; kAbout,
// also 10000, falls inside that range.
constexpr std::int32_t kLastStandardFunction = 15;
constexpr std::int32_t kFirstHostFunction = 10000;
constexpr std::int32_t kLastHostFunction = 10010;
// Only ids 3 and 5 get the compare panel and only 10000 the about panel; every other available id
// gets the container panel.
constexpr std::int32_t kOnlineCompare = 3;
constexpr std::int32_t kOfflineCompare = 5;
constexpr std::int32_t kAbout = 10000;

// The class id of a registered ProgID without its braces; "" when there is none.
std::u16string RegisteredClassId(const std::u16string& progId)
{
    // An empty ProgID, a missing key or a default value that is not text all give an empty answer,
    // so an unavailable function, whose ProgID is empty, also has no class id.
    plat::CVariant value;
    if (progId.empty() || !RegUtil_ReadValue(kClassesKey + progId + u"\\CLSID", u"", value) || value.vt != VT_BSTR)
        return {};
    std::u16string_view text = plat::BstrView(value.bstrVal);
    // Keeps what lies between the first '{' and the next '}'; text without braces stays whole.
    // Example: "{ab-12}" loses everything up to the brace, leaving "ab-12}", and is then cut at
    // the '}' to "ab-12".
    if (const auto open = text.find(u'{'); open != std::u16string_view::npos)
        text.remove_prefix(open + 1);
    if (const auto close = text.find(u'}'); close != std::u16string_view::npos)
        text = text.substr(0, close);
    return std::u16string(text);
}

} // namespace

// ---- Panel classes ------------------------------------------------------------------------

bool clsFDT12BusinessObject::IsFunctionAvailable(std::int32_t functionId)
{
    if ((functionId >= 0 && functionId <= kLastStandardFunction)
        || (functionId >= kFirstHostFunction && functionId <= kLastHostFunction))
        return true;
    // The extension function list is loaded only when an id falls outside both fixed ranges and no
    // list is held yet; an id found in neither place is unavailable.
    if (!m_SdkGuiFunctions)
        LoadSdkGuiFunctions();
    return FindSdkGuiFunction(functionId) != nullptr;
}

// Answers an empty ProgID for an unavailable function, which both ActiveX information methods then
// pass on as an empty answer.
std::u16string clsFDT12BusinessObject::GetPanelProgId(std::int32_t functionId)
{
    if (!IsFunctionAvailable(functionId))
        return {};
    if (functionId == kOnlineCompare || functionId == kOfflineCompare)
        return kComparePanelProgId;
    if (functionId == kAbout)
        return kAboutPanelProgId;
    return kContainerPanelProgId;
}

// Panels are offered in every FDT DTM state except Up, NewCreated, Destroyed and Zombie; in those
// four, both information methods answer an empty text.
bool clsFDT12BusinessObject::CanOfferPanels() const
{
    switch (m_FdtDtmState) {
    case i_enFDTUp:
    case i_enFDTNewCreated:
    case i_enFDTDestroyed:
    case i_enFDTZombie:
        return false;
    default:
        return true;
    }
}

HRESULT clsFDT12BusinessObject::GetActiveXProgId(BSTR functionCall, BSTR* result)
{
    if (!result)
        return E_POINTER;
    *result = nullptr;
    return HostEntryPoint([&] {
        if (!CanOfferPanels())
            return AnswerText(result, {});
        const std::optional<std::int32_t> functionId = ReadFunctionCallId(plat::BstrView(functionCall));
        return AnswerText(result, functionId ? GetPanelProgId(*functionId) : std::u16string());
    });
}

HRESULT clsFDT12BusinessObject::GetActiveXGuid(BSTR functionCall, BSTR* result)
{
    if (!result)
        return E_POINTER;
    *result = nullptr;
    return HostEntryPoint([&] {
        if (!CanOfferPanels())
            return AnswerText(result, {});
        const std::optional<std::int32_t> functionId = ReadFunctionCallId(plat::BstrView(functionCall));
        return AnswerText(result, functionId ? RegisteredClassId(GetPanelProgId(*functionId)) : std::u16string());
    });
}

// ---- IActiveXCallBack ------------------------------------------------------------------------

HRESULT clsFDT12BusinessObject::ActiveXControlInit(LONG* functionId, VARIANT_BOOL* result)
{
    if (!functionId || !result)
        return E_POINTER;
    *result = VARIANT_FALSE;
    // The answer stays False unless RunActiveXControlInit returns true, which includes the
    // read-only case where another user holds the data set.
    return HostEntryPoint([&] {
        *result = RunActiveXControlInit(*functionId) ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    });
}

// Order matters: the data-set lock is tried first, then the multiple-instances rule, then the
// one-panel-per-function check; only after all pass is the function disabled and, when modal,
// recorded as the active modal function.
bool clsFDT12BusinessObject::RunActiveXControlInit(std::int32_t functionId)
{
    if (!TakeDataSetLock()) {
        // Another user holds the data set: the panel opens read-only, and a
        // modal extension function takes no modal lock.
        const clsDTMFunction* function = FindSdkGuiFunction(functionId);
        if (function && function->Modal) {
            SetActiveModalFunctionId(0);
            WriteActiveModalFunctionId();
            RaiseFunctionChanged();
        }
        return true;
    }
    if (m_MultipleInstancesEnabled)
        return true;
    // A function disabled by an earlier init still has its panel open, so a second panel for it is
    // refused with false.
    if (IsFunctionDisabled(functionId))
        return false;
    DisableFunction(functionId);
    if (const clsDTMFunction* function = FindSdkGuiFunction(functionId); function && function->Modal) {
        SetActiveModalFunctionId(static_cast<std::int16_t>(functionId));
        SetOfflineVariable(kDataSetLockStateName, plat::CVariant(kModalLock));
        WriteActiveModalFunctionId();
        WriteModalProgressTitle(*function);
    }
    RaiseFunctionChanged();
    return true;
}

void clsFDT12BusinessObject::WriteActiveModalFunctionId()
{
    SetOfflineVariable(kActiveModalFunctionIdName, plat::CVariant(static_cast<INT>(GetActiveModalFunctionId())));
}

// The core stores a reserved text whole, so the warning may be longer than
// the variable's declared size.
void clsFDT12BusinessObject::WriteModalProgressTitle(const clsDTMFunction& function)
{
    const plat::CVariant title(STRING_UTIL_ReplaceAll(modStdResources_GetStdText(kModalFunctionOpenText),
                                                      kTitlePlaceholder,
                                                      modStdResources_TranslateText(function.FuncLabel)));
    SetOfflineVariable(kProgressTitleName, title);
    SetOnlineVariable(kProgressTitleName, title);
}

HRESULT clsFDT12BusinessObject::ActiveXControlRelease(LONG* functionId, VARIANT_BOOL* result)
{
    if (!functionId || !result)
        return E_POINTER;
    *result = VARIANT_FALSE;
    return HostEntryPoint([&] {
        RunActiveXControlRelease(*functionId);
        *result = VARIANT_TRUE;
        return S_OK;
    });
}

void clsFDT12BusinessObject::RunActiveXControlRelease(std::int32_t functionId)
{
    // Example: with modal function 7 active, releasing 4 returns here with nothing changed, while
    // releasing 7 re-enables it, clears the modal id, unlocks and empties both titles; with no
    // modal function active, a release just re-enables its function.
    const std::int32_t activeModal = GetActiveModalFunctionId();
    if (activeModal != 0 && activeModal != functionId)
        return;
    // Undoes the DisableFunction of RunActiveXControlInit, which also runs only when multiple
    // instances are off.
    if (!m_MultipleInstancesEnabled)
        EnableFunction(functionId);
    if (activeModal == functionId) {
        SetActiveModalFunctionId(0);
        // The lock state is left as it is while another user holds the data set.
        if (!m_LockedByAnotherUser)
            SetOfflineVariable(kDataSetLockStateName, plat::CVariant(kUnlock));
        WriteActiveModalFunctionId();
        // Both stores got the warning when the function opened.
        const plat::CVariant noTitle(std::u16string{});
        SetOfflineVariable(kProgressTitleName, noTitle);
        SetOnlineVariable(kProgressTitleName, noTitle);
    }
    RaiseFunctionChanged();
}

// ---- IGUIContCallBack ------------------------------------------------------------------------

HRESULT clsFDT12BusinessObject::OnActiveXControlInit(BSTR invokeId)
{
    return HostEntryPoint([&] {
        RunOnActiveXControlInit(std::u16string(plat::BstrView(invokeId)));
        return S_OK;
    });
}

void clsFDT12BusinessObject::RunOnActiveXControlInit(const std::u16string& invokeId)
{
    // Tells the core GUI of another user's lock, records the panel once under its invoke id, then
    // looks up the DTM online-state variable through the offline store and shows it for both
    // offline and online access.
    const plat::CComPtr<IDDContext> context = GetContext();
    const plat::CComPtr<IDDGUI> gui = WrapperRead(context.Get(), &IDDContext::get_DDDTMGUI);
    if (m_LockedByAnotherUser)
        gui->OnLockDataSet(plat::CBstr(m_LockUser).Get());
    if (!m_OpenPanels.Exists(invokeId))
        m_OpenPanels.Add(invokeId, invokeId);
    const plat::CComPtr<IDDStatus> status = WrapperRead(context.Get(), &IDDContext::get_Status, i_ddmaTOffline);
    const plat::CComPtr<ICDDDefinition> definition =
        WrapperRead(status.Get(), &IDDStatus::get_Definition, plat::CBstr(kDtmOnlineStateName).Get());
    const plat::CComPtr<IDDProcessingModel> model = WrapperRead(context.Get(), &IDDContext::get_ProcessingModel);
    const plat::CComPtr<ICDDVariable> variable =
        WrapperRead(model.Get(), &IDDProcessingModel::get_Variable, i_ddmaTOffline, definition.Get());
    const plat::CComPtr<ICDDObject> shown = variable.As<ICDDObject>();
    for (const i_enumDDAccessType access : {i_ddmaTOffline, i_ddmaTOnline}) {
        const HRESULT showed = gui->ShowObject(access, shown.Get());
        // The offline show comes first; a failure of the online one leaves the offline one done
        // and throws.
        if (FAILED(showed))
            throw EHostError(showed, kErrorSource, u"The core's GUI does not show the online state.");
    }
}

HRESULT clsFDT12BusinessObject::OnActiveXControlTerminate(BSTR invokeId)
{
    return HostEntryPoint([&] {
        // Every termination removes its invoke id and releases the data-set lock, whether or not
        // other panels remain in m_OpenPanels.
        m_OpenPanels.Remove(plat::BstrView(invokeId));
        ReleaseDataSetLock();
        return S_OK;
    });
}

HRESULT clsFDT12BusinessObject::OnActionStart(BSTR)
{
    return S_OK;
}

HRESULT clsFDT12BusinessObject::OnActionFinished(BSTR)
{
    return S_OK;
}
