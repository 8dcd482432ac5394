// The function list (IDtm::GetFunctions) and the functions started without
// a panel: the list is assembled from the three function templates of the
// host's template folder, one entry per standard menu the description
// names, per extension GUI function of the device's "SDKConf.xml", per
// host function and the online group; every flag follows from the DTM's
// state at the moment of the call. Text values are escaped for XML: a
// label of "SDKConf.xml" cannot change the document's structure. Every
// entry of "Function.XML" gets "$(RESIZABLE)" "1", so that no placeholder
// is left in the answer; About's literal change then makes it "0".
#include "host/dtm/FDT12BusinessObject.h"

#include "host/comm/DDCommWrapper.h"
#include "host/documents/FDT12Utils.h"
#include "host/documents/HostError.h"
#include "host/documents/RegUtil.h"
#include "host/documents/StdResources.h"
#include "host/documents/StringUtil.h"
#include "host/documents/WrapperRead.h"
#include "host/documents/Xml.h"
#include "host/documents/XmlTools.h"
#include "host/jobs/AsnycDataHandler.h"
#include "platform/base/RuntimeText.h"
#include "platform/com/Bstr.h"
#include "platform/fdt/FrameActiveX.h"

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Filled once, in the frame template m_DtmFunctionsText, by the concatenation of every entry built
// for the answer; an empty concatenation simply removes it.
constexpr char16_t kFunctionsPlaceholder[] = u"$(DTMFUNCTIONS)";

// The literal attribute texts the host entries and the online group change.
constexpr std::pair<std::u16string_view, std::u16string_view> kSeparator{u"separator=\"0\"", u"separator=\"1\""};
// Change replaces every occurrence of the first text in an entry by the second, so these pairs
// apply after the placeholders are filled.
constexpr std::pair<std::u16string_view, std::u16string_view> kWithoutGui{u"hasGUI=\"1\"", u"hasGUI=\"0\""};
// The same change as kWithoutGui but with a trailing blank in both texts, so only an occurrence
// followed by a blank is changed.
constexpr std::pair<std::u16string_view, std::u16string_view> kGroupWithoutGui{u"hasGUI=\"1\" ", u"hasGUI=\"0\" "};
constexpr std::pair<std::u16string_view, std::u16string_view> kFixedSize{u"resizable=\"1\"", u"resizable=\"0\""};

// StartFunction places the decimal id between this head and kFunctionCallTail; for id 10002 the
// document ends in func:functionId="10002"/></FDT>.
constexpr char16_t kFunctionCallHead[] =
    u"<?xml version=\"1.0\"?><FDT xmlns=\"x-schema:DTMFunctionCallSchema.xml\" "
    u"xmlns:func=\"x-schema:DTMFunctionsSchema.xml\" xmlns:appId=\"x-schema:FDTApplicationIdSchema.xml\" "
    u"xmlns:ops=\"x-schema:FDTOperationPhaseSchema.xml\" ><FDTFunctionCall func:functionId=\"";
constexpr char16_t kFunctionCallTail[] = u"\"/></FDT>";

// The core's standard texts the list uses.
constexpr std::uint32_t kFirstStandardMenuText = 4001;
// ConfigurationOffline (15) would be 4016, which the core's table lacks:
// it shares Configuration's caption.
constexpr std::uint32_t kConfigurationOfflineText = 4015;
// Names offline parameterize when the description gives no menu text for it.
constexpr std::uint32_t kCommunicationText = 1500;

// Offline entries are always printable; Online entries are printable only while the device counts
// as online.
enum class EPrintable { Online, Offline };

// What enables a standard entry besides "free".
struct SStandardFunction {
    // The standard menu number; the entry's name text is kFirstStandardMenuText plus this, e.g. 9
    // gives 4010.
    std::int32_t id;
    std::u16string_view applicationId;
    EPrintable printable;
    // With a menu text present, true enables the entry only while online; false enables it unless
    // offline-only display applies.
    bool needsOnline;
    // True disables the entry for an observer user.
    bool notForObserver;
};

// The only standard entry still listed when the description names no menu for it.
constexpr std::int32_t kOfflineParameterize = 4;
constexpr std::int32_t kConfigurationOffline = 15;

