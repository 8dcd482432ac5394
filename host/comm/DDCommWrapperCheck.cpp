// CDDCommWrapper's device check: after a connect response the wrapper reads
// the device-management directory when the description needs it, compares
// the device's identification with what the description expects, lets the
// description veto the device, and ends the connection attempt at Connected
// or WrongDevice (NoDevice when the directory cannot be read).
#include "host/comm/DDCommWrapper.h"

#include "host/documents/HostError.h"
#include "host/documents/StdResources.h"
#include "host/documents/StringUtil.h"
#include "host/documents/WrapperRead.h"
#include "platform/base/CodePage.h"
#include "platform/com/Bstr.h"
#include "platform/com/VbConvert.h"

#include <cstdio>
#include <string>

namespace {

// Variable in the offline store that SetOnlineMode writes: 0 when the device is accepted, 1 when
// it is rejected.
constexpr char16_t kOnlineModeName[] = u"__KVX__OnlineMode";
// Method that callValidateDevice executes online; when the description has no such definition, the
// device is accepted.
constexpr char16_t kValidateDeviceName[] = u"__KVX__ValidateDevice";
constexpr char16_t kDirectoryServiceTitle[] = u"Profibus Directory Service";
// Translated by modStdResources_TranslateText, then followed by the code in hexadecimal from
// HexText.
constexpr char16_t kCommunicationErrorText[] = u"Communication Error: 0x|de|Kommunikation Fehler: 0x";
// Named once because step 0 reads it and MatchesEnumeratedNumber compares against it; both must
// hold the same text.
constexpr char16_t kManufacturerIdName[] = u"__KVX__phys_device_man_id";

// One identification pair of the device check: the variable the
// description reads from the device, the one that says what it expects,
// and the numbered texts that tell of a mismatch.
struct SIdentificationStep {
    // Read with online access, so its value comes from the device.
    std::u16string_view readName;
    std::u16string_view expectedName;
    // Chooses CompareNumericIdentification when true and CompareTextIdentification when false.
    bool numeric;
    // Numbers passed to modStdResources_GetStdText for the mismatch dialog's title and message.
    std::uint32_t titleText;
    std::uint32_t messageText;
    // Replaced in both texts by the read variable's translated label when ShowMismatch has one.
    std::u16string_view token;
};

// The order matters. Steps are compared in array order and the first mismatch stops the loop.
// Index 0 gets its own label test in ShowMismatch. With kFirstAskedStep at 4, only the hardware
// and software revision steps let the user decide.
constexpr SIdentificationStep kIdentificationSteps[] = {
    {kManufacturerIdName, u"__KVX__device_man_id", true, 21600, 21601, u"MANUFACTURER_ID"},
    {u"__KVX__phys_device_id", u"__KVX__DD_device_id", false, 21602, 21603, u"DEVICE_ID"},
    {u"__KVX__phys_profile_rev", u"__KVX__profile_rev", true, 21610, 21611, u"PROFILE_REV"},
    {u"__KVX__phys_ident_number", u"__KVX__ident_number", true, 21604, 21605, u"DEVICE_IDENT_NUMBER"},
    {u"__KVX__phys_hardware_rev", u"__KVX__hardware_rev", false, 21608, 21609, u"HARDWARE_REVISION"},
    {u"__KVX__phys_software_rev", u"__KVX__software_rev", false, 21606, 21607, u"SOFTWARE_REVISION"},
};
// From this step on the user decides whether a mismatch ends the connection.
constexpr std::size_t kFirstAskedStep = 4;

// Trims spaces only; other blanks stay. Example: "  ab " gives first 2 and last 3, so the length
// is 2 and the result is "ab". An all-blank text gives "".
std::u16string Trimmed(std::u16string_view text)
{
    const auto first = text.find_first_not_of(u' ');
    if (first == std::u16string_view::npos)
        return {};
    return std::u16string(text.substr(first, text.find_last_not_of(u' ') - first + 1));
}

std::u16string DecimalText(std::int64_t value)
{
    // Signed decimal, for example -5 gives "-5"; used both for read values and for the listed
    // expected values.
    return plat::Utf8ToUtf16(std::to_string(value));
}

// Upper-case hexadecimal without leading zeros; negative codes as their
// 32-bit pattern.
std::u16string HexText(LONG value)
{
    // Sixteen characters hold the eight hex digits of a 32-bit pattern plus the terminator. For
    // example, 31 gives "1F" and -1 gives "FFFFFFFF".
    char digits[16];
    std::snprintf(digits, sizeof digits, "%X", static_cast<unsigned>(value));
    return plat::Utf8ToUtf16(digits);
}

// Returns null instead of throwing when the status cannot be read, is null, or has no such
// definition. Callers take null to mean that the description lacks the item.
plat::CComPtr<ICDDDefinition> DefinitionIn(IDDContext* context, i_enumDDAccessType access, std::u16string_view name)
{
    const auto status = TryWrapperRead(context, &IDDContext::get_Status, access);
    if (!status || !*status)
        return {};
    const plat::CBstr text(name);
    auto definition = TryWrapperRead(status->Get(), &IDDStatus::get_Definition, text.Get());
    return definition ? std::move(*definition) : plat::CComPtr<ICDDDefinition>();
}

// The type kind decides which comparison branch runs, for the read side as well as the expected
// side.
i_enumDDVariableType KindOf(ICDDVariable* variable)
{
    const plat::CComPtr<ICDDType> type = WrapperRead(variable, &ICDDVariable::get_TypeInfo);
    return WrapperRead(type.Get(), &ICDDType::get_Kind);
}

plat::CComPtr<ICDDCommonVariant> ValueOf(ICDDVariable* variable)
{
    return WrapperRead(variable, &ICDDVariable::get_Value);
}

std::u16string TrimmedTextOf(ICDDVariable* variable)
{
    const plat::CComPtr<ICDDCommonVariant> value = ValueOf(variable);
    // Trimming both sides lets a space-padded device string compare with the description's text.
    return Trimmed(WrapperRead(value.Get(), &ICDDCommonVariant::get_String).Text());
}

template <typename Visit>
void ForEachEnumerator(ICDDVariable* variable, Visit&& visit)
{
    const plat::CComPtr<ICDDType> type = WrapperRead(variable, &ICDDVariable::get_TypeInfo);
    const plat::CComPtr<ICDDEnumeratorSet> enumerators = WrapperRead(type.Get(), &ICDDType::get_EnumeratorSet);
    // Visits the enumerators in the set's order; that order is the order in which mismatching
    // values are listed in expectedText.
    ForEachWrapperElement<ICDDEnumerator>(enumerators.Get(), visit);
}

// Example: "" plus "3" gives "3"; then adding "7" gives "3, 7".
void AppendListed(std::u16string& list, std::u16string_view entry)
{
    if (!list.empty())
        list += u", ";
    list += entry;
}

} // namespace

