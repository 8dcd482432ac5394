// The IDtm entry points that set the DTM up, configure, connect, localise
// and release it, with the FDT schema cache, the language mapping and the
// FDT user information they use. Each entry point first tests the FDT DTM
// state; a refused call answers False and changes nothing.
#include "host/dtm/FDT12BusinessObject.h"

#include "host/comm/DDCommWrapper.h"
#include "host/documents/FDT12Utils.h"
#include "host/documents/HostError.h"
#include "host/documents/HostThreadValues.h"
#include "host/documents/WrapperRead.h"
#include "host/documents/Xml.h"
#include "host/dtm/EntryPointResults.h"
#include "host/jobs/AsnycDataHandler.h"
#include "platform/base/CodePage.h"
#include "platform/base/FilePath.h"
#include "platform/com/Bstr.h"
#include "platform/loop/EventLoop.h"
#include "platform/registry/Registry.h"
#include "platform/xml/PlainXmlDocument.h"
#include "platform/xml/XmlSchemaCollection.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr char16_t kNoDeviceSupport[] =
    u"There is currently no device support installed for the Orvelle runtime environment!";
constexpr char16_t kReleaseInvokeId[] = u"PrepareToRelease";
constexpr char16_t kReleaseCommunicationInvokeId[] = u"PREPARETORELEASECOMMUNICATION";
// Read from the core's data folder by IsLanguageSupported. When there is no core, or the file is
// absent or empty, kDefaultSupportedLanguageIds decides instead.
constexpr char16_t kSupportedLanguagesFile[] = u"DtmSupportedLanguages.xml";
// Name of the offline variable whose definition ReadBusAddress looks up before it reads the
// variable's value from the processing model.
constexpr char16_t kBusAddressName[] = u"__KVX__BusAddress";
// Entry of the core's address description that SyncAddressDescription keeps equal to the bus
// address read from the offline data set.
constexpr char16_t kBusAddressEntry[] = u"BusAddress";

// RegisterFdtSchemas adds every one of these 32 names to the thread's schema collection. Each goes
// in under kScheme followed by the file name as its namespace, so the order here does not matter.
constexpr std::array<std::u16string_view, 32> kFdtSchemaFiles{
    u"DTMAuditTrailSchema.xml",
    u"DTMChannelFunctionsSchema.xml",
    u"DTMCommunicationErrorSchema.xml",
    u"DTMDeviceListSchema.xml",
    u"DTMDeviceStatusSchema.xml",
    u"DTMDeviceTypeIdentSchema.xml",
    u"DTMDocumentationSchema.xml",
    u"DTMEnvironmentSchema.xml",
    u"DTMFunctionCallSchema.xml",
    u"DTMFunctionsSchema.xml",
    u"DTMIdentSchema.xml",
    u"DTMInformationSchema.xml",
    u"DTMInitSchema.xml",
    u"DTMItemListSchema.xml",
    u"DTMOnlineCompareSchema.xml",
    u"DTMParameterSchema.xml",
    u"DTMProfibusDeviceSchema.xml",
    u"DTMProtocolsSchema.xml",
    u"DTMScanIdentSchema.xml",
    u"DTMStateSchema.xml",
    u"FDTApplicationIdSchema.xml",
    u"FDTBasicChannelParameterSchema.xml",
    u"FDTConnectResponseSchema.xml",
    u"FDTDataTypesSchema.xml",
    u"FDTImageSchema.xml",
    u"FDTOperationPhaseSchema.xml",
    u"FDTProfibusChannelParameterSchema.xml",
    u"FDTProfibusDPV0CommunicationSchema.xml",
    u"FDTProfibusDPV1CommunicationSchema.xml",
    u"FDTTopologyImportExportSchema.xml",
    u"FDTUserInformationSchema.xml",
    u"FDTUserMessageSchema.xml",
};

// One language code with the identifiers that map to it. LcidToLanguageCode takes the first entry
// holding an identifier, so an identifier listed twice would always get the earlier code.
struct SLanguageCode {
    std::u16string_view code;
    std::vector<LONG> languageIds;
};