// Entries appear in this order; 15 shares fdtConfiguration as its application id with 10 but needs
// no online device.
constexpr std::array<SStandardFunction, 12> kStandardFunctions{{
    {2, u"fdtOnlineParameterize", EPrintable::Online, true, false},
    {3, u"fdtOnlineCompare", EPrintable::Online, true, false},
    {4, u"fdtOfflineParameterize", EPrintable::Offline, false, true},
    {6, u"fdtObserve", EPrintable::Online, true, false},
    {7, u"fdtManagement", EPrintable::Online, true, true},
    {8, u"fdtForce", EPrintable::Online, true, true},
    {9, u"fdtDiagnosis", EPrintable::Online, true, true},
    {10, u"fdtConfiguration", EPrintable::Offline, true, true},
    {11, u"fdtAuditTrail", EPrintable::Online, true, false},
    {12, u"fdtAssetManagement", EPrintable::Online, true, true},
    {13, u"fdtAdjustSetValue", EPrintable::Online, true, true},
    {15, u"fdtConfiguration", EPrintable::Offline, false, true},
}};

// The host functions after the separator; About comes last.
struct SHostFunction {
    std::int32_t id;
    std::u16string_view name;
    // Standard text number of the entry's label.
    std::uint32_t labelText;
    // True disables the entry for an observer user; of these, only Trend stays available to one.
    bool notForObserver;
};

// About's blocked state also sets whether the separator entry before the host functions is
// enabled.
constexpr std::int32_t kAboutFunction = 10000;

// Each is hidden when the description has no standard menu text for its id, and is enabled only
// while the device is online.
constexpr std::array<SHostFunction, 7> kMenuHostFunctions{{
    {10001, u"Simulation", 1505, true},
    {10002, u"Status", 1504, true},
    {10003, u"Reset", 4023, true},
    {10004, u"LockUnlock", 4026, true},
    {10005, u"AlarmStatus", 4024, true},
    {10006, u"DeviceStatus", 4025, true},
    {10007, u"Trend", 1513, false},
}};

std::u16string_view Flag(bool value)
{
    return value ? u"1" : u"0";
}

// A template copy filled in the order of its replacements.
class CEntry {
public:
    // Holds a copy of the template, so one template string serves every entry.
    explicit CEntry(std::u16string_view entryTemplate) : m_text(entryTemplate) {}

    CEntry& Put(std::u16string_view placeholder, std::u16string_view value)
    {
        m_text = STRING_UTIL_ReplaceAll(m_text, placeholder, value);
        return *this;
    }
    // A text value, escaped for the attribute it stands in.
    CEntry& PutText(std::u16string_view placeholder, std::u16string_view value)
    {
        return Put(placeholder, xmlTools_Escape(value));
    }
    CEntry& Change(const std::pair<std::u16string_view, std::u16string_view>& literal)
    {
        return Put(literal.first, literal.second);
    }
    // Moves the text out; call it once, after all replacements.
    std::u16string Text() { return std::move(m_text); }

private:
    std::u16string m_text;
};

// An entry of the DTM's own functions: no help text, not printable,
// resizable; the label escaped.
CEntry OwnFunctionEntry(std::u16string_view entryTemplate, std::u16string_view id, std::u16string_view name,
                        std::u16string_view label, bool hidden, bool enabled)
{
    CEntry entry(entryTemplate);
    entry.Put(u"$(FUNCTION_ID)", id)
        .Put(u"$(NAME)", name)
        .PutText(u"$(LABEL)", label)
        .Put(u"$(HELP)", u"")
        .Put(u"$(HIDDEN)", Flag(hidden))
        .Put(u"$(PRINTABLE)", u"0")
        .Put(u"$(ENABLED)", Flag(enabled))
        .Put(u"$(RESIZABLE)", u"1");
    // Returned as a CEntry so that callers can apply literal changes before taking the text.
    return entry;
}

// A number text as VB's conversion reads it; none for any other text.
template <VARTYPE Type>
std::optional<plat::CVariant> NumberOf(std::u16string_view text)
{
    // The invariant locale makes the reading independent of the user's settings, so a decimal
    // point reads the same everywhere; a failed conversion gives no value.
    plat::CVariant source(text);
    plat::CVariant number;
    if (FAILED(VariantChangeTypeEx(&number, &source, LOCALE_INVARIANT, 0, Type)))
        return std::nullopt;
    return number;
}