// ---- The verdict ----------------------------------------------------------

void CDDCommWrapper::SetOnlineMode(bool accepted)
{
    // The flag is stored before any early return, so the verdict is kept even without a context or
    // an online-mode variable.
    DeviceAccepted = accepted;
    if (!KVXContext)
        return;
    const plat::CComPtr<ICDDDefinition> definition = DefinitionIn(KVXContext.Get(), i_ddmaTOffline, kOnlineModeName);
    if (!definition)
        return;
    const plat::CComPtr<IDDProcessingModel> model = WrapperRead(KVXContext.Get(), &IDDContext::get_ProcessingModel);
    const plat::CComPtr<ICDDVariable> variable =
        WrapperRead(model.Get(), &IDDProcessingModel::get_Variable, i_ddmaTOffline, definition.Get());
    // 0 for accepted, 1 for rejected, written as a SHORT variant.
    const plat::CVariant mode(static_cast<SHORT>(accepted ? 0 : 1));
    wrapper_read::Check(variable->put_ValueAsVariant(mode));
    const plat::CComPtr<IDDStatus> offline = WrapperRead(KVXContext.Get(), &IDDContext::get_Status, i_ddmaTOffline);
    VARIANT_BOOL written = VARIANT_FALSE;
    // Written through the offline status; the written flag is not examined.
    wrapper_read::Check(offline->WriteObject(variable.As<ICDDObject>().Get(), &written));
}