// Identifiers missing here give "en"; Croatian (1050) is one of them.
const std::vector<SLanguageCode>& LanguageCodes()
{
    // A function-local static: it is built on the first call and then shared by every later caller
    // on any instance.
    static const std::vector<SLanguageCode> codes{
        {u"af", {1078}},
        {u"ar", {1025, 2049, 3073, 4097, 5121, 6145, 7169, 8193, 9217, 10241, 11265, 12289, 13313, 14337, 15361, 16385}},
        {u"az", {1068, 2092}},
        {u"be", {1059}},
        {u"bg", {1026}},
        {u"ca", {1027}},
        {u"cs", {1029}},
        {u"da", {1030}},
        {u"de", {1031, 2055, 3079, 4103, 5127}},
        {u"el", {1032}},
        {u"es", {1034, 2058, 3082, 4106, 5130, 6154, 7178, 8202, 9226, 10250, 11274, 12298, 13322, 14346, 15370,
                 16394, 17418, 18442, 19466, 20490}},
        {u"et", {1051}},
        {u"eu", {1069}},
        {u"fi", {1035}},
        {u"fo", {1080}},
        {u"fr", {1036, 2060, 3084, 4108, 5132, 6156}},
        {u"gl", {1110}},
        {u"gu", {1095}},
        {u"hi", {1081}},
        {u"hu", {1038}},
        {u"hy", {1067}},
        {u"in", {1057}},
        {u"is", {1039}},
        {u"it", {1040, 2064}},
        {u"iw", {1037}},
        {u"ja", {1041}},
        {u"ka", {1079}},
        {u"kk", {1087}},
        {u"kn", {1099}},
        {u"ko", {1042}},
        {u"ky", {1088}},
        {u"lt", {1063}},
        {u"lv", {1062}},
        {u"mk", {1071}},
        {u"mn", {1104}},
        {u"mr", {1102}},
        {u"ms", {1086, 2110}},
        {u"nl", {1043, 2067}},
        {u"no", {1044, 2068}},
        {u"pa", {1094}},
        {u"po", {1045}},
        {u"pt", {1046, 2070}},
        {u"ro", {1048}},
        {u"ru", {1049}},
        {u"sa", {1103}},
        {u"sl", {1060}},
        {u"sq", {1052}},
        {u"sr", {2074, 3098}},
        {u"sv", {1053, 2077}},
        {u"sw", {1089}},
        {u"ta", {1097}},
        {u"te", {1098}},
        {u"th", {1054}},
        {u"tr", {1055}},
        {u"tt", {1092}},
        {u"uk", {1058}},
        {u"ur", {1056}},
        {u"uz", {1091, 2115}},
        {u"vi", {1066}},
        {u"zh", {1028, 2052, 3076, 4100, 5124}},
    };
    return codes;
}

// English identifiers are not in the code table and reach "en" only as its default. IsEnglishLcid
// uses this list to tell them from unknown identifiers, which also give "en".
constexpr std::array<LONG, 13> kEnglishLanguageIds{1033, 2057, 3081, 4105, 5129, 6153, 7177,
                                                   8201, 9225, 10249, 11273, 12297, 13321};
// Without a supported-languages file: German, English, French.
constexpr std::array<LONG, 3> kDefaultSupportedLanguageIds{1031, 1033, 1036};

// A linear search of the accepted states. For example, Running against {Running, Configured,
// CommunicationSet} gives true, and NewEnabled against the same list gives false.
bool StateIsOneOf(i_enumFDTDTMState state, std::initializer_list<i_enumFDTDTMState> accepted)
{
    return std::find(accepted.begin(), accepted.end(), state) != accepted.end();
}

// A whole decimal number; none for any other text.
std::optional<long> WholeNumber(std::u16string_view text)
{
    // Converted to UTF-8 so that strtol can read it. An empty text has no number at all.
    const std::string digits = plat::Utf16ToUtf8(text);
    if (digits.empty())
        return std::nullopt;
    char* end = nullptr;
    const long number = std::strtol(digits.c_str(), &end, 10);
    // strtol stops at the first character it cannot use, so anything left over means the text is
    // not whole. For example, "12" gives 12 and "12a" gives none; a leading sign or leading white
    // space is still taken by strtol.
    if (*end != '\0')
        return std::nullopt;
    return number;
}

// "true"/"false" in any case or a number (non-zero is True); none otherwise.
std::optional<bool> BooleanOf(std::u16string_view text)
{
    std::string lower = plat::Utf16ToUtf8(text);
    // Lower-cases byte by byte, so only ASCII letters change. "TRUE" and "False" therefore match,
    // and non-ASCII text falls through to the number test.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lower == "true")
        return true;
    if (lower == "false")
        return false;
    // The unconverted UTF-16 text goes to WholeNumber. For example, "2" gives True, "0" gives
    // False, and "yes" gives none, which leaves the caller's default.
    if (const std::optional<long> number = WholeNumber(text))
        return *number != 0;
    return std::nullopt;
}

// Matches the userLevel text case-sensitively against three names. A missing or other value gives
// 0; for example, "Operator" gives 0 and "maintenance" gives 2.
std::int32_t UserLevelOf(const std::optional<std::u16string>& text)
{
    if (!text)
        return 0;
    if (*text == u"operator")
        return 1;
    if (*text == u"maintenance")
        return 2;
    if (*text == u"planningEngineer")
        return 3;
    return 0;
}

// An attribute of the user information element by name; none when the
// element does not have it.
using UserAttributes = std::function<std::optional<std::u16string>(std::u16string_view name)>;

