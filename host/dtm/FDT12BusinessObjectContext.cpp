// The core context of the device instance: where the device library is
// found (the registry), how the context is created, the one-time wiring with
// the host's objects, and the host variables read and written by name.
#include "host/dtm/FDT12BusinessObject.h"

#include "host/comm/DDCommWrapper.h"
#include "host/documents/HostError.h"
#include "host/documents/HostThreadValues.h"
#include "host/documents/RegUtil.h"
#include "host/documents/WrapperRead.h"
#include "host/documents/XmlConverter.h"
#include "host/dtm/FdtDialogProvider.h"
#include "host/dtm/HostLocale.h"
#include "host/jobs/AsnycDataHandler.h"
#include "platform/base/CodePage.h"
#include "platform/base/RuntimeText.h"
#include "platform/com/ClassTable.h"
#include "platform/com/ErrorInfo.h"
#include "platform/registry/Registry.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/Windowing.h"

#include <string>

namespace {

// Registry paths read through RegUtil_ReadValue are built as this prefix followed by the relative
// key.
constexpr char16_t kLocalMachinePrefix[] = u"\\HKEY_LOCAL_MACHINE\\";
// What the registry answers for a value that is not there (ERROR_FILE_NOT_FOUND).
constexpr HRESULT kValueMissing = static_cast<HRESULT>(0x80070002);

// For example, "A\B" becomes "\HKEY_LOCAL_MACHINE\A\B".
std::u16string LocalMachineKey(std::u16string_view path)
{
    return kLocalMachinePrefix + std::u16string(path);
}

// A failed core call as the host's error, with the description the callee
// left on the thread when it left one.
void Check(HRESULT result, std::u16string_view what)
{
    // SUCCEEDED also accepts S_FALSE and other success codes, so these pass without a throw.
    if (SUCCEEDED(result))
        return;
    plat::SErrorDetails details;
    // Error details left on the thread by the callee are preferred when they carry a description.
    // Otherwise the thrown error has this class's source and the given text.
    if (plat::TakeErrorDetails(details) && !details.description.empty())
        throw EHostError(result, std::move(details.source), std::move(details.description));
    throw EHostError(result, clsFDT12BusinessObject::kErrorSource, std::u16string(what));
}

// Converts with VariantChangeType and no flags. A failed conversion is thrown as "Type mismatch"
// with the conversion's HRESULT.
plat::CVariant Converted(const VARIANT& value, VARTYPE type)
{
    plat::CVariant converted;
    const HRESULT result = VariantChangeType(&converted, &value, 0, type);
    if (FAILED(result))
        throw EHostError(result, clsFDT12BusinessObject::kErrorSource, u"Type mismatch");
    return converted;
}

std::int32_t LongOf(const VARIANT& value)
{
    // A text such as "12" converts to 12, while text that is not a number throws.
    return Converted(value, VT_I4).lVal;
}

std::u16string TextOf(const VARIANT& value)
{
    return std::u16string(plat::BstrView(Converted(value, VT_BSTR).bstrVal));
}

// A value the device type's key must have: its absence is an error.
std::u16string RequiredText(std::u16string_view key, std::u16string_view name)
{
    // A missing value throws kValueMissing, naming both the value and the key. A present value
    // must also convert to text.
    plat::CVariant value;
    if (!RegUtil_ReadValue(LocalMachineKey(key), name, value))
        throw EHostError(kValueMissing, clsFDT12BusinessObject::kErrorSource,
                         u"The registry value \"" + std::u16string(name) + u"\" of " + std::u16string(key)
                             + u" is missing.");
    return TextOf(value);
}

} // namespace

std::optional<std::u16string> clsFDT12BusinessObject::DeviceTypeKeyPath() const
{
    // A type is one key name: "\" would reach another key, and the empty
    // name the DTM key itself.
    if (m_DeviceType.empty() || m_DeviceType.find(u'\\') != std::u16string::npos)
        return std::nullopt;
    // For example, a device type "Foo" gives kDtmKeyPath followed by "\Foo".
    return std::u16string(kDtmKeyPath) + u"\\" + m_DeviceType;
}