std::u16string CDDCommWrapper::CheckConnectionStateName(LONG state)
{
    switch (state) {
    case ccsInitial:
        return u"ccsInitial";
    case ccsNotActive:
        return u"ccsNotActive";
    case ccsConnecting:
        return u"ccsConnecting";
    case ccsCheckRequest:
        return u"ccsCheckRequest";
    case ccsCheckInProgress:
        return u"ccsCheckInProgress";
    case ccsChecked:
        return u"ccsChecked";
    case ccsWrongDevice:
        return u"ccsWrongDevice";
    case ccsNoDevice:
        return u"ccsNoDevice";
    // Any other value gives an empty name.
    default:
        return {};
    }
}

// ---- The check --------------------------------------------------------------

void CDDCommWrapper::DoCheckConnection()
{
    // Once the state has left ccsCheckRequest, later calls from the directory's responses return
    // here without doing anything.
    if (m_checkConnectionState != ccsCheckRequest)
        return;
    // Holds a reference so the object outlives the dialogs and state changes made during the
    // check.
    const plat::CComPtr<CDDCommWrapper> keep(this);
    // A local copy keeps the directory alive for this call even if m_DevManBlock is replaced
    // meanwhile.
    const std::shared_ptr<PBDeviceManagement> directory = m_DevManBlock;
    // The identification is compared only when the move to ccsCheckInProgress succeeds. The lambda
    // still reports finished, so the verdict below runs in either case.
    const auto compareIdentification = [this] {
        if (SetCheckConnectionState(ccsCheckInProgress))
            CheckConnectedDeviceType();
        return true;
    };
    bool finished = false;
    if (directory) {
        switch (directory->State()) {
        case PBDeviceManagement::kInit:
            // When the directory is needed, Start sends its reads. A true result means the check
            // waits for their responses, which call DoCheckConnection again.
            if (directory->ISrequired(KVXContext.Get())) {
                if (directory->Start(CommandsInProgress, m_FDTCommunication.Get(), CommunicationReference,
                                     KVXContext.Get()))
                    return;
                // A directory that cannot start rejects the device. finished stays false, so no
                // verdict is given here unless emulator mode finishes the check.
                SetOnlineMode(false);
                break;
            }
            // No directory is needed, so the directory is marked done and the identification is
            // compared at once.
            directory->InitDone();
            finished = compareIdentification();
            break;
        case PBDeviceManagement::kRunning:
            finished = compareIdentification();
            break;
        case PBDeviceManagement::kError:
            // NoDevice is reported and finished is set, so the verdict below still runs after it.
            ChangeOnlineState(DTMOnlineStateNoDevice);
            finished = true;
            break;
        default:
            break;
        }
    }
    // Emulator mode 1 skips the comparison and walks the state through ccsCheckInProgress to
    // ccsChecked, whether or not there is a directory.
    if (m_EmulatorMode == 1) {
        SetCheckConnectionState(ccsCheckInProgress);
        SetCheckConnectionState(ccsChecked);
        finished = true;
    }
    if (!finished)
        return;
    // The verdict rests on the accepted flag as left by the SetOnlineMode calls made during the
    // check.
    if (IsDeviceAccepted())
        goOnlineAfterSuccessfulCheck();
    else
        ChangeOnlineState(DTMOnlineStateWrongDevice);
}