// A missing required attribute throws E_INVALIDARG naming it, and the throw leaves RunConfig by
// exception. The optional attributes simply keep their defaults.
std::u16string RequiredAttribute(const UserAttributes& attributes, std::u16string_view name)
{
    std::optional<std::u16string> value = attributes(name);
    if (!value)
        throw EHostError(E_INVALIDARG, clsFDT12BusinessObject::kErrorSource,
                         u"The user information has no attribute \"" + std::u16string(name) + u"\".");
    return std::move(*value);
}

constexpr std::u16string_view kDeviceTypePath = u"FDT/fdt:DtmDeviceType";
constexpr std::u16string_view kDeviceTypeAttribute = u"subDeviceType";
constexpr std::u16string_view kUserInformationElement = u"FDTUserInformation";

// The frame's documents come plain as a rule: the plain reader takes them
// without the parser library and a DOM. Whatever it refuses goes through
// clsXml, which adds a schema the thread does not know yet and reports a
// document that does not parse.
bool ReadPlain(plat::CPlainXmlDocument& plain, std::u16string_view text)
{
    // False when the plain reader refuses the text. The caller then falls back to clsXml with the
    // frame's schema folder.
    return plain.Read(text, plat::CXmlSchemaCollection::ForThisThread().get());
}

// Answers the subDeviceType attribute of the DtmDeviceType element. On the plain path a missing
// element or attribute gives an empty string. On the clsXml path the same lookup is one path
// joined with "/", with "" as its default.
std::u16string DeviceTypeOf(std::u16string_view document, const std::u16string& schemaPath)
{
    plat::CPlainXmlDocument plain;
    if (ReadPlain(plain, document)) {
        const std::optional<plat::CPlainXmlDocument::Element> element = plain.Select(kDeviceTypePath);
        return std::u16string(element ? plain.Attribute(*element, kDeviceTypeAttribute).value_or(u"") : u"");
    }
    clsXml parsed;
    parsed.putSchemaPath(schemaPath);
    parsed.putXmlStream(document);
    return parsed.GetInformation(std::u16string(kDeviceTypePath) + u"/" + std::u16string(kDeviceTypeAttribute), {}, u"");
}

// The attributes of the first user information element; empty when there
// is none, or the lookup cannot be carried out.
UserAttributes UserAttributesOf(const plat::CPlainXmlDocument& plain)
{
    // Only the first element of that name counts; a document holding several ignores the rest.
    const std::optional<plat::CPlainXmlDocument::Element> element = plain.FirstNamed(kUserInformationElement);
    if (!element)
        return {};
    // The returned function refers to the plain document by reference, so it must not be called
    // after that document is gone. In RunConfig both live in the same scope.
    return [&plain, element = *element](std::u16string_view name) -> std::optional<std::u16string> {
        if (const std::optional<std::u16string_view> value = plain.Attribute(element, name))
            return std::u16string(*value);
        return std::nullopt;
    };
}

UserAttributes UserAttributesOf(const clsXml& parsed)
{
    plat::CXmlElement element;
    // Any std::exception from the search is swallowed and leaves the element empty. A failed
    // lookup therefore looks to RunConfig the same as a document without user information.
    try {
        const plat::CXmlNodeList found = parsed.FindElements(kUserInformationElement);
        if (found.Length() > 0)
            element = found.Item(0).AsElement();
    } catch (const std::exception&) {
    }
    if (!element)
        return {};
    // The element is captured by copy, so the function does not refer back to the parsed document
    // after it returns.
    return [element](std::u16string_view name) { return element.GetAttribute(name); };
}

// The identifiers of the "LanguageId" elements; none when the text does not load.
std::optional<std::vector<long>> ListedLanguageIds(std::u16string_view text)
{
    plat::CXmlDocument document;
    // The thread's collection, filled by RegisterFdtSchemas, is given to the document before
    // LoadXml.
    document.SetSchemas(plat::CXmlSchemaCollection::ForThisThread());
    if (!document.LoadXml(text))
        return std::nullopt;
    std::vector<long> languageIds;
    for (const plat::CXmlNode& node : document.GetElementsByTagName(u"LanguageId")) {
        const std::optional<std::u16string> attribute = node.AsElement().GetAttribute(u"languageId");
        // A missing or non-numeric languageId attribute adds 0. IsLanguageSupported never matches
        // 0, so such an entry supports nothing.
        languageIds.push_back(attribute ? WholeNumber(*attribute).value_or(0) : 0);
    }
    return languageIds;
}

} // namespace

// ---- Schema cache, language mapping, user information ---------------------------------

std::span<const std::u16string_view> clsFDT12BusinessObject::FdtSchemaFiles()
{
    return kFdtSchemaFiles;
}

void clsFDT12BusinessObject::RegisterFdtSchemas(const std::u16string& schemaPath)
{
    // The thread's collection is the thread's for its life and only grows:
    // once it holds every FDT schema, no later instance has any to add, and
    // a frame starting thousands of instances need not ask for each.
    thread_local bool everyOneKnown = false;
    // A thread_local flag: the guard is per thread, like the collection it stands for.
    if (everyOneKnown)
        return;
    bool known = true;
    for (const std::u16string_view fileName : kFdtSchemaFiles)
        known = AddSchemaToCache(schemaPath, fileName) && known;
    everyOneKnown = known;
}