std::u16string clsFDT12BusinessObject::DtmSettingKey() const
{
    const auto deviceKey = DeviceTypeKeyPath();
    // With no usable device type, the result is empty, which FindDtmSetting takes as "skip the
    // device key".
    return deviceKey ? LocalMachineKey(*deviceKey) : std::u16string();
}

bool clsFDT12BusinessObject::FindDtmSetting(std::u16string_view deviceTypeKey, std::u16string_view name,
                                            plat::CVariant& value)
{
    // The device type's key is read first. Only when it is empty or lacks the value is the shared
    // settings key read, because || stops at the first hit.
    return (!deviceTypeKey.empty() && RegUtil_ReadValue(deviceTypeKey, name, value))
        || RegUtil_ReadValue(kDtmSettingsKey, name, value);
}

plat::CVariant clsFDT12BusinessObject::ReadDtmSetting(std::u16string_view deviceTypeKey, std::u16string_view name,
                                                      const VARIANT& defaultValue)
{
    plat::CVariant value;
    // The default is returned only when neither key holds the value. A found value is returned
    // unconverted.
    return FindDtmSetting(deviceTypeKey, name, value) ? value : plat::CVariant(defaultValue);
}

plat::CVariant clsFDT12BusinessObject::ReadDtmSetting(std::u16string_view name, const VARIANT& defaultValue) const
{
    return ReadDtmSetting(DtmSettingKey(), name, defaultValue);
}

void clsFDT12BusinessObject::ReadDtmRegistrySettings()
{
    // The library name and communication mode are read only while no library name is held. The
    // flags below are read again on every call.
    if (m_DeviceLibraryName.empty()) {
        const auto deviceKey = DeviceTypeKeyPath();
        const bool opened = deviceKey && plat::CRegistry::Machine().KeyExists(*deviceKey);
        m_CommunicationMode = kDefaultCommunicationMode;
        if (opened) {
            // Both values are required: a missing DLLPATH throws before DLL is tried. DLL is read
            // only when DLLPATH is present but empty.
            m_DeviceLibraryName = RequiredText(*deviceKey, u"DLLPATH");
            if (m_DeviceLibraryName.empty())
                m_DeviceLibraryName = RequiredText(*deviceKey, u"DLL");
            plat::CVariant mode;
            // CommunicationMode is optional, and a value that does not convert to a long leaves
            // the default in place.
            if (RegUtil_ReadValue(LocalMachineKey(*deviceKey), u"CommunicationMode", mode)) {
                plat::CVariant number;
                if (SUCCEEDED(VariantChangeType(&number, &mode, 0, VT_I4)))
                    m_CommunicationMode = number.lVal;
            }
        }
    }
    const std::u16string deviceTypeKey = DtmSettingKey();
    // Each flag is read from the device key, then the shared key, then falls back to its default.
    // A stored value that does not convert to a long throws.
    const auto number = [&deviceTypeKey](std::u16string_view name, INT byDefault) {
        return LongOf(ReadDtmSetting(deviceTypeKey, name, plat::CVariant(byDefault)));
    };
    // Multiple instances are on by default, and so is verify mode (1). The other three flags are
    // off.
    m_MultipleInstancesEnabled = number(u"EnableMultipleInstances", 1) != 0;
    m_ShowInvalidVariables = number(u"ShowInvalidVariables", 0) != 0;
    m_CompareShowWrongVariables = number(u"CompareShowWrongVariables", 0) != 0;
    m_VerifyMode = number(u"VerifyMode", 1);
    m_AuditTrailEnabled = number(u"AuditTrailEnabled", 0) != 0;
    // The diagnosis object gets the freshly read flags on every call, so it matches these members
    // after each read.
    m_Diagnosis.putSettings({.compareShowWrongVariables = m_CompareShowWrongVariables,
                             .showInvalidVariables = m_ShowInvalidVariables,
                             .verifyMode = m_VerifyMode});
}