bool StateListsFunctions(i_enumFDTDTMState state)
{
    // Six states list functions; every other state makes GetFunctions answer an empty string.
    switch (state) {
    case i_enFDTRunning:
    case i_enFDTConfigured:
    case i_enFDTGoingOffline:
    case i_enFDTOnline:
    case i_enFDTGoingOnline:
    case i_enFDTCommunicationSet:
        return true;
    default:
        return false;
    }
}

bool StateInvokesFunctions(i_enumFDTDTMState state)
{
    // Running lists functions but does not invoke them; the other five listing states do both.
    return state != i_enFDTRunning && StateListsFunctions(state);
}

// One GUI element of "SDKConf.xml"; each step that fails is left out.
clsDTMFunction ReadSdkGuiFunction(const plat::CXmlElement& gui)
{
    // Fields that are not found keep the defaults of a freshly built clsDTMFunction.
    clsDTMFunction function;
    // A functionID that is missing or not a number leaves FunctionID at its default.
    if (const auto id = gui.GetAttribute(u"functionID"))
        if (const auto number = NumberOf<VT_I4>(*id))
            function.FunctionID = number->lVal;
    if (auto id = gui.GetAttribute(u"id"))
        function.ID = std::move(*id);
    for (const plat::CXmlNode& child : gui.ChildNodes()) {
        if (child.NodeType() != plat::EXmlNodeType::Element)
            continue;
        const std::optional<std::u16string> value = child.AsElement().GetAttribute(u"value");
        // Children without a value attribute are skipped, so a Label element without one sets no
        // label.
        if (!value)
            continue;
        const std::u16string name = child.NodeName();
        if (name == u"Label") {
            function.FuncLabel = *value;
            continue;
        }
        // Elements other than Label and the three flag names are ignored.
        bool* flag = name == u"IsPrintable"      ? &function.Printable
                     : name == u"RequiresOnline" ? &function.RequiresOnline
                     : name == u"Modal"          ? &function.Modal
                                                 : nullptr;
        // Flags are read as numbers: "1" or "-1" set true, "0" sets false, and a non-number leaves
        // the flag as it was.
        if (flag)
            if (const auto number = NumberOf<VT_R8>(*value))
                *flag = number->dblVal != 0.0;
    }
    return function;
}

} // namespace

// ---- IDtm::GetFunctions -----------------------------------------------------------------

HRESULT clsFDT12BusinessObject::GetFunctions(BSTR operationState, BSTR* result)
{
    if (!result)
        return E_POINTER;
    *result = nullptr;
    // The out value is cleared first; the built text, possibly empty, is allocated only once
    // RunGetFunctions returns.
    return HostEntryPoint([&] {
        *result = plat::AllocBstr(RunGetFunctions(plat::BstrView(operationState)));
        return S_OK;
    });
}

std::u16string clsFDT12BusinessObject::RunGetFunctions(std::u16string_view operationState)
{
    // States outside the listing set answer an empty string, not the bare template.
    if (!StateListsFunctions(m_FdtDtmState))
        return {};
    // The operation state must load against the schema path and name an operation phase; an empty
    // phase, or a std::exception while loading, answers an empty string.
    try {
        clsXml document;
        document.putSchemaPath(m_SchemaPath);
        document.putXmlStream(operationState);
        if (document.GetInformation(u"FDT/operationPhase").empty())
            return {};
    } catch (const std::exception&) {
        return {};
    }
    WriteFdtUserVariables();
    // LoadSdkGuiFunctions marks the list loaded before it reads, so a failed read is not retried
    // by later calls here.
    if (!m_SdkGuiFunctions)
        LoadSdkGuiFunctions();

    // Online starts from the communication's own report and is then corrected by the online state:
    // in CommunicationSet a NotConnected state still counts as online, while NoDevice or
    // WrongDevice count as offline even if the communication reports online.
    bool online = m_Context && IsDeviceOnline();
    if (m_Context) {
        const std::int32_t onlineState = GetDtmOnlineState(i_ddmaTOnline);
        if (m_FdtDtmState == i_enFDTCommunicationSet && onlineState == DTMOnlineStateNotConnected)
            online = true;
        else if (onlineState == DTMOnlineStateNoDevice || onlineState == DTMOnlineStateWrongDevice)
            online = false;
    }
    // Each template is read only while its text is empty, so a template that read as empty is
    // tried again on the next call.
    ReadFunctionTemplates();

    plat::CComPtr<IDDInformation> information;
    // A context that cannot be created leaves information null; the answer is then the frame
    // template with the placeholder removed.
    try {
        information = CreateContext();
    } catch (const EHostError&) {
    }
    std::u16string entries;
    // Order of the list: standard menus, SDK functions, the separator with the host functions and
    // About, then the online group.
    if (information) {
        entries += BuildStandardFunctionEntries(information.Get(), online);
        entries += BuildSdkFunctionEntries(m_FunctionText, online ? 1 : 0);
        entries += BuildHostFunctionEntries(information.Get());
        entries += BuildOnlineGroup();
    }
    return STRING_UTIL_ReplaceAll(m_DtmFunctionsText, kFunctionsPlaceholder, entries);
}