bool clsFDT12BusinessObject::AddSchemaToCache(const std::u16string& schemaPath, std::u16string_view fileName)
{
    // A schema that is missing or no schema is left out: the documents
    // that name it fail to load then, with their own error. The thread's
    // collection holds names only, so a schema an earlier instance added
    // is not read again: every instance of a frame names the same files.
    const auto collection = plat::CXmlSchemaCollection::ForThisThread();
    // The namespace key is kScheme followed by the file name, for example kScheme +
    // "DTMIdentSchema.xml". This is the same key that Contains tests.
    const std::u16string namespaceUri = std::u16string(plat::CXmlSchemaCollection::kScheme) + std::u16string(fileName);
    // True when the collection already holds the key, without reading anything, or when Add
    // succeeds with the schema folder converted to a native path.
    return collection->Contains(namespaceUri) ||
           SUCCEEDED(collection->Add(namespaceUri, plat::NativePath(plat::Utf16ToUtf8(schemaPath))));
}

std::u16string clsFDT12BusinessObject::LcidToLanguageCode(LONG languageId)
{
    // Scans the entries in table order and returns the first one holding the identifier. For
    // example, 3079 gives "de", while 1050 and 1033 both reach the "en" default.
    for (const SLanguageCode& entry : LanguageCodes())
        if (std::find(entry.languageIds.begin(), entry.languageIds.end(), languageId) != entry.languageIds.end())
            return std::u16string(entry.code);
    return u"en";
}

bool clsFDT12BusinessObject::IsEnglishLcid(LONG languageId)
{
    return std::find(kEnglishLanguageIds.begin(), kEnglishLanguageIds.end(), languageId) != kEnglishLanguageIds.end();
}

bool clsFDT12BusinessObject::IsLanguageSupported(LONG languageId)
{
    std::u16string text;
    // Without a context the text stays empty, and so does it when the file is absent or empty; the
    // default German, English and French list then answers.
    if (const plat::CComPtr<IDDInformation> information = CreateContext()) {
        std::u16string folder(WrapperRead(information.Get(), &IDDInformation::get_DataPath).View());
        text = FDT12Utils_ReadTextFile(kSupportedLanguagesFile, folder);
    }
    // With no file, 1033 answers True and 2055 answers False.
    if (text.empty())
        return std::find(kDefaultSupportedLanguageIds.begin(), kDefaultSupportedLanguageIds.end(), languageId) !=
               kDefaultSupportedLanguageIds.end();
    const std::optional<std::vector<long>> listed = ListedLanguageIds(text);
    // A file that does not load answers False for every identifier, unlike a missing file, which
    // falls back to the defaults.
    return listed && std::any_of(listed->begin(), listed->end(),
                                 [languageId](long listedId) { return listedId != 0 && listedId == languageId; });
}

void clsFDT12BusinessObject::WriteFdtUserVariables()
{
    // pending is set by RunConfig, so the seven variables are written once after each accepted
    // Config and not again until the next one.
    if (!m_UserInformation.pending)
        return;
    const SFdtUserInformation& user = m_UserInformation;
    WriteDdVariable(u"__KVX__FDTUserLevel", plat::CVariant(static_cast<INT>(user.level)));
    WriteDdVariable(u"__KVX__FDTUserName", plat::CVariant(user.name));
    WriteDdVariable(u"__KVX__FDTAdministrator", plat::CVariant(user.administrator));
    WriteDdVariable(u"__KVX__FDTOEMService", plat::CVariant(user.oemService));
    WriteDdVariable(u"__KVX__FDTLoginLocation", plat::CVariant(user.loginLocation));
    WriteDdVariable(u"__KVX__FDTProjectName", plat::CVariant(user.projectName));
    WriteDdVariable(u"__KVX__FDTSessionDescription", plat::CVariant(user.sessionDescription));
    // Cleared only after all seven writes. If one of them throws, the flag stays set and the next
    // call writes them all again.
    m_UserInformation.pending = false;
}

void clsFDT12BusinessObject::RaiseFunctionChanged()
{
    // With no container, or a container without IDtmEvents, no event is raised and nothing fails.
    const plat::CComPtr<IDtmEvents> events = m_Container ? m_Container.As<IDtmEvents>() : nullptr;
    if (events)
        events->OnFunctionChanged(plat::CBstr(m_SystemTag).Get());
}

// ---- IDtm ----------------------------------------------------------------------------

HRESULT clsFDT12BusinessObject::Environment(BSTR systemTag, IFdtContainer* container, VARIANT_BOOL* result)
{
    if (!result)
        return E_POINTER;
    *result = VARIANT_FALSE;
    return HostEntryPoint(
        [&] { return plat::AnswerBool(result, RunEnvironment(std::u16string(plat::BstrView(systemTag)), container)); });
}