// The first pair that does not match is shown and ends the comparison;
// the description's own validation runs in every case.
bool CDDCommWrapper::CheckConnectedDeviceType()
{
    bool mismatch = false;
    for (std::size_t step = 0; step < std::size(kIdentificationSteps) && !mismatch; ++step) {
        const SIdentificationStep& pair = kIdentificationSteps[step];
        std::u16string readText;
        std::u16string expectedText;
        std::u16string label;
        const std::u16string readName(pair.readName);
        const std::u16string expectedName(pair.expectedName);
        const bool matched =
            pair.numeric ? CompareNumericIdentification(readName, expectedName, readText, expectedText, label)
                         : CompareTextIdentification(readName, expectedName, readText, expectedText, label);
        // A pair that the description lacks counts as matched, because both Compare methods return
        // true for it.
        if (!matched) {
            mismatch = true;
            ShowMismatch(step, readText, expectedText, label);
        }
    }
    // Only a run without any mismatch sets acceptance here. After a mismatch that the user let
    // pass, the flag stays as it was.
    if (!mismatch)
        SetOnlineMode(true);
    // A rejection by the description forces a disconnect and blocks the connection, overriding any
    // acceptance from the comparison.
    if (!callValidateDevice()) {
        ForceDisconnect = true;
        SetOnlineMode(false);
        ConnectionBlocked = true;
    }
    return IsDeviceAccepted();
}

void CDDCommWrapper::ShowMismatch(std::size_t step, const std::u16string& readText, const std::u16string& expectedText,
                                  const std::u16string& label)
{
    const SIdentificationStep& pair = kIdentificationSteps[step];
    std::u16string title = modStdResources_GetStdText(pair.titleText);
    std::u16string message = modStdResources_GetStdText(pair.messageText);
    // For the manufacturer id step, a label of blanks counts as no label. Any other step needs
    // only a non-empty label. Without a label the token text stays in both texts.
    const bool named = step == 0 ? !Trimmed(label).empty() : !label.empty();
    if (named) {
        title = STRING_UTIL_ReplaceAll(title, pair.token, label);
        message = STRING_UTIL_ReplaceAll(message, pair.token, label);
    }
    // The expected and read texts are filled into the message only, not into the title.
    message = STRING_UTIL_ReplaceAll(message, u"{EXPECTED}", expectedText);
    message = STRING_UTIL_ReplaceAll(message, u"{READED}", readText);
    // Steps 0 to 3 show a critical message; steps 4 and 5 show an exclamation and let the user
    // choose.
    const bool asked = step >= kFirstAskedStep;
    const plat::CComPtr<IDDGUI> gui = WrapperRead(KVXContext.Get(), &IDDContext::get_DDDTMGUI);
    // Starts at abort, so an asked step whose dialog leaves the answer untouched rejects the
    // device.
    i_enumDDBuiltinResponses answer = i_BI_ABORT;
    wrapper_read::Check(gui->ShowUserMessage(asked ? i_ddmIExclamation : i_ddmICritical, plat::CBstr(title).Get(),
                                             plat::CBstr(message).Get(), nullptr, plat::CBstr(u"").Get(), -1,
                                             &answer));
    // Critical steps always reject. An asked step rejects only on abort, and any other answer
    // leaves the flag unchanged.
    if (!asked || answer == i_BI_ABORT)
        SetOnlineMode(false);
}

namespace {

struct SIdentificationPair {
    plat::CComPtr<ICDDVariable> read;
    plat::CComPtr<ICDDVariable> expected;
};

// Both variables read online, the texts of the comparison emptied;
// nothing when the description lacks either.
std::optional<SIdentificationPair> ReadIdentificationPair(IDDContext* context, const std::u16string& readName,
                                                          const std::u16string& expectedName,
                                                          std::u16string& readText, std::u16string& expectedText,
                                                          std::u16string& label)
{
    // Cleared first, so a pair that turns out to be missing leaves empty texts for the caller.
    readText.clear();
    expectedText.clear();
    label.clear();
    const plat::CComPtr<ICDDDefinition> read = DefinitionIn(context, i_ddmaTOffline, readName);
    const plat::CComPtr<ICDDDefinition> expected = DefinitionIn(context, i_ddmaTOffline, expectedName);
    if (!read || !expected)
        return std::nullopt;
    const plat::CComPtr<IDDProcessingModel> model = WrapperRead(context, &IDDContext::get_ProcessingModel);
    SIdentificationPair pair;
    wrapper_read::Check(model->ReadVariable(i_ddmaTOnline, read.Get(), pair.read.Out()));
    wrapper_read::Check(model->ReadVariable(i_ddmaTOnline, expected.Get(), pair.expected.Out()));
    // Both definitions exist but a variable reads as null; this throws instead of counting as a
    // match.
    if (!pair.read || !pair.expected)
        throw EHostError(E_FAIL, CDDCommWrapper::kErrorSource, u"An identification variable cannot be read");
    // The read variable's label, translated, replaces the step's token in ShowMismatch.
    label = modStdResources_TranslateText(WrapperRead(pair.read.Get(), &ICDDVariable::get_Label).Text());
    return pair;
}

} // namespace

