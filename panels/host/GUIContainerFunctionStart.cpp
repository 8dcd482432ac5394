// The container's function start (IDtmActiveXControl::Init): binds the
// container to its DTM's context, reads the function id from the frame's
// function call, asks the DTM whether the function may start, reads the
// settings, and starts the extension panel that "SDKConf.xml" names for
// the function or else the function's standard pages. Then the first tab
// is selected, the enabling runs and the DTM hears that the GUI opened.
#include "panels/host/GUIContainer.h"

#include "core/com/HostInterfaces.h"
#include "core/com/InformationInterfaces.h"
#include "host/documents/WrapperRead.h"
#include "hostkit/HostkitLib.h"
#include "panels/host/BottomBarControl.h"
#include "panels/host/ChildControls.h"
#include "panels/host/FunctionStart.h"
#include "panels/host/StandardPages.h"
#include "platform/com/Bstr.h"
#include "platform/ui/host/TabStripFace.h"

namespace {

// The start failed while the function id was read.
constexpr HRESULT kFunctionStartError = static_cast<HRESULT>(0x80041004);

} // namespace

HRESULT ctrlGUIContainer::Init(BSTR invokeId, BSTR functionCall, IDtm* dtm, VARIANT_BOOL* result)
{
    if (!result)
        return E_POINTER;
    *result = VARIANT_FALSE;
    return plat::AutomationEntryPoint(hostpanels::kControlSource, [&] {
        *result =
            StartFunction(plat::BstrView(invokeId), plat::BstrView(functionCall), dtm) ? VARIANT_TRUE : VARIANT_FALSE;
    });
}

bool ctrlGUIContainer::StartFunction(std::u16string_view invokeId, std::u16string_view functionCall, IDtm* dtm)
{
    m_oDtm = dtm;
    if (!dtm)
        return false;
    TakeModelProvider(*dtm);
    m_sInvokeId = invokeId;
    BindContext(dtm);
    const plat::CComPtr<IDDInformation> information = WrapperRead(m_oContext.Get(), &IDDContext::get_Information);
    m_sExternalHelpFile = WrapperRead(information.Get(), &IDDInformation::get_ExternalHelpFile).View();
    m_sMainHelpFile = FindHelpTopicsFile();
    m_sFunctionCall = functionCall;
    if (!ReadFunctionId() || !MayStart(*dtm))
        return false;
    ReadFunctionSettings();
    m_bPrintAllowed = IsPrintAllowed(m_lFunctionId);
    const plat::CComPtr<ISDK2StdCode> sdkManager = WrapperRead(m_oContext.Get(), &IDDContext::get_SDKManager);
    StartFunctionPage(sdkManager.Get());
    if (Tabs().Count() > 0)
        Tabs().Select(0);
    EnableDisableManagement();
    InformGuiOpened(*dtm);
    return true;
}

// A DTM that is no model provider leaves the frame's events and the tag empty.
void ctrlGUIContainer::TakeModelProvider(IDtm& dtm)
{
    const plat::CComPtr<IFdtModelProvider> provider = hostpanels::FaceOf<IFdtModelProvider>(&dtm);
    if (!provider)
        return;
    plat::CComPtr<IFdtContainer> container;
    if (SUCCEEDED(provider->get_ParentContainer(container.Out())))
        m_oDtmEvents = hostpanels::FaceOf<IDtmEvents>(container.Get());
    plat::CBstr tag;
    if (SUCCEEDED(provider->get_systemTag(tag.Out())))
        m_sSystemTag = tag.View();
}

// False when the call names no function. A failure on the way (the refresh
// objects, an id beyond 32 bits) sends the notices still due and fails the
// start.
bool ctrlGUIContainer::ReadFunctionId()
{
    hostpanels::SFunctionId id;
    const HRESULT read = plat::TryStep([&] {
        m_refresh.Start(*m_oContext);
        id = hostpanels::FunctionIdFromCall(m_sFunctionCall);
    });
    if (SUCCEEDED(read) && id.state == hostpanels::EFunctionId::Missing)
        return false;
    if (FAILED(read) || id.state == hostpanels::EFunctionId::Overflow) {
        SendDueNotices();
        throw plat::EAutomationError(kFunctionStartError, hostpanels::kControlSource, u"Error initialization");
    }
    m_lFunctionId = id.id;
    m_bInformFunctionFinished = false;
    return true;
}

// The DTM decides, and says nothing here when it refuses. Once it agreed
// it must hear of the function's end, whatever fails later in the start:
// else the function stays open and may block the device's others.
bool ctrlGUIContainer::MayStart(IDtm& dtm)
{
    if (const plat::CComPtr<IActiveXCallBack> callBack = hostpanels::FaceOf<IActiveXCallBack>(&dtm)) {
        LONG functionId = m_lFunctionId;
        VARIANT_BOOL agreed = VARIANT_FALSE;
        plat::ThrowIfFailed(callBack->ActiveXControlInit(&functionId, &agreed));
        if (agreed == VARIANT_FALSE)
            return false;
    }
    m_bInformFunctionFinished = true;
    return true;
}