bool clsFDT12BusinessObject::RunEnvironment(std::u16string systemTag, IFdtContainer* container)
{
    // A new DTM moves from NewCreated to NewEnabled and still needs InitNew. An existing one moves
    // from ExistingCreated straight to Running. Any other state is refused with nothing changed.
    if (m_FdtDtmState == i_enFDTNewCreated)
        SetFdtDtmState(i_enFDTNewEnabled);
    else if (m_FdtDtmState == i_enFDTExistingCreated)
        SetFdtDtmState(i_enFDTRunning);
    else
        return false;
    m_SystemTag = std::move(systemTag);
    m_Container = container;
    plat::CBstr schemaPath;
    // A null container is passed to CheckCall as E_POINTER, the same way a failing
    // GetXmlSchemaPath would be.
    CheckCall(container ? container->GetXmlSchemaPath(schemaPath.Out()) : E_POINTER,
          u"The frame does not name its FDT schema folder.");
    // Kept in m_SchemaPath because RunInitNew and RunConfig hand it to clsXml when the plain
    // reader refuses their documents.
    m_SchemaPath = schemaPath.Text();
    SetHostSchemaPath(m_SchemaPath);
    RegisterFdtSchemas(m_SchemaPath);
    // The job engine learns of this object in every case. It is connected to the frame's events
    // only when a core context already exists.
    m_JobEngine->SetBusinessObject(this);
    if (m_Context) {
        const plat::CComPtr<IDtmEvents> frameEvents = m_Container.As<IDtmEvents>();
        m_JobEngine->Connect(m_SystemTag, static_cast<IFdtModelProvider*>(this), m_Context.Get(), frameEvents.Get());
    }
    std::vector<std::u16string> deviceTypes;
    // Device support counts as installed when the machine key has at least one subkey. Otherwise
    // the frame gets the error message and the call answers False, keeping the state step taken
    // above.
    if (plat::CRegistry::Machine().EnumSubKeys(kDtmKeyPath, deviceTypes) == plat::ERegistryResult::Ok &&
        !deviceTypes.empty())
        return true;
    if (const plat::CComPtr<IDtmEvents> events = m_Container.As<IDtmEvents>())
        events->OnErrorMessage(plat::CBstr(m_SystemTag).Get(), plat::CBstr(kNoDeviceSupport).Get());
    return false;
}

HRESULT clsFDT12BusinessObject::InitNew(BSTR deviceType, VARIANT_BOOL* result)
{
    if (!result)
        return E_POINTER;
    *result = VARIANT_FALSE;
    return HostEntryPoint([&] { return plat::AnswerBool(result, RunInitNew(plat::BstrView(deviceType))); });
}

bool clsFDT12BusinessObject::RunInitNew(std::u16string_view deviceTypeDocument)
{
    // Accepted only from NewEnabled, which only Environment sets, and only for a new DTM.
    if (m_FdtDtmState != i_enFDTNewEnabled)
        return false;
    // The state moves to Running before the document is read. A failure inside the try then
    // answers False, and the state stays Running.
    SetFdtDtmState(i_enFDTRunning);
    try {
        m_DeviceType = DeviceTypeOf(deviceTypeDocument, m_SchemaPath);
        GetContext();
        m_UseConnectionMenu = ReadUseConnectionMenu();
    } catch (const std::exception&) {
        return false;
    }
    // The frame hears of the change only after the device type, the context and the menu setting
    // were all obtained.
    RaiseFunctionChanged();
    return true;
}

HRESULT clsFDT12BusinessObject::Config(BSTR userInformation, VARIANT_BOOL* result)
{
    if (!result)
        return E_POINTER;
    *result = VARIANT_FALSE;
    return HostEntryPoint([&] { return plat::AnswerBool(result, RunConfig(plat::BstrView(userInformation))); });
}