void clsFDT12BusinessObject::ReadFunctionTemplates()
{
    // Each pair points at the member to fill and names its template file; the folder output is not
    // used.
    for (auto [text, fileName] : {std::pair{&m_DtmFunctionsText, kDtmFunctionsTemplate},
                                  std::pair{&m_StandardFunctionText, kStandardFunctionTemplate},
                                  std::pair{&m_FunctionText, kFunctionTemplate}}) {
        if (!text->empty())
            continue;
        std::u16string folder;
        *text = FDT12Utils_ReadTextFile(fileName, folder);
    }
}

bool clsFDT12BusinessObject::IsDeviceOnline()
{
    if (!m_Context)
        return false;
    const plat::CComPtr<IDDCommunication> communication = WrapperRead(m_Context.Get(), &IDDContext::get_Communication);
    // Needs m_Context; the answer is the communication's IsOnline report.
    return WrapperRead(communication.Get(), &IDDCommunication::IsOnline) != VARIANT_FALSE;
}

std::u16string clsFDT12BusinessObject::BuildStandardFunctionEntries(IDDInformation* information, bool online)
{
    // Relevant only while online: with the device key's registry flag set, entries that need no
    // online device are then disabled.
    const bool offlineOnly = online && ReadShowOfflineUIsWhenOfflineOnly();
    const bool observer = IsObserverUser();
    std::u16string entries;
    for (const SStandardFunction& function : kStandardFunctions) {
        const plat::CBstr menu = WrapperRead(information, &IDDInformation::get_StandardMenuEntry,
                                             static_cast<i_enumStandardMenu>(function.id));
        std::uint32_t nameText = kFirstStandardMenuText + static_cast<std::uint32_t>(function.id);
        // An active modal function, a disabled instance or a running modal action blocks the
        // entry, and observers lose every entry marked notForObserver.
        bool enabled = !IsFunctionBlocked(function.id) && !(function.notForObserver && observer);
        // Without a menu text, only offline parameterize (4) is listed, under the communication
        // text, and its enabled flag skips the online rule.
        if (menu.View().empty()) {
            if (function.id != kOfflineParameterize)
                continue;
            nameText = kCommunicationText;
        } else {
            if (function.id == kConfigurationOffline)
                nameText = kConfigurationOfflineText;
            // E.g. diagnosis (9) is disabled while offline; offline parameterize (4) is disabled
            // too while online with the registry flag set.
            enabled = enabled && (function.needsOnline ? online : !offlineOnly);
        }
        entries += CEntry(m_StandardFunctionText)
                       .Put(u"$(FUNCTION_ID)", plat::DecimalText(function.id))
                       .PutText(u"$(NAME)", modStdResources_GetStdText(nameText))
                       .Put(u"$(HELP)", u"")
                       .Put(u"$(HIDDEN)", u"0")
                       .Put(u"$(APPLICATIONID)", function.applicationId)
                       .Put(u"$(PRINTABLE)", function.printable == EPrintable::Offline ? u"1" : Flag(online))
                       .Put(u"$(ENABLED)", Flag(enabled))
                       .Text();
    }
    return entries;
}