void ctrlGUIContainer::ReadFunctionSettings()
{
    const plat::CVariant off(INT{0});
    m_bDisablePrintButton = hostpanels::SettingIsSet(GetDeviceRegValue(u"DisablePrintButton", off));
    m_bHideDefaultButton = hostpanels::SettingIsSet(GetDeviceRegValue(u"HideDefaultButton", off));
    m_bPrintDisabledForFunction = hostpanels::PrintDisabledForFunction(
        GetDeviceRegValue(u"DisablePrintButton4Functions", plat::CVariant(u"")), m_lFunctionId);
    BottomBar().SetEnableProgressBar(
        hostpanels::SettingIsSet(GetDeviceRegValue(u"EnablePrivateProgressBar", plat::CVariant(INT{1}))));
}

// Every failing step is passed over: a page that cannot be made is the
// page hosting's to report, and the function is started all the same.
void ctrlGUIContainer::StartFunctionPage(ISDK2StdCode* sdkManager)
{
    bool extensionPanel = false;
    if (sdkManager)
        plat::TryStep([&] { extensionPanel = StartExtensionPanel(*sdkManager); });
    if (!extensionPanel)
        StartStandardPages();
}

bool ctrlGUIContainer::StartExtensionPanel(ISDK2StdCode& sdkManager)
{
    const plat::CComPtr<IDDInformation> information = WrapperRead(m_oContext.Get(), &IDDContext::get_Information);
    const plat::CBstr folder = WrapperRead(information.Get(), &IDDInformation::get_DataPath);
    const std::optional<hostpanels::SSdkGuiEntry> entry =
        hostpanels::FindSdkGuiEntry(folder.View(), m_lFunctionId, m_lBottomBarStyle);
    if (!entry)
        return false;
    m_lSdkBottomBarStyle = entry->bottomBarStyle;
    m_bSdkIsOnline = entry->isOnline;
    m_bSdkRequiresOnline = entry->requiresOnline;
    if (entry->progId.empty())
        return false;
    plat::TryStep(
        [&] { plat::ThrowIfFailed(put_BottomBarStyle(static_cast<i_enumBottomBarStyle>(m_lSdkBottomBarStyle))); });
    m_bOnlineRequired = m_bSdkRequiresOnline;
    plat::TryStep([&] {
        plat::ThrowIfFailed(sdkManager.StartActiveX(plat::CBstr(entry->progId).Get(), m_lFunctionId,
                                                    plat::CBstr(m_sInvokeId).Get(),
                                                    static_cast<ISDKUIContainer*>(this)));
    });
    return true;
}

void ctrlGUIContainer::StartStandardPages()
{
    plat::CComPtr<IDDInformation> information;
    plat::TryStep([&] { information = WrapperRead(m_oContext.Get(), &IDDContext::get_Information); });
    const hostpanels::SDeviceMenus menus{
        .standardMenuEntry =
            [&](i_enumStandardMenu id) {
                return std::u16string(
                    WrapperRead(information.Get(), &IDDInformation::get_StandardMenuEntry, id).View());
            },
        .communicationMenuName =
            [&] {
                return std::u16string(WrapperRead(information.Get(), &IDDInformation::get_StandardAttributeName,
                                                  i_kvxsaNCommunicationMenu)
                                          .View());
            }};
    const hostpanels::SStandardPagePlan plan =
        hostpanels::PlanStandardPages(m_lFunctionId, m_bUseConnectionMenu, menus);
    if (plan.onlineRequired)
        m_bOnlineRequired = *plan.onlineRequired;
    for (const hostpanels::SPageStart& page : plan.pages)
        plat::TryStep([&] { AddControl(page.access, page.menuName, page.title, page.actionType, page.progId); });
}

void ctrlGUIContainer::InformGuiOpened(IDtm& dtm)
{
    m_bInformGuiClosed = false;
    if (const plat::CComPtr<IGUIContCallBack> callBack = hostpanels::FaceOf<IGUIContCallBack>(&dtm)) {
        plat::ThrowIfFailed(callBack->OnActiveXControlInit(plat::CBstr(m_sInvokeId).Get()));
        m_bInformGuiClosed = true;
    }
}

// Each notice goes once: the release does not send it again.
void ctrlGUIContainer::SendDueNotices()
{
    if (m_bInformFunctionFinished) {
        m_bInformFunctionFinished = false;
        if (const plat::CComPtr<IActiveXCallBack> callBack = hostpanels::FaceOf<IActiveXCallBack>(m_oDtm.Get())) {
            LONG functionId = m_lFunctionId;
            VARIANT_BOOL done = VARIANT_FALSE;
            callBack->ActiveXControlRelease(&functionId, &done);
        }
    }
    if (m_bInformGuiClosed) {
        m_bInformGuiClosed = false;
        if (const plat::CComPtr<IGUIContCallBack> callBack = hostpanels::FaceOf<IGUIContCallBack>(m_oDtm.Get()))
            callBack->OnActiveXControlTerminate(plat::CBstr(m_sInvokeId).Get());
    }
}