bool clsFDT12BusinessObject::RunConfig(std::u16string_view userInformation)
{
    // Accepted only from Running. The state moves to Configured at once, and the failure paths
    // below step it back.
    if (m_FdtDtmState != i_enFDTRunning)
        return false;
    SetFdtDtmState(i_enFDTConfigured);
    // Marks the values for WriteFdtUserVariables. It is set before the document is read.
    m_UserInformation.pending = true;
    plat::CPlainXmlDocument plain;
    std::optional<clsXml> parsed;
    // clsXml is used only when the plain reader refuses the document. A load failure there
    // restores Running and rethrows, so the frame gets the error.
    if (!ReadPlain(plain, userInformation)) {
        parsed.emplace();
        parsed->putSchemaPath(m_SchemaPath);
        try {
            parsed->putXmlStream(userInformation);
        } catch (...) {
            // A document that does not load configures nothing.
            SetFdtDtmState(i_enFDTRunning);
            throw;
        }
    }
    // The level is reset before the attributes are looked up, so a document without user
    // information does not keep an earlier level.
    m_UserInformation.level = 0;
    const UserAttributes attributes = parsed ? UserAttributesOf(*parsed) : UserAttributesOf(plain);
    // Without an FDTUserInformation element, or when the clsXml search fails, the call answers
    // False and returns to Running.
    if (!attributes) {
        SetFdtDtmState(i_enFDTRunning);
        return false;
    }
    SFdtUserInformation& user = m_UserInformation;
    user.level = UserLevelOf(attributes(u"userLevel"));
    user.projectName = RequiredAttribute(attributes, u"projectName");
    user.name = RequiredAttribute(attributes, u"userName");
    // These defaults are reset so attributes missing from this document do not keep earlier
    // values. For example, administrator="yes" leaves false, because BooleanOf gives none for it.
    user.administrator = false;
    user.oemService = false;
    user.loginLocation.clear();
    user.sessionDescription.clear();
    if (const auto text = attributes(u"administrator"))
        user.administrator = BooleanOf(*text).value_or(user.administrator);
    if (const auto text = attributes(u"oemService"))
        user.oemService = BooleanOf(*text).value_or(user.oemService);
    if (auto text = attributes(u"loginLocation"))
        user.loginLocation = std::move(*text);
    if (auto text = attributes(u"sessionDescription"))
        user.sessionDescription = std::move(*text);
    RaiseFunctionChanged();
    return true;
}

HRESULT clsFDT12BusinessObject::SetLanguage(LONG languageId, VARIANT_BOOL* result)
{
    if (!result)
        return E_POINTER;
    *result = VARIANT_FALSE;
    return HostEntryPoint([&] { return plat::AnswerBool(result, RunSetLanguage(languageId)); });
}

bool clsFDT12BusinessObject::RunSetLanguage(LONG languageId)
{
    // Refused outside Running, Configured and CommunicationSet.
    if (!StateIsOneOf(m_FdtDtmState, {i_enFDTRunning, i_enFDTConfigured, i_enFDTCommunicationSet}))
        return false;
    bool supported = true;
    // When a device library is named, GetContext runs first so the core can receive the language.
    if (!m_DeviceLibraryName.empty())
        GetContext();
    // With no core the call answers True without storing the identifier, so m_Language keeps its
    // earlier value.
    if (!m_Context)
        return true;
    m_Language = languageId;
    std::u16string code = u"en";
    // With the default list: 1031 gives "de" and True. 2055 is unsupported and gives "en",
    // kDefaultLanguage and False. If the file lists 1050, it maps to "en" without being English,
    // so the answer is also False.
    if (IsLanguageSupported(languageId)) {
        code = LcidToLanguageCode(languageId);
        // An identifier the table does not know maps to "en" without being English.
        if (code == u"en" && !IsEnglishLcid(languageId)) {
            m_Language = kDefaultLanguage;
            supported = false;
        }
    } else {
        m_Language = kDefaultLanguage;
        supported = false;
    }
    // The code reaches the resources and the core even when unsupported, so both fall back to
    // "en". False tells the frame that the requested language was not taken.
    modStdResources_SetLanguageID(code);
    CheckCall(m_Context->put_LanguageIdentifier(plat::CBstr(code).Get()), u"The core does not take the language.");
    RaiseFunctionChanged();
    return supported;
}

HRESULT clsFDT12BusinessObject::PrivateDialogEnabled(VARIANT_BOOL enabled, VARIANT_BOOL* result)
{
    if (!result)
        return E_POINTER;
    *result = VARIANT_FALSE;
    return HostEntryPoint([&] {
        // In any other state the call returns S_OK with the answer False and leaves the flag
        // unchanged.
        if (!StateIsOneOf(m_FdtDtmState, {i_enFDTConfigured, i_enFDTGoingOffline, i_enFDTOnline, i_enFDTGoingOnline,
                                          i_enFDTCommunicationSet}))
            return S_OK;
        m_PrivateDialogsEnabled = enabled != VARIANT_FALSE;
        // The flag is always stored. It reaches the core as 1 or 0 only when a context exists.
        if (m_Context)
            WriteDdVariable(kPrivateDialogEnabledName, plat::CVariant(static_cast<SHORT>(m_PrivateDialogsEnabled ? 1 : 0)));
        return plat::AnswerBool(result, true);
    });
}

HRESULT clsFDT12BusinessObject::SetCommunication(IFdtCommunication* communication, VARIANT_BOOL* result)
{
    if (!result)
        return E_POINTER;
    *result = VARIANT_FALSE;
    return HostEntryPoint([&] { return plat::AnswerBool(result, RunSetCommunication(communication)); });
}