// Only entries with a label and an id from kFirstListedSdkFunction through kLastListedSdkFunction
// are listed.
std::u16string clsFDT12BusinessObject::BuildSdkFunctionEntries(std::u16string_view entryTemplate, std::int16_t online)
{
    std::u16string entries;
    if (!m_SdkGuiFunctions)
        return entries;
    const bool observer = IsObserverUser();
    for (const auto& entry : *m_SdkGuiFunctions) {
        const clsDTMFunction& function = entry.value;
        if (function.FuncLabel.empty() || function.FunctionID < kFirstListedSdkFunction
            || function.FunctionID > kLastListedSdkFunction)
            continue;
        // The translated label fills both the name and the label, each escaped for its attribute.
        const std::u16string label = modStdResources_TranslateText(function.FuncLabel);
        std::u16string_view enabled = u"1";
        // A blocked entry or an observer user disables the entry whatever its flags; otherwise
        // only a RequiresOnline entry follows the online flag, e.g. online 0 gives "0".
        if (IsFunctionBlocked(function.FunctionID) || observer)
            enabled = u"0";
        else if (function.RequiresOnline)
            enabled = Flag(online != 0);
        entries += CEntry(entryTemplate)
                       .Put(u"$(FUNCTION_ID)", plat::DecimalText(function.FunctionID))
                       .PutText(u"$(NAME)", label)
                       .PutText(u"$(LABEL)", label)
                       .Put(u"$(HELP)", u"")
                       .Put(u"$(PRINTABLE)", Flag(function.Printable))
                       .Put(u"$(HIDDEN)", u"0")
                       .Put(u"$(ENABLED)", enabled)
                       .Put(u"$(RESIZABLE)", u"1")
                       .Text();
    }
    return entries;
}

std::u16string clsFDT12BusinessObject::BuildHostFunctionEntries(IDDInformation* information)
{
    const bool observer = IsObserverUser();
    // The separator entry: id 0 with an empty name and label, its enabled flag taken from About,
    // then changed to separator="1" and hasGUI="0".
    std::u16string entries = OwnFunctionEntry(m_FunctionText, u"0", u"", u"", false, !IsFunctionBlocked(kAboutFunction))
                                 .Change(kSeparator)
                                 .Change(kWithoutGui)
                                 .Text();
    for (const SHostFunction& function : kMenuHostFunctions) {
        const bool hidden = WrapperRead(information, &IDDInformation::get_StandardMenuEntry,
                                        static_cast<i_enumStandardMenu>(function.id))
                                .View()
                                .empty();
        const bool enabled =
            IsDeviceOnline() && !IsFunctionBlocked(function.id) && !(function.notForObserver && observer);
        entries += OwnFunctionEntry(m_FunctionText, plat::DecimalText(function.id), function.name,
                                    modStdResources_GetStdText(function.labelText), hidden, enabled)
                       .Text();
    }
    // About stays enabled while offline, unlike the other host functions; only its blocked state
    // matters.
    entries += OwnFunctionEntry(m_FunctionText, plat::DecimalText(kAboutFunction), u"About", modStdResources_GetStdText(4021),
                                false, !IsFunctionBlocked(kAboutFunction))
                   .Change(kFixedSize)
                   .Text();
    return entries;
}

std::u16string clsFDT12BusinessObject::BuildOnlineGroup()
{
    // Connected offers Refresh, the three connection-loss states offer Reconnect, and any other
    // state gives no group at all.
    const std::int32_t onlineState = GetDtmOnlineState(i_ddmaTOnline);
    std::int32_t id = 0;
    std::u16string_view name;
    bool enabled = false;
    switch (onlineState) {
    case DTMOnlineStateConnected:
        id = kRefreshFunction;
        name = u"Refresh Online Data";
        enabled = IsDeviceOnline();
        break;
    case DTMOnlineStateNoConnection:
    case DTMOnlineStateNoDevice:
    case DTMOnlineStateWrongDevice:
        id = kReconnectFunction;
        name = u"Reconnect";
        // Reconnect needs a set communication and a device that is not currently online.
        enabled = !IsDeviceOnline() && m_CommunicationSet;
        break;
    default:
        return {};
    }
    // The group's head entry: id 0, always disabled, with hasGUI changed only where the template
    // follows it with a blank, then marked as a separator.
    std::u16string group = OwnFunctionEntry(m_FunctionText, u"0", u"Online Functions", u"", false, false)
                               .Change(kGroupWithoutGui)
                               .Change(kSeparator)
                               .Text();
    // The group's one function entry uses its name as its label and has no GUI.
    group += OwnFunctionEntry(m_FunctionText, plat::DecimalText(id), name, name, false, enabled).Change(kWithoutGui).Text();
    return group;
}