// Returns at once while a context is held. Otherwise the registry settings are read first, because
// Init needs the library name.
plat::CComPtr<IDDInformation> clsFDT12BusinessObject::CreateContext()
{
    if (m_Context)
        return m_Information;
    ReadDtmRegistrySettings();
    plat::CComPtr<IDDContext> context;
    Check(plat::CreateInstanceByName(kContextProgId, IDDContext::kIid, context.OutVoid()),
          u"The core context \"Devlore.Context\" cannot be created.");
    m_Context = context;
    // Init runs and the information is read only when no information object is held. Both are
    // reset together in ReleaseFailedContext.
    if (!m_Information) {
        Check(m_Context->Init(plat::CBstr(m_DeviceLibraryName).Get()), u"The device library cannot be loaded.");
        m_Information = WrapperRead(m_Context.Get(), &IDDContext::get_Information);
    }
    // A new XML converter is bound to each newly created context.
    m_XmlConverter = std::make_unique<clsXmlConverter>();
    m_XmlConverter->putComponentModel(m_Context.Get());
    return m_Information;
}

// Every failure while creating or wiring goes through FailContext, which always throws. As a
// result, the system tag is handed on only after success.
plat::CComPtr<IDDContext> clsFDT12BusinessObject::GetContext()
{
    try {
        CreateContext();
        if (!m_Wired) {
            // The flag is set before wiring because WireContext calls methods that call GetContext
            // again. Those nested calls must not start a second wiring.
            m_Wired = true;
            WireContext();
        }
    } catch (const EHostError& error) {
        FailContext(error.Code(), error.Description());
    } catch (const std::bad_alloc&) {
        FailContext(E_OUTOFMEMORY, u"Out of memory");
    } catch (const std::exception& error) {
        FailContext(E_FAIL, plat::Utf8ToUtf16(error.what()));
    }
    HandSystemTagToWrapper();
    return m_Context;
}

void clsFDT12BusinessObject::WireContext()
{
    plat::CComPtr<IFdtModalMessage> modalMessage;
    // Any failure in creating or setting up the modal message throws and aborts the wiring.
    CreateModalMessage(modalMessage);
    const auto gui = WrapperRead(m_Context.Get(), &IDDContext::get_DDDTMGUI);
    if (modalMessage) {
        const auto manage = gui.As<IDDGUIManage>();
        // A GUI object without IDDGUIManage is reported as E_NOINTERFACE through Check.
        Check(manage ? manage->put_MessageControl(modalMessage.As<IDDGUI>().Get()) : E_NOINTERFACE,
              u"The core's GUI dispatcher does not take the message control.");
    }
    RegisterWithSdkManager();
    // The processing model is initialised before any variable is written below, including the
    // online state, the flags and the states.
    Check(m_Context->InitProcessingModel(), u"The processing model cannot be initialised.");
    SetCoreLanguage();
    // The wrapper must exist before it is set as the core's main communication object and handed
    // to the job engine.
    CreateCommWrapper();
    const auto communication = WrapperRead(m_Context.Get(), &IDDContext::get_Communication);
    const auto manage = communication.As<IDDCommunicationManage>();
    Check(manage ? manage->SetMainCommunicationObject(static_cast<IDDCommunication*>(m_CommWrapper.Get()))
                 : E_NOINTERFACE,
          u"The core does not take the main communication object.");
    Check(communication->put_CommunicationMode(static_cast<i_enumCommunicationMode>(m_CommunicationMode)),
          u"The core does not take the communication mode.");
    // Without a container, the job engine is connected with no frame events.
    const plat::CComPtr<IDtmEvents> frameEvents = m_Container ? m_Container.As<IDtmEvents>() : nullptr;
    m_JobEngine->Connect(m_SystemTag, static_cast<IFdtModelProvider*>(this), m_Context.Get(), frameEvents.Get());
    m_JobEngine->SetCommWrapper(static_cast<IFDTCommWrapper*>(m_CommWrapper.Get()));
    SetDtmOnlineState(DTMOnlineStateNoConnection);
    // The flag is written as a 16-bit 1 or 0. It is skipped, like every WriteDdVariable, when the
    // data set has no such definition.
    WriteDdVariable(kPrivateDialogEnabledName, plat::CVariant(static_cast<SHORT>(m_PrivateDialogsEnabled ? 1 : 0)));
    SyncReconnectRetryNo();
    const std::u16string deviceTypeKey = DtmSettingKey();
    SyncVariableWithSetting(deviceTypeKey, kStaticAvailabilityName, u"StaticAvailable");
    SyncVariableWithSetting(deviceTypeKey, kDynAvailabilityName, u"DynAvailable");
    WriteHostLocale(m_Context.Get());
    // The held data set and storage states are pushed into the new context's variables.
    SetDataSetState(m_DataSetState);
    SetStorageState(m_StorageState);
}