bool clsFDT12BusinessObject::RunSetCommunication(IFdtCommunication* communication)
{
    // A null channel or any state other than Configured is refused with nothing changed.
    if (!communication || m_FdtDtmState != i_enFDTConfigured)
        return false;
    // The state and the online state change before the try. A failure inside it answers False and
    // leaves CommunicationSet in place.
    SetFdtDtmState(i_enFDTCommunicationSet);
    SetDtmOnlineState(DTMOnlineStateNoConnection);
    std::int16_t busAddress = 0;
    try {
        // Stored before HandChannelToWrapper, which hands this pointer on to the wrapper.
        m_ParentComm = communication;
        GetContext();
        HandChannelToWrapper();
        m_CommunicationSet = true;
        busAddress = ReadBusAddress();
    } catch (const std::exception&) {
        return false;
    }
    // Outside the try: exceptions from here on leave through HostEntryPoint instead of answering
    // False.
    SyncAddressDescription(busAddress);
    const plat::CComPtr<IDDStatus> online = WrapperRead(m_Context.Get(), &IDDContext::get_Status, i_ddmaTOnline);
    CheckCall(online->SetVariableAvailable(nullptr, VARIANT_FALSE), u"The online values cannot be marked unavailable.");
    RaiseFunctionChanged();
    return true;
}

// Only the communicating mode gets the channel: a monitoring instance
// (mode 4) never goes online.
void clsFDT12BusinessObject::HandChannelToWrapper()
{
    // Nothing is handed when there is no wrapper or the mode differs from
    // kDefaultCommunicationMode.
    if (!m_CommWrapper || m_CommunicationMode != kDefaultCommunicationMode)
        return;
    // The connection is unblocked first, then the wrapper gets the channel and the container.
    m_CommWrapper->SetConnectionBlocked(false);
    CheckCall(m_CommWrapper->putref_FDTCommunication(m_ParentComm.Get()), u"The wrapper does not take the channel.");
    CheckCall(m_CommWrapper->putref_FDTContainer(m_Container.Get()), u"The wrapper does not take the container.");
}

std::int16_t clsFDT12BusinessObject::ReadBusAddress()
{
    // Follows the chain from the offline status to the definition for the bus address name, then
    // to that variable in the offline processing model, and finally to its integer value.
    const plat::CComPtr<IDDStatus> offline = WrapperRead(m_Context.Get(), &IDDContext::get_Status, i_ddmaTOffline);
    const plat::CComPtr<ICDDDefinition> definition =
        WrapperRead(offline.Get(), &IDDStatus::get_Definition, plat::CBstr(kBusAddressName).Get());
    const plat::CComPtr<IDDProcessingModel> model = WrapperRead(m_Context.Get(), &IDDContext::get_ProcessingModel);
    const plat::CComPtr<ICDDVariable> variable =
        WrapperRead(model.Get(), &IDDProcessingModel::get_Variable, i_ddmaTOffline, definition.Get());
    const plat::CComPtr<ICDDCommonVariant> value = WrapperRead(variable.Get(), &ICDDVariable::get_Value);
    // Narrowed to 16 bits, so a value outside that range keeps only its low 16 bits.
    return static_cast<std::int16_t>(WrapperRead(value.Get(), &ICDDCommonVariant::get_Int));
}

void clsFDT12BusinessObject::SyncAddressDescription(std::int16_t busAddress)
{
    // A failed read gives null here. Without a communication object or an address description, the
    // entry update is skipped.
    const plat::CComPtr<IDDCommunication> communication =
        TryWrapperRead(m_Context.Get(), &IDDContext::get_Communication).value_or(nullptr);
    const plat::CComPtr<ICDDNamedVariantSet> description =
        communication ? TryWrapperRead(communication.Get(), &IDDCommunication::get_AddressDescription).value_or(nullptr)
                      : nullptr;
    const plat::CBstr entryName(kBusAddressEntry);
    // The entry is rewritten only when it exists and differs. For example, a stored 5 with bus
    // address 7 is set to 7 as a SHORT, while a stored 7 is left alone.
    if (description && WrapperRead(description.Get(), &ICDDNamedVariantSet::IsInSet, entryName.Get()) != VARIANT_FALSE) {
        const plat::CComPtr<ICDDNamedVariant> entry =
            WrapperRead(description.Get(), &ICDDNamedVariantSet::get_Item, entryName.Get());
        const plat::CComPtr<ICDDCommonVariant> value = WrapperRead(entry.Get(), &ICDDNamedVariant::get_Value);
        if (WrapperRead(value.Get(), &ICDDCommonVariant::get_Long) != busAddress)
            CheckCall(value->put_ValueAsVariant(plat::CVariant(static_cast<SHORT>(busAddress))),
                  u"The address description does not take the bus address.");
    }
    // The description is put back whenever the communication object exists, even when it is null.
    if (communication)
        CheckCall(communication->put_AddressDescription(description.Get()),
              u"The core does not take the address description.");
}

HRESULT clsFDT12BusinessObject::ReleaseCommunication(VARIANT_BOOL* result)
{
    if (!result)
        return E_POINTER;
    *result = VARIANT_FALSE;
    return HostEntryPoint([&] { return plat::AnswerBool(result, RunReleaseCommunication()); });
}