bool CDDCommWrapper::CompareNumericIdentification(const std::u16string& readName, const std::u16string& expectedName,
                                                  std::u16string& readText, std::u16string& expectedText,
                                                  std::u16string& label)
{
    const std::optional<SIdentificationPair> pair =
        ReadIdentificationPair(KVXContext.Get(), readName, expectedName, readText, expectedText, label);
    if (!pair)
        return true;
    // A read value that is not an integer is a mismatch and leaves readText empty.
    if (KindOf(pair->read.Get()) != i_ddvTInt)
        return false;
    const LONG read = WrapperRead(ValueOf(pair->read.Get()).Get(), &ICDDCommonVariant::get_Long);
    readText = DecimalText(read);
    switch (KindOf(pair->expected.Get())) {
    case i_ddvTInt:
    case i_ddvTUnsigned: {
        // Unsigned expected values are also read with get_Long and compared as LONG.
        const LONG expected = WrapperRead(ValueOf(pair->expected.Get()).Get(), &ICDDCommonVariant::get_Long);
        expectedText = DecimalText(expected);
        return read == expected;
    }
    case i_ddvTEnumerator: {
        std::vector<LONG> values;
        ForEachEnumerator(pair->expected.Get(), [&values](ICDDEnumerator* enumerator) {
            values.push_back(WrapperRead(enumerator, &ICDDEnumerator::get_Value));
        });
        // The read value matches if it equals any enumerator value. Non-matching values are listed
        // as the expected text.
        return MatchesEnumeratedNumber(readName, read, values, expectedText);
    }
    default:
        // An expected variable of any other kind is a mismatch, shown with an empty expected text.
        return false;
    }
}

bool CDDCommWrapper::CompareTextIdentification(const std::u16string& readName, const std::u16string& expectedName,
                                               std::u16string& readText, std::u16string& expectedText,
                                               std::u16string& label)
{
    const std::optional<SIdentificationPair> pair =
        ReadIdentificationPair(KVXContext.Get(), readName, expectedName, readText, expectedText, label);
    if (!pair)
        return true;
    // Only the expected variable's kind chooses the branch; the read variable's kind is not
    // checked.
    switch (KindOf(pair->expected.Get())) {
    case i_ddvTEnumerator: {
        readText = TrimmedTextOf(pair->read.Get());
        std::vector<std::u16string> descriptions;
        ForEachEnumerator(pair->expected.Get(), [&descriptions](ICDDEnumerator* enumerator) {
            descriptions.push_back(Trimmed(WrapperRead(enumerator, &ICDDEnumerator::get_Description).Text()));
        });
        return MatchesEnumeratedText(readText, descriptions, expectedText);
    }
    case i_ddvTASCII:
        readText = TrimmedTextOf(pair->read.Get());
        expectedText = TrimmedTextOf(pair->expected.Get());
        // The expected text is passed as the pattern, so whatever plat::VbLike treats as a pattern
        // in the description applies.
        return TextMatches(readText, expectedText);
    default:
        return false;
    }
}

bool CDDCommWrapper::TextMatches(std::u16string_view read, std::u16string_view pattern)
{
    // A result that VbLike does not give counts as no match.
    return plat::VbLike(read, pattern).value_or(false);
}