void clsFDT12BusinessObject::CreateModalMessage(plat::CComPtr<IFdtModalMessage>& modalMessage)
{
    Check(plat::CreateInstanceByName(kModalMessageProgId, IFdtModalMessage::kIid, modalMessage.OutVoid()),
          u"The modal message object \"Hostpanels.clsModalMessage\" cannot be created.");
    // The dialog provider gets this object as its model provider before it is handed to the modal
    // message object.
    const auto provider = plat::CreateComObject<clsFdtDialogProvider>();
    Check(provider->Initialize(static_cast<IFdtModelProvider*>(this)), u"The dialog provider cannot be initialised.");
    Check(modalMessage->put_FdtDialogProvider(static_cast<IFdtDialogProvider*>(provider.Get())),
          u"The modal message object does not take the dialog provider.");
    Check(modalMessage->put_DTMTitle(plat::CBstr(m_DeviceType).Get()), u"The modal message object does not take the title.");
    Check(modalMessage->put_TopmostWindow(VARIANT_TRUE), u"The modal message object does not take the topmost flag.");
}

void clsFDT12BusinessObject::RegisterWithSdkManager()
{
    const auto manager = WrapperRead(m_Context.Get(), &IDDContext::get_SDKManager);
    // A missing manager, or one without the configuration interface, throws E_POINTER.
    const auto configuration = manager ? manager.As<ISDKManagerCfg>() : nullptr;
    if (!configuration)
        throw EHostError(E_POINTER, kErrorSource, u"The core context has no SDK manager.");
    Check(configuration->SetDtm(static_cast<IDtmSDK*>(this)), u"The SDK manager does not take the DTM.");
}

void clsFDT12BusinessObject::SetCoreLanguage()
{
    const char16_t* code = nullptr;
    // Only 1031, 1033 and 1036 map to a code. Any other value leaves the resource and core
    // languages unchanged.
    switch (m_Language) {
    case 1031:
        code = u"de";
        break;
    case 1033:
        code = u"en";
        break;
    case 1036:
        code = u"fr";
        break;
    default:
        return;
    }
    // The resource language is set before the core is asked, so it stays set even when the core
    // refuses and Check throws.
    modStdResources_SetLanguageID(code);
    Check(m_Context->put_LanguageIdentifier(plat::CBstr(code).Get()), u"The core does not take the language.");
}

void clsFDT12BusinessObject::CreateCommWrapper()
{
    m_CommWrapper = CDDCommWrapper::Create();
    m_CommWrapper->SetBusinessObject(this);
    m_CommWrapper->SetContext(m_Context.Get());
}

// Writes the variable only when the setting exists and differs. For example, a setting of 3 and a
// variable holding 3 cause no write.
void clsFDT12BusinessObject::SyncVariableWithSetting(std::u16string_view deviceTypeKey,
                                                     std::u16string_view variableName, std::u16string_view settingName)
{
    plat::CVariant stored;
    if (!FindDtmSetting(deviceTypeKey, settingName, stored))
        return;
    const std::int32_t setting = LongOf(stored);
    // A variable without a definition reads as 0. The write that may follow is then skipped by
    // WriteDdVariable.
    if (setting != LongOf(ReadDdVariable(variableName)))
        WriteDdVariable(variableName, plat::CVariant(static_cast<INT>(setting)));
}

