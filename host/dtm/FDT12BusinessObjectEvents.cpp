// The frame's events (IFdtEvents), the frame's data-set lock shared by this
// instance's holders, and the online actions (upload and download) that
// bracket their run with BeginOnlineAction and EndOnlineAction.
//
// A holder is an open panel or a running online action. The lock is asked
// of the frame only when a holder comes while there is none, and given back
// only when the last one left. While another user holds the data set
// (OnLockDataSet, or a lock request the frame refused) no holder takes or
// gives back the frame's lock; the flag is cleared by the frame's unlock
// report, at once without holders, else once the frame grants this
// instance's own lock request.
#include "host/dtm/FDT12BusinessObject.h"

#include "host/documents/HostError.h"
#include "host/documents/StdResources.h"
#include "host/documents/StringUtil.h"
#include "host/documents/WrapperRead.h"
#include "host/dtm/EntryPointResults.h"
#include "host/jobs/JobStatusClass.h"
#include "platform/com/Bstr.h"

#include <string>

namespace {

constexpr std::uint32_t kCannotUnlockText = 29001;
constexpr std::uint32_t kLockedByUserText = 29006;
constexpr char16_t kUserPlaceholder[] = u"%USER%";
constexpr std::uint32_t kVbObjectNotSet = 91;
// "__KVX__STORAGESTATE" and "__KVX__DATASETSTATE" values.
constexpr std::int32_t kStorageTransient = 0;
constexpr std::int32_t kDataSetAllDataLoaded = 3;

bool IsUploadOrDownload(std::int32_t kind)
{
    return kind == JobKindUpload || kind == JobKindDownload;
}

} // namespace

// ---- IFdtEvents ----------------------------------------------------------------------

HRESULT clsFDT12BusinessObject::OnChildParameterChanged(BSTR)
{
    return S_OK;
}

// Someone else changed the data set: every value this instance holds is
// stale until the document is applied.
HRESULT clsFDT12BusinessObject::OnParameterChanged(BSTR, BSTR parameterDocument)
{
    if (plat::BstrView(parameterDocument).empty())
        return S_OK;
    return HostEntryPoint([&] {
        const auto context = GetContext();
        for (const i_enumDDAccessType access : {i_ddmaTOffline, i_ddmaTOnline}) {
            const auto status = WrapperRead(context.Get(), &IDDContext::get_Status, access);
            CheckCall(status->SetVariableAvailable(nullptr, VARIANT_FALSE),
                      u"The variables cannot be marked unavailable.");
        }
        VARIANT_BOOL applied = VARIANT_FALSE;
        return SetParameters(plat::CBstr(u"FDT").Get(), parameterDocument, &applied);
    });
}

HRESULT clsFDT12BusinessObject::OnLockDataSet(BSTR, BSTR userName)
{
    return HostEntryPoint([&] {
        NoteLockOfAnotherUser(std::u16string(plat::BstrView(userName)));
        return S_OK;
    });
}

HRESULT clsFDT12BusinessObject::OnUnlockDataSet(BSTR, BSTR userName, VARIANT_BOOL* result)
{
    if (!result)
        return E_POINTER;
    *result = VARIANT_FALSE;
    return HostEntryPoint([&] {
        const auto events = ContainerEvents();
        if (!m_LockedByAnotherUser)
            return S_OK;
        // With holders waiting, the lock is this instance's only once the
        // frame grants it; it is then cleared as without holders, so that
        // the last holder gives it back.
        if (HasDataSetHolders() && !AskContainer(&IFdtContainer::LockDataSet))
            return S_OK;
        ClearLockOfAnotherUser(std::u16string(plat::BstrView(userName)), events.Get());
        return S_OK;
    });
}

// ---- The data-set lock ------------------------------------------------------------------

bool clsFDT12BusinessObject::AskContainer(HRESULT (IFdtContainer::*request)(BSTR, VARIANT_BOOL*))
{
    if (!m_Container)
        throw EHostError(VbError(kVbObjectNotSet), kErrorSource, u"The DTM has no frame container.");
    VARIANT_BOOL granted = VARIANT_FALSE;
    CheckCall((m_Container.Get()->*request)(plat::CBstr(m_SystemTag).Get(), &granted),
              u"The frame's container failed a data-set request.");
    return granted != VARIANT_FALSE;
}

plat::CComPtr<IDtmEvents> clsFDT12BusinessObject::ContainerEvents() const
{
    return m_Container ? m_Container.As<IDtmEvents>() : nullptr;
}

void clsFDT12BusinessObject::NoteLockOfAnotherUser(const std::u16string& userName)
{
    if (m_LockedByAnotherUser)
        return;
    m_LockedByAnotherUser = true;
    m_LockUser = userName;
    const auto context = GetContext();
    const auto gui = WrapperRead(context.Get(), &IDDContext::get_DDDTMGUI);
    CheckCall(gui->OnLockDataSet(plat::CBstr(userName).Get()), u"The core GUI failed the lock of the data set.");
    SetDataSetLockState(1);
    const auto events = ContainerEvents();
    if (!events)
        return;
    const plat::CBstr tag(m_SystemTag);
    const std::u16string text =
        STRING_UTIL_ReplaceAll(modStdResources_GetStdText(kLockedByUserText), kUserPlaceholder, userName);
    CheckCall(events->OnErrorMessage(tag.Get(), plat::CBstr(text).Get()), u"The frame failed an error message.");
    CheckCall(events->OnFunctionChanged(tag.Get()), u"The frame failed a function change.");
}