// The descriptions after the first that matches are not listed.
bool CDDCommWrapper::MatchesEnumeratedText(std::u16string_view read, const std::vector<std::u16string>& descriptions,
                                           std::u16string& expectedText)
{
    // Example: for descriptions "A", "B", "C" and read "B", "A" is listed and true is returned.
    // For read "D", the list is "A, B, C" and false is returned.
    for (const std::u16string& description : descriptions) {
        if (TextMatches(read, description))
            return true;
        AppendListed(expectedText, description);
    }
    return false;
}

bool CDDCommWrapper::MatchesEnumeratedNumber(std::u16string_view readName, LONG read, const std::vector<LONG>& values,
                                             std::u16string& expectedText)
{
    // A manufacturer id is never taken from an enumeration.
    if (readName == kManufacturerIdName)
        return false;
    // Example: for values 3 and 7 and read 9, expectedText becomes "3, 7" and false is returned.
    for (const LONG value : values) {
        if (value == read)
            return true;
        AppendListed(expectedText, DecimalText(value));
    }
    return false;
}

// The description's validation method rejects the device by moving the
// online state away from CheckConnection; the state is put back, and the
// rejection answered.
bool CDDCommWrapper::callValidateDevice()
{
    const plat::CComPtr<ICDDDefinition> method = DefinitionIn(KVXContext.Get(), i_ddmaTOnline, kValidateDeviceName);
    // A description without the validation method accepts the device.
    if (!method)
        return true;
    const plat::CComPtr<IDDProcessingModel> model = WrapperRead(KVXContext.Get(), &IDDContext::get_ProcessingModel);
    WrapperRead(model.Get(), &IDDProcessingModel::get_Method, i_ddmaTOnline, method.Get());
    i_enumDDBuiltinResponses result = i_BI_SUCCESS;
    // The method's own result is not examined; the verdict comes from the online state variable.
    wrapper_read::Check(model->ExecuteMethod(i_ddmaTOnline, method.Get(), nullptr, VARIANT_FALSE, &result));
    const plat::CComPtr<ICDDDefinition> state = DefinitionIn(KVXContext.Get(), i_ddmaTOnline, kOnlineStateName);
    // Without an online state variable, the device is accepted.
    if (!state)
        return true;
    const plat::CComPtr<ICDDVariable> variable =
        WrapperRead(model.Get(), &IDDProcessingModel::get_Variable, i_ddmaTOnline, state.Get());
    if (WrapperRead(ValueOf(variable.Get()).Get(), &ICDDCommonVariant::get_Int) == DTMOnlineStateCheckConnection)
        return true;
    // The state is reset to CheckConnection before the rejection is returned.
    WriteOnlineStateVariable(i_ddmaTOnline, DTMOnlineStateCheckConnection);
    return false;
}

// Every value is read again from the accepted device.
void CDDCommWrapper::goOnlineAfterSuccessfulCheck()
{
    const plat::CComPtr<IDDStatus> online = WrapperRead(KVXContext.Get(), &IDDContext::get_Status, i_ddmaTOnline);
    // The nullptr argument applies the unavailable mark through the online status, for attributes
    // here and for variables on the next line.
    wrapper_read::Check(online->SetAttributesAvailable(nullptr, VARIANT_FALSE));
    wrapper_read::Check(online->SetVariableAvailable(nullptr, VARIANT_FALSE));
    // Connected is reported only when the move to ccsChecked succeeds.
    if (SetCheckConnectionState(ccsChecked))
        ChangeOnlineState(DTMOnlineStateConnected);
}

// ---- The directory ----------------------------------------------------------

void CDDCommWrapper::OnLoaded()
{
    // A loaded directory accepts the device for now; the identification check and the validation
    // can still reject it.
    SetOnlineMode(true);
}