bool clsFDT12BusinessObject::RunReleaseCommunication()
{
    // A missing wrapper throws instead of answering False.
    if (!m_CommWrapper)
        throw EHostError(E_POINTER, kErrorSource, u"The DTM has no communication wrapper.");
    // Accepted from CommunicationSet, or from any state while the wrapper is recovering its
    // connection.
    if (m_FdtDtmState != i_enFDTCommunicationSet && !m_CommWrapper->get_InRecoverConnection())
        return false;
    SetFdtDtmState(i_enFDTConfigured);
    // The channel is dropped in this object and in the wrapper before the frame is told.
    m_ParentComm.Reset();
    CheckCall(m_CommWrapper->putref_FDTCommunication(nullptr), u"The wrapper does not let the channel go.");
    const plat::CComPtr<IDtmEvents> events = m_Container ? m_Container.As<IDtmEvents>() : nullptr;
    // Unlike RaiseFunctionChanged, a container without IDtmEvents is an error here and goes to
    // CheckCall as E_NOINTERFACE.
    CheckCall(events ? events->OnFunctionChanged(plat::CBstr(m_SystemTag).Get()) : E_NOINTERFACE,
          u"The frame does not take the function change.");
    // Cleared only after the frame has taken the notification.
    m_CommunicationSet = false;
    return true;
}

HRESULT clsFDT12BusinessObject::PrepareToReleaseCommunication(VARIANT_BOOL* result)
{
    if (!result)
        return E_POINTER;
    *result = VARIANT_FALSE;
    return HostEntryPoint([&] {
        // Other states return S_OK with the answer False and start no job.
        if (!StateIsOneOf(m_FdtDtmState,
                          {i_enFDTGoingOffline, i_enFDTOnline, i_enFDTGoingOnline, i_enFDTCommunicationSet}))
            return S_OK;
        // The SDK manager, when there is a context and it can be read, hears of the disconnection
        // before the job starts.
        const plat::CComPtr<ISDK2StdCode> manager =
            m_Context ? TryWrapperRead(m_Context.Get(), &IDDContext::get_SDKManager).value_or(nullptr) : nullptr;
        if (manager)
            CheckCall(manager->Disconnecting(), u"The SDK manager does not take the disconnection.");
        // True means only that the job was started; the release itself happens in that job.
        m_JobEngine->StartJob(kReleaseCommunicationInvokeId, JobKindPrepareToReleaseCommunication);
        return plat::AnswerBool(result, true);
    });
}

HRESULT clsFDT12BusinessObject::PrepareToDelete(VARIANT_BOOL* result)
{
    if (!result)
        return E_POINTER;
    *result = VARIANT_FALSE;
    return HostEntryPoint([&] {
        // Refused while a modal function, a running online action or an open panel remains.
        if (GetActiveModalFunctionId() != 0 || !m_RunningOnlineActions.Empty() || !m_OpenPanels.Empty())
            return S_OK;
        // Only a configured DTM can be destroyed; the answer is True once it moves to Destroyed.
        if (m_FdtDtmState != i_enFDTConfigured)
            return S_OK;
        SetFdtDtmState(i_enFDTDestroyed);
        return plat::AnswerBool(result, true);
    });
}

// The container and the wrapper stay: the panels the Release job closes
// still lock and unlock the data set through them. The job's last step
// drops the frame's objects; the wrapper goes with this object.
HRESULT clsFDT12BusinessObject::PrepareToRelease(VARIANT_BOOL* result)
{
    if (!result)
        return E_POINTER;
    *result = VARIANT_FALSE;
    return HostEntryPoint([&] {
        if (!StateIsOneOf(m_FdtDtmState, {i_enFDTNewEnabled, i_enFDTConfigured, i_enFDTDestroyed}))
            return S_OK;
        // The job runs only with a bound engine and a core context. Otherwise ReleaseWithoutJob
        // does its end at once.
        if (m_JobEngine->IsBound() && m_Context)
            m_JobEngine->StartJob(kReleaseInvokeId, JobKindRelease);
        else
            ReleaseWithoutJob();
        return plat::AnswerBool(result, true);
    });
}

// No job can run without a bound engine and a core: the Release job's end
// is done at once, and the frame hears of it from the loop, after the call
// has returned, as it would from the job.
void clsFDT12BusinessObject::ReleaseWithoutJob()
{
    // Zombie is set first, before the frame's references are dropped.
    SetFdtDtmState(i_enFDTZombie);
    // Taken before ReleaseFrameReferences, so the event can still reach the frame once those
    // references are gone.
    const plat::CComPtr<IDtmEvents> events = m_Container ? m_Container.As<IDtmEvents>() : nullptr;
    ReleaseFrameReferences();
    if (!events)
        return;
    // The posted function holds its own copies of the pointer and the tag. It runs only after this
    // call has returned to the loop.
    plat::CEventLoop::Current().Post([events, tag = m_SystemTag] { events->OnPreparedToRelease(plat::CBstr(tag).Get()); });
}