// ---- The rules the list and the panels share ------------------------------------------

bool clsFDT12BusinessObject::IsFunctionBlocked(std::int32_t functionId)
{
    // Any active modal function blocks every id, About included.
    if (GetActiveModalFunctionId() != 0)
        return true;
    // The disabled-function check is skipped when multiple instances are enabled.
    if (!m_MultipleInstancesEnabled && IsFunctionDisabled(functionId))
        return true;
    // While an online action runs, only ids whose SDK entry is marked Modal are blocked; ids
    // without an SDK entry pass.
    if (!m_OnlineActionRunning)
        return false;
    const clsDTMFunction* function = FindSdkGuiFunction(functionId);
    return function && function->Modal;
}

const clsDTMFunction* clsFDT12BusinessObject::FindSdkGuiFunction(std::int32_t functionId) const
{
    // Null while the SDK list is not loaded, or when it has no entry under this id's key.
    return m_SdkGuiFunctions ? m_SdkGuiFunctions->Find(FunctionKey(functionId)) : nullptr;
}

// The file is read in the encoding its declaration names (UTF-8 without
// one); a file that is missing or does not load leaves the list empty.
void clsFDT12BusinessObject::LoadSdkGuiFunctions()
{
    // Emplaced first, so every early return below still leaves an empty list that counts as
    // loaded.
    m_SdkGuiFunctions.emplace();
    plat::CXmlDocument document;
    plat::CXmlNodeList guis;
    try {
        const plat::CComPtr<IDDInformation> information = CreateContext();
        if (!information)
            return;
        std::u16string folder = WrapperRead(information.Get(), &IDDInformation::get_DataPath).Text();
        // An empty folder would name the host's template folder.
        if (folder.empty() || !FDT12Utils_LoadXmlFile(kSdkConfigurationFile, folder, document))
            return;
        // GUI elements directly under the root element.
        guis = document.SelectNodes(u"*/GUI");
    } catch (const std::exception&) {
        return;
    }
    // When two GUI elements give the same key, the first is kept; elements with an unreadable
    // functionID share the default id's key.
    for (const plat::CXmlNode& gui : guis) {
        clsDTMFunction function = ReadSdkGuiFunction(gui.AsElement());
        std::u16string key = FunctionKey(function.FunctionID);
        if (!m_SdkGuiFunctions->Exists(key))
            m_SdkGuiFunctions->Add(std::move(key), std::move(function));
    }
}

bool clsFDT12BusinessObject::ReadShowOfflineUIsWhenOfflineOnly()
{
    try {
        if (!m_Information)
            return false;
        const plat::CBstr deviceName = WrapperRead(m_Information.Get(), &IDDInformation::get_DeviceName);
        plat::CVariant value;
        // A device name containing a backslash answers false without reading the registry, as does
        // a missing value.
        if (deviceName.View().find(u'\\') != std::u16string_view::npos
            || !RegUtil_ReadValue(RegUtil_DeviceKey(deviceName.View()), u"ShowOfflineUIsWhenOfflineOnly", value))
            return false;
        plat::CVariant number;
        // The value counts as set when it converts to a non-zero integer; a failed conversion or
        // any std::exception answers false.
        return SUCCEEDED(VariantChangeType(&number, &value, 0, VT_I4)) && number.lVal != 0;
    } catch (const std::exception&) {
        return false;
    }
}

// ---- Functions without a panel, and StartFunction ----------------------------------------

HRESULT clsFDT12BusinessObject::InvokeFunctionRequest(BSTR invokeId, BSTR functionCall, VARIANT_BOOL* result)
{
    if (!result)
        return E_POINTER;
    *result = VARIANT_FALSE;
    // The result stays false unless RunInvokeFunctionRequest returns true.
    return HostEntryPoint([&] {
        *result = RunInvokeFunctionRequest(std::u16string(plat::BstrView(invokeId)), plat::BstrView(functionCall))
                      ? VARIANT_TRUE
                      : VARIANT_FALSE;
        return S_OK;
    });
}