// The directory goes into its error state; the next check turns the
// connection to NoDevice.
void CDDCommWrapper::OnLoadError(const std::u16string& message)
{
    // The device is rejected first, and then the directory's error state makes DoCheckConnection's
    // kError branch report NoDevice.
    SetOnlineMode(false);
    if (m_DevManBlock)
        m_DevManBlock->SetError();
    const auto gui = TryWrapperRead(KVXContext.Get(), &IDDContext::get_DDDTMGUI);
    // Without a GUI, the error is recorded but not shown.
    if (!gui || !*gui)
        return;
    // The answer is not used; the message only informs the user.
    i_enumDDBuiltinResponses answer = i_BI_SUCCESS;
    (*gui)->ShowUserMessage(i_ddmICritical, plat::CBstr(kDirectoryServiceTitle).Get(), plat::CBstr(message).Get(),
                            nullptr, plat::CBstr(u"").Get(), -1, &answer);
}

// A response to a read of the directory. Only the current directory's
// reads reach it; the response of an earlier connection's read is dropped.
void CDDCommWrapper::TreatDirectoryResponse(const std::u16string& invokeId, const std::u16string& response,
                                            CCommunicationObject& record)
{
    // A response for a directory that is no longer current closes its record and changes no state.
    if (!m_DevManBlock || record.ComParent != m_DevManBlock.get()) {
        record.Finished = true;
        CommandsInProgressRemove(invokeId);
        return;
    }
    // An empty response takes the same path as an unanswered read.
    if (response.empty()) {
        FailDirectoryRead(record);
        return;
    }
    // The record is closed whatever the outcome. DoCheckConnection then proceeds only if the state
    // is still ccsCheckRequest.
    const bool treated = PostExecuteDevManBlock(invokeId, response, record);
    record.Finished = true;
    CommandsInProgressRemove(invokeId);
    if (treated)
        DoCheckConnection();
    else
        ChangeOnlineState(DTMOnlineStateNoDevice);
}

bool CDDCommWrapper::PostExecuteDevManBlock(const std::u16string& invokeId, const std::u16string& response,
                                            CCommunicationObject& record)
{
    const std::shared_ptr<PBDeviceManagement> directory = m_DevManBlock;
    CDpv1Documents::SReadAnswer answer;
    try {
        answer = CDpv1Documents::ReadAnswer(response);
    } catch (const EHostError&) {
        // A response that does not read is no directory.
        OnLoadError(PBDeviceManagement::DirectoryMessage());
        return false;
    }
    // A communication error takes precedence; the read's error code is looked at only when the
    // communication error code is 0.
    LONG code = CDpv1Documents::ErrorCode(answer.communicationError);
    if (code == 0)
        code = CDpv1Documents::ErrorCode(answer.errorCode);
    if (code != 0) {
        // Example: a code of 31 ends the message with "1F".
        OnLoadError(PBDeviceManagement::DirectoryMessage() + u"\r\n" +
                    modStdResources_TranslateText(kCommunicationErrorText) + HexText(code));
        return false;
    }
    // When the directory does not accept its reply, the caller reports NoDevice.
    if (!directory->reply(invokeId, response, record))
        return false;
    // A directory that has just become running starts the check here. If the check ended at
    // WrongDevice, false makes the caller report NoDevice.
    if (directory->State() == PBDeviceManagement::kRunning) {
        DoCheckConnection();
        if (GetOnlineState(i_ddmaTOnline) == DTMOnlineStateWrongDevice)
            return false;
    }
    return true;
}

// A directory read that ends unanswered (an empty response, or the
// time-out watch) leaves no directory: the check ends at NoDevice instead
// of waiting for ever.
void CDDCommWrapper::FailDirectoryRead(CCommunicationObject& record)
{
    // The record is closed and aborted first, even when it belongs to an earlier directory.
    record.Finished = true;
    record.Abort = true;
    CommandsInProgressRemove(record.InvokeID);
    if (!m_DevManBlock || record.ComParent != m_DevManBlock.get())
        return;
    // The error state plus the check that follows lead DoCheckConnection to report NoDevice
    // through its kError branch.
    m_DevManBlock->SetError();
    SetOnlineMode(false);
    DoCheckConnection();
}