void clsFDT12BusinessObject::ClearLockOfAnotherUser(const std::u16string& userName, IDtmEvents* events)
{
    m_LockedByAnotherUser = false;
    m_LockUser.clear();
    SetDataSetLockState(0);
    const auto context = GetContext();
    const auto gui = WrapperRead(context.Get(), &IDDContext::get_DDDTMGUI);
    CheckCall(gui->OnUnlockDataSet(plat::CBstr(userName).Get()), u"The core GUI failed the unlock of the data set.");
    // A container without the events face hears of nothing, as on a lock.
    if (events)
        CheckCall(events->OnFunctionChanged(plat::CBstr(m_SystemTag).Get()), u"The frame failed a function change.");
}

bool clsFDT12BusinessObject::TakeDataSetLock()
{
    if (m_LockedByAnotherUser)
        return false;
    if (HasDataSetHolders())
        return true;
    if (AskContainer(&IFdtContainer::LockDataSet)) {
        SetOfflineVariable(kDataSetLockStateName, plat::CVariant(static_cast<SHORT>(0)));
        return true;
    }
    NoteLockOfAnotherUser({});
    return false;
}

bool clsFDT12BusinessObject::ReleaseDataSetLock()
{
    if (m_LockedByAnotherUser || HasDataSetHolders())
        return false;
    if (GetStorageState() == kStorageTransient)
        AskContainer(&IFdtContainer::SaveRequest);
    if (AskContainer(&IFdtContainer::UnlockDataSet))
        return true;
    if (const auto events = ContainerEvents())
        CheckCall(events->OnErrorMessage(plat::CBstr(m_SystemTag).Get(),
                                         plat::CBstr(modStdResources_GetStdText(kCannotUnlockText)).Get()),
                  u"The frame failed an error message.");
    return false;
}

// ---- The reserved state variables ---------------------------------------------------------

void clsFDT12BusinessObject::SetDataSetLockState(std::int16_t state)
{
    if (!m_Context)
        return;
    const auto offline = WrapperRead(m_Context.Get(), &IDDContext::get_Status, i_ddmaTOffline);
    const auto definition =
        WrapperRead(offline.Get(), &IDDStatus::get_Definition, plat::CBstr(kDataSetLockStateName).Get());
    if (!definition)
        return;
    const auto object = WrapperRead(offline.Get(), &IDDStatus::ReadObject, definition.Get());
    auto variable = WrapperRead(object.Get(), &ICDDObject::get_CastToVariable);
    const auto model = WrapperRead(m_Context.Get(), &IDDContext::get_ProcessingModel);
    const auto type = WrapperRead(variable.Get(), &ICDDVariable::get_TypeInfo);
    if (WrapperRead(type.Get(), &ICDDType::get_Kind) == i_ddvTUndefined)
        if (plat::CComPtr<ICDDVariable> read;
            SUCCEEDED(model->get_Variable(i_ddmaTOffline, definition.Get(), read.Out())) && read)
            variable = std::move(read);
    const auto value = WrapperRead(variable.Get(), &ICDDVariable::get_Value);
    if (WrapperRead(value.Get(), &ICDDCommonVariant::get_Int) == state)
        return;
    CheckCall(variable->put_ValueAsVariant(plat::CVariant(static_cast<SHORT>(state))),
              u"The data-set lock state does not take the value.");
    const auto stored = variable.As<ICDDObject>();
    VARIANT_BOOL written = VARIANT_FALSE;
    CheckCall(offline->WriteObject(stored.Get(), &written), u"The data-set lock state cannot be written.");
    const auto gui = WrapperRead(m_Context.Get(), &IDDContext::get_DDDTMGUI);
    for (const i_enumDDAccessType access : {i_ddmaTOffline, i_ddmaTOnline}) {
        const auto status =
            access == i_ddmaTOffline ? offline : WrapperRead(m_Context.Get(), &IDDContext::get_Status, access);
        CheckCall(status->SetVariableAvailable(definition.Get(), VARIANT_TRUE),
                  u"The lock state cannot be marked available.");
        CheckCall(status->SetVariableToBeWritten(definition.Get(), VARIANT_FALSE),
                  u"The lock state cannot be marked written.");
        CheckCall(gui->ShowObject(access, stored.Get()), u"The core GUI failed to show the lock state.");
    }
}

void clsFDT12BusinessObject::SetOnlineActionState(std::int16_t state)
{
    SetOnlineVariable(kOnlineActionStateName, plat::CVariant(static_cast<SHORT>(state)));
}

// ---- Online actions ------------------------------------------------------------------------

bool clsFDT12BusinessObject::BeginOnlineAction(const std::u16string& invokeId, std::int32_t kind)
{
    if (!IsUploadOrDownload(kind) || !TakeDataSetLock())
        return false;
    if (!m_RunningOnlineActions.Exists(invokeId))
        m_RunningOnlineActions.Add(invokeId, invokeId);
    m_OnlineActionRunning = true;
    SetOnlineActionState(0);
    return true;
}

void clsFDT12BusinessObject::EndOnlineAction(const std::u16string& invokeId, std::int32_t kind, bool succeeded)
{
    m_RunningOnlineActions.Remove(invokeId);
    if (!IsUploadOrDownload(kind))
        return;
    m_OnlineActionRunning = false;
    SetOnlineActionState(1);
    if (succeeded)
        SetDataSetState(kDataSetAllDataLoaded);
    ReleaseDataSetLock();
}