bool clsFDT12BusinessObject::RunInvokeFunctionRequest(const std::u16string& invokeId,
                                                      std::u16string_view functionCall)
{
    // Needs a state that invokes functions and an existing context; otherwise the request is
    // declined with false.
    if (!StateInvokesFunctions(m_FdtDtmState) || !m_Context)
        return false;
    std::int32_t functionId = 0;
    try {
        // A call without an id reads as 0 and is declined below; a std::exception while reading
        // the call also declines it.
        functionId = ReadFunctionCallId(functionCall).value_or(0);
    } catch (const std::exception&) {
        return false;
    }
    // Only Reconnect and Refresh run without a panel; they are handed to the job engine under the
    // caller's invoke id, and true means only that the job was handed over.
    if (functionId != kReconnectFunction && functionId != kRefreshFunction)
        return false;
    m_JobEngine->StartJob(invokeId, functionId == kReconnectFunction ? JobKindReconnect : JobKindRefresh);
    return true;
}

std::optional<std::int32_t> clsFDT12BusinessObject::ReadFunctionCallId(std::u16string_view functionCall)
{
    clsXml document;
    document.putSchemaPath(m_SchemaPath);
    document.putXmlStream(functionCall);
    // Blanks are trimmed first, e.g. " 10002 " reads as 10002; an empty text means no id, and a
    // non-number throws a type mismatch.
    const std::u16string text(
        STRING_UTIL_TrimBlanks(document.GetInformation(u"FDT/FDTFunctionCall/func:functionId")));
    if (text.empty())
        return std::nullopt;
    const std::optional<plat::CVariant> number = NumberOf<VT_I4>(text);
    if (!number)
        throw EHostError(VbError(kVbTypeMismatch), kErrorSource, u"Type mismatch");
    return number->lVal;
}

bool clsFDT12BusinessObject::StartFunction(std::int32_t functionId, const std::u16string& invokeId)
{
    // Refresh and Reconnect go to the job engine under the given invoke id; every other id asks
    // the frame to open its panel.
    if (functionId == kRefreshFunction || functionId == kReconnectFunction) {
        m_JobEngine->StartJob(invokeId, functionId == kRefreshFunction ? JobKindRefresh : JobKindReconnect);
        return true;
    }
    const plat::CComPtr<IFrameActiveX> frame = m_Container ? m_Container.As<IFrameActiveX>() : nullptr;
    // No container, or a container without the IFrameActiveX face, answers false.
    if (!frame)
        return false;
    VARIANT_BOOL opened = VARIANT_FALSE;
    const HRESULT called = frame->OpenUserInterface(
        plat::CBstr(m_SystemTag).Get(), plat::CBstr(kFunctionCallHead + plat::DecimalText(functionId) + kFunctionCallTail).Get(),
        &opened);
    // A failing frame call is raised with its own HRESULT; otherwise the frame's opened flag is
    // the answer.
    if (FAILED(called))
        throw EHostError(called, kErrorSource, u"The frame does not open the function.");
    return opened != VARIANT_FALSE;
}

HRESULT clsFDT12BusinessObject::StartFunction(LONG functionId, VARIANT_BOOL* result)
{
    if (!result)
        return E_POINTER;
    *result = VARIANT_FALSE;
    return HostEntryPoint([&] {
        bool started = false;
        // Refresh and Reconnect get fixed invoke ids and skip the blocked check; any other id
        // starts only when it is not blocked, with an empty invoke id, and a blocked one is
        // reported through the frame's events face as a standard text while the result stays
        // false.
        if (functionId == kRefreshFunction)
            started = StartFunction(functionId, u"INTERNAL_REFRESH_INVOKED_BY_SDK");
        else if (functionId == kReconnectFunction)
            started = StartFunction(functionId, u"INTERNAL_RECONNECT_INVOKED_BY_SDK");
        else if (!IsFunctionBlocked(functionId))
            started = StartFunction(functionId, std::u16string());
        else if (const plat::CComPtr<IDtmEvents> events = m_Container ? m_Container.As<IDtmEvents>() : nullptr)
            events->OnErrorMessage(plat::CBstr(m_SystemTag).Get(), plat::CBstr(modStdResources_GetStdText(29005)).Get());
        *result = started ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    });
}