void clsFDT12BusinessObject::SyncReconnectRetryNo()
{
    SyncVariableWithSetting(DtmSettingKey(), kReconnectRetryNoName, u"ReconnectRetryNo");
}

void clsFDT12BusinessObject::HandSystemTagToWrapper()
{
    // The tag is handed once per wrapper and only when there is one. ReleaseFailedContext clears
    // the flag so a later wrapper gets the tag too.
    if (m_SystemTagHanded || m_SystemTag.empty() || !m_CommWrapper)
        return;
    m_CommWrapper->put_SystemTag(m_SystemTag);
    m_SystemTagHanded = true;
}

void clsFDT12BusinessObject::FailContext(HRESULT code, const std::u16string& description)
{
    const std::u16string firstLine = u"Component Model: Library " + m_DeviceLibraryName + u" load failed!";
    // The code is shown as a signed decimal; for example, kValueMissing appears as -2147024894.
    plat::CMessageBoxService::Current().Show(nullptr,
                                             firstLine + u"\r\n(Error = " + plat::DecimalText(static_cast<std::int32_t>(code))
                                                 + u" - " + description + u")",
                                             kContextErrorTitle, MB_OK | MB_ICONSTOP);
    ReleaseFailedContext();
    // After the release, the caller sees only kContextError with the first line. The detailed
    // description went to the message box.
    throw EHostError(kContextError, kErrorSource, firstLine);
}

void clsFDT12BusinessObject::ReleaseFailedContext()
{
    // Everything the failed attempt made goes, so that the next GetContext
    // creates and wires a new context from the start.
    if (m_Context) {
        // The SDK manager is told to drop this DTM, but only when the manager and its
        // configuration interface can be reached. Failures here are ignored.
        if (plat::CComPtr<ISDK2StdCode> manager; SUCCEEDED(m_Context->get_SDKManager(manager.Out())) && manager)
            if (const auto configuration = manager.As<ISDKManagerCfg>())
                configuration->SetDtm(nullptr);
    }
    // A bound job engine is detached and replaced by a new one bound to this object, so the next
    // wiring can connect it again.
    if (m_JobEngine->IsBound()) {
        m_JobEngine->SetBusinessObject(nullptr);
        m_JobEngine->Disconnect();
        m_JobEngine = CAsnycDataHandler::Create();
        m_JobEngine->SetBusinessObject(this);
    }
    if (m_CommWrapper) {
        // The wrapper's link back to this object is cleared before the reference is dropped.
        m_CommWrapper->SetBusinessObject(nullptr);
        m_CommWrapper.Reset();
    }
    m_XmlConverter.reset();
    // Also a context whose Init failed: what Init made goes with it.
    if (m_Context)
        m_Context->Disconnect();
    m_Context.Reset();
    m_Information.Reset();
    // Clearing both flags lets the next GetContext wire the new context and hand the tag again.
    m_Wired = false;
    m_SystemTagHanded = false;
}

plat::CComPtr<ICDDDefinition> clsFDT12BusinessObject::FindDefinition(IDDContext* context, i_enumDDAccessType access,
                                                                   std::u16string_view name)
{
    plat::CComPtr<IDDStatus> status;
    // A null context, a failed or empty status, or a failed lookup each give null rather than an
    // error.
    if (!context || FAILED(context->get_Status(access, status.Out())) || !status)
        return nullptr;
    plat::CComPtr<ICDDDefinition> definition;
    if (FAILED(status->get_Definition(plat::CBstr(name).Get(), definition.Out())))
        return nullptr;
    return definition;
}

plat::CComPtr<ICDDVariable> clsFDT12BusinessObject::FindVariable(IDDContext* context, i_enumDDAccessType access,
                                                               ICDDDefinition* definition)
{
    plat::CComPtr<IDDProcessingModel> model;
    plat::CComPtr<ICDDVariable> variable;
    // Unlike FindDefinition, context is not checked for null. Failed calls give null.
    if (FAILED(context->get_ProcessingModel(model.Out())) || !model
        || FAILED(model->get_Variable(access, definition, variable.Out())))
        return nullptr;
    return variable;
}

plat::CVariant clsFDT12BusinessObject::ReadDdVariable(std::u16string_view name)
{
    const auto context = GetContext();
    const auto definition = FindDefinition(context.Get(), i_ddmaTOffline, name);
    // A name missing from the offline data set reads as a 16-bit 0 instead of failing. Other
    // failures still throw through WrapperRead.
    if (!definition)
        return plat::CVariant(static_cast<SHORT>(0));
    const auto model = WrapperRead(context.Get(), &IDDContext::get_ProcessingModel);
    const auto variable = WrapperRead(model.Get(), &IDDProcessingModel::get_Variable, i_ddmaTOffline, definition.Get());
    const auto value = WrapperRead(variable.Get(), &ICDDVariable::get_Value);
    return WrapperRead(value.Get(), &ICDDCommonVariant::get_ValueAsVariant);
}

void clsFDT12BusinessObject::StoreValue(IDDProcessingModel* model, i_enumDDAccessType access,
                                        ICDDDefinition* definition, ICDDVariable* variable, const VARIANT& value)
{
    // The value is first set on the variable. Its resulting value object is then written through
    // the model.
    Check(variable->put_ValueAsVariant(value), u"The variable does not take the value.");
    const auto stored = WrapperRead(variable, &ICDDVariable::get_Value);
    // The builtin response is collected but not inspected; only the HRESULT is checked.
    i_enumDDBuiltinResponses response = i_BI_SUCCESS;
    Check(model->WriteVariableValue(access, definition, stored.Get(), &response), u"The variable cannot be written.");
}

void clsFDT12BusinessObject::WriteDdVariable(std::u16string_view name, const VARIANT& value)
{
    const auto context = GetContext();
    const auto definition = FindDefinition(context.Get(), i_ddmaTOffline, name);
    // A name missing from the offline data set makes the write do nothing.
    if (!definition)
        return;
    const auto model = WrapperRead(context.Get(), &IDDContext::get_ProcessingModel);
    const auto variable = WrapperRead(model.Get(), &IDDProcessingModel::get_Variable, i_ddmaTOffline, definition.Get());
    StoreValue(model.Get(), i_ddmaTOffline, definition.Get(), variable.Get(), value);
}

// Unlike ReadState, a missing definition or variable is not treated as 0. It fails through
// WrapperRead, and the value is read with ReadVariable in the given access mode.
std::int32_t clsFDT12BusinessObject::GetDtmOnlineState(i_enumDDAccessType accessMode)
{
    const auto context = GetContext();
    const auto status = WrapperRead(context.Get(), &IDDContext::get_Status, accessMode);
    const auto definition = WrapperRead(status.Get(), &IDDStatus::get_Definition, plat::CBstr(kDtmOnlineStateName).Get());
    const auto model = WrapperRead(context.Get(), &IDDContext::get_ProcessingModel);
    const auto variable = WrapperRead(model.Get(), &IDDProcessingModel::ReadVariable, accessMode, definition.Get());
    const auto value = WrapperRead(variable.Get(), &ICDDVariable::get_Value);
    return WrapperRead(value.Get(), &ICDDCommonVariant::get_Int);
}

void clsFDT12BusinessObject::SetDtmOnlineState(std::int32_t state)
{
    const auto context = GetContext();
    const auto status = WrapperRead(context.Get(), &IDDContext::get_Status, i_ddmaTOffline);
    const auto definition = WrapperRead(status.Get(), &IDDStatus::get_Definition, plat::CBstr(kDtmOnlineStateName).Get());
    const auto model = WrapperRead(context.Get(), &IDDContext::get_ProcessingModel);
    const auto variable = WrapperRead(model.Get(), &IDDProcessingModel::get_Variable, i_ddmaTOffline, definition.Get());
    Check(variable->put_ValueAsVariant(plat::CVariant(static_cast<INT>(state))), u"The variable does not take the value.");
    // The definition used for writing is the one the variable itself reports.
    const auto ownDefinition = WrapperRead(variable.As<ICDDObject>().Get(), &ICDDObject::get_Definition);
    const auto stored = WrapperRead(variable.Get(), &ICDDVariable::get_Value);
    // The same stored value is written to both the offline and the online data sets. A failure in
    // either throws.
    for (const i_enumDDAccessType access : {i_ddmaTOffline, i_ddmaTOnline}) {
        i_enumDDBuiltinResponses response = i_BI_SUCCESS;
        Check(model->WriteVariableValue(access, ownDefinition.Get(), stored.Get(), &response),
              u"The online state cannot be written.");
    }
}

void clsFDT12BusinessObject::WriteHostLocale(IDDContext* context)
{
    WriteUserNation(context);
}

bool clsFDT12BusinessObject::ReadUseConnectionMenu()
{
    try {
        // This is false until a context has supplied the information object.
        if (!m_Information)
            return false;
        const auto deviceName = WrapperRead(m_Information.Get(), &IDDInformation::get_DeviceName);
        plat::CVariant value;
        // A device name containing "\" is refused, like a device type, before any registry read. A
        // missing value means false.
        if (deviceName.View().find(u'\\') != std::u16string_view::npos
            || !RegUtil_ReadValue(RegUtil_DeviceKey(deviceName.View()), u"UseConnectionMenu", value))
            return false;
        plat::CVariant number;
        return SUCCEEDED(VariantChangeType(&number, &value, 0, VT_I4)) && number.lVal != 0;
    } catch (const std::exception&) {
        return false;
    }
}

// The definition is looked up under definitionAccess, but the variable is always taken from the
// offline data set. A missing definition or variable reads as 0.
std::int32_t clsFDT12BusinessObject::ReadState(std::u16string_view name, i_enumDDAccessType definitionAccess)
{
    const auto context = GetContext();
    const auto definition = FindDefinition(context.Get(), definitionAccess, name);
    if (!definition)
        return 0;
    const auto variable = FindVariable(context.Get(), i_ddmaTOffline, definition.Get());
    if (!variable)
        return 0;
    const auto value = WrapperRead(variable.Get(), &ICDDVariable::get_Value);
    return WrapperRead(value.Get(), &ICDDCommonVariant::get_Long);
}

std::int32_t clsFDT12BusinessObject::GetStorageState()
{
    return ReadState(kStorageStateName, i_ddmaTOffline);
}

std::int32_t clsFDT12BusinessObject::GetDataSetState()
{
    // The data set state's definition is looked up under the online status, while its value still
    // comes from the offline variable.
    return ReadState(kDataSetStateName, i_ddmaTOnline);
}

void clsFDT12BusinessObject::SetStorageState(std::int32_t state)
{
    SetOfflineVariable(kStorageStateName, plat::CVariant(static_cast<INT>(state)));
}

void clsFDT12BusinessObject::SetDataSetState(std::int32_t state)
{
    SetOfflineVariable(kDataSetStateName, plat::CVariant(static_cast<INT>(state)));
}

void clsFDT12BusinessObject::SetOfflineVariable(std::u16string_view name, const VARIANT& value)
{
    WriteNamedVariable(name, value, i_ddmaTOffline);
}

void clsFDT12BusinessObject::SetOnlineVariable(std::u16string_view name, const VARIANT& value)
{
    WriteNamedVariable(name, value, i_ddmaTOnline);
}

void clsFDT12BusinessObject::WriteNamedVariable(std::u16string_view name, const VARIANT& value,
                                                i_enumDDAccessType access)
{
    const auto context = GetContext();
    // The definition is always looked up under the online status. Only the variable and the write
    // use the given access.
    const auto definition = FindDefinition(context.Get(), i_ddmaTOnline, name);
    if (!definition)
        return;
    const auto variable = FindVariable(context.Get(), access, definition.Get());
    if (!variable)
        return;
    const auto model = WrapperRead(context.Get(), &IDDContext::get_ProcessingModel);
    StoreValue(model.Get(), access, definition.Get(), variable.Get(), value);
}
