/*
 * Implements the builtin library as a recording double. Every member logs its name and inputs as
 * text through the CCallRecorder base and, where it returns something, answers from the script
 * under the same name. With nothing scripted, responses are i_BI_SUCCESS, plain integers 0, bool
 * results false except QueryDisconnect, doubles 0.0 and texts empty. Output parameters, buffers
 * and variant outputs are never written, so a test can steer results only through return values.
 * Overloads that share a name, such as Abort and CallMathFunction, share one script queue and
 * differ only in their recorded arguments.
 */
#include "testsupport/RecordingBuiltinLibrary.h"

#include "core/values/DDCommonVariant.h"
#include "core/model/VBCollection.h"

namespace {

// Renders a zero-terminated ID list. Null gives "null", {5, 7, 0} gives "{5,7}", and a list
// holding only 0 gives "{}". The terminating 0 is never printed, and commas carry no space, unlike
// the call text's separator.
std::string IdsArg(const std::int32_t* ids)
{
    if (!ids)
        return "null";
    std::string text = "{";
    for (const std::int32_t* id = ids; *id != 0; ++id)
        text += (id == ids ? "" : ",") + std::to_string(*id);
    return text + "}";
}

} // namespace

// Doubles are scripted as text and parsed with std::stod, since an Answer holds no double.
// Queue("Atof", std::string("2.5")) makes the next Atof return 2.5, and with nothing scripted the
// "0" fallback gives 0.0. Text that is not a number makes std::stod throw std::invalid_argument.
double CRecordingBuiltinLibrary::NextDouble(const std::string& name)
{
    return std::stod(NextText(name, "0"));
}

void CRecordingBuiltinLibrary::Initialize(i_enumDDAccessType access, ILibraryContext* context,
                                          const CDDDefinition& method, CDDObject* object)
{
    // The method is recorded by its name text, and context and object are also kept, in that
    // order, in the call's objects.
    Record("Initialize", {NumberArg(access), ObjectArg(context), TextArg(method.getName()), ObjectArg(object)},
                          {context, object});
}

bool CRecordingBuiltinLibrary::QueryDisconnect()
{
    Record("QueryDisconnect", {});
    return NextBool("QueryDisconnect", true);
}

void CRecordingBuiltinLibrary::Disconnect()
{
    Record("Disconnect", {});
}

void CRecordingBuiltinLibrary::putLocalVariables(std::unique_ptr<CVBCollection> localVariables)
{
    // The collection is owned by the parameter and destroyed when this member returns, so only its
    // address text is recorded and nothing is kept in objects.
    Record("putLocalVariables", {ObjectArg(localVariables.get())});
}

i_enumDDBuiltinResponses CRecordingBuiltinLibrary::getLastCommunicationResult()
{
    Record("getLastCommunicationResult", {});
    // Nothing here remembers putLastCommunicationResult, so the result comes only from the script.
    return static_cast<i_enumDDBuiltinResponses>(NextInt("getLastCommunicationResult", i_BI_SUCCESS));
}

void CRecordingBuiltinLibrary::putLastCommunicationResult(i_enumDDBuiltinResponses result)
{
    Record("putLastCommunicationResult", {NumberArg(result)});
}

bool CRecordingBuiltinLibrary::getAbortRequested()
{
    Record("getAbortRequested", {});
    // Abort and retry requests default to false, so a method under test runs on unless a test
    // queues true.
    return NextBool("getAbortRequested", false);
}

bool CRecordingBuiltinLibrary::getRetryRequested()
{
    Record("getRetryRequested", {});
    return NextBool("getRetryRequested", false);
}

CDDDefinitionList* CRecordingBuiltinLibrary::getAbortMethods()
{
    Record("getAbortMethods", {});
    // The returned list is a member that lives as long as the double and is not scripted.
    // AddAbortMethod, RemoveAbortMethod and RemoveAllAbortMethods only record and leave it
    // unchanged.
    return &m_abortMethods;
}

std::int32_t CRecordingBuiltinLibrary::SetCommStatus2(std::int32_t mask, std::int32_t handling)
{
    Record("SetCommStatus2", {NumberArg(mask), NumberArg(handling)});
    // The status setters all answer 0 unless scripted, and mask and handling are recorded as
    // decimal numbers.
    return NextInt("SetCommStatus2", 0);
}

std::int32_t CRecordingBuiltinLibrary::SetCommStatus(std::int32_t mask, std::int32_t handling)
{
    Record("SetCommStatus", {NumberArg(mask), NumberArg(handling)});
    return NextInt("SetCommStatus", 0);
}

std::int32_t CRecordingBuiltinLibrary::SetDeviceStatus2(std::int32_t mask, std::int32_t handling)
{
    Record("SetDeviceStatus2", {NumberArg(mask), NumberArg(handling)});
    return NextInt("SetDeviceStatus2", 0);
}

std::int32_t CRecordingBuiltinLibrary::SetDeviceStatus(std::int32_t mask, std::int32_t handling)
{
    Record("SetDeviceStatus", {NumberArg(mask), NumberArg(handling)});
    return NextInt("SetDeviceStatus", 0);
}

i_enumDDBuiltinHandlingType CRecordingBuiltinLibrary::SetAllRespCode2(i_enumDDBuiltinHandlingType handling)
{
    Record("SetAllRespCode2", {NumberArg(handling)});
    // The handling enum round-trips through NextInt, so a test scripts it as an int32. The default
    // is i_ddbhT__IGNORE__.
    return static_cast<i_enumDDBuiltinHandlingType>(NextInt("SetAllRespCode2", i_ddbhT__IGNORE__));
}

i_enumDDBuiltinHandlingType CRecordingBuiltinLibrary::SetAllRespCode(i_enumDDBuiltinHandlingType handling)
{
    Record("SetAllRespCode", {NumberArg(handling)});
    return static_cast<i_enumDDBuiltinHandlingType>(NextInt("SetAllRespCode", i_ddbhT__IGNORE__));
}

std::int32_t CRecordingBuiltinLibrary::SetNoDevice2(std::int32_t handling)
{
    Record("SetNoDevice2", {NumberArg(handling)});
    return NextInt("SetNoDevice2", 0);
}

std::int32_t CRecordingBuiltinLibrary::SetNoDevice(std::int32_t handling)
{
    Record("SetNoDevice", {NumberArg(handling)});
    return NextInt("SetNoDevice", 0);
}

std::int32_t CRecordingBuiltinLibrary::SetRespCode2(std::int32_t code, std::int32_t handling)
{
    Record("SetRespCode2", {NumberArg(code), NumberArg(handling)});
    return NextInt("SetRespCode2", 0);
}

std::int32_t CRecordingBuiltinLibrary::SetRespCode(std::int32_t code, std::int32_t handling)
{
    Record("SetRespCode", {NumberArg(code), NumberArg(handling)});
    return NextInt("SetRespCode", 0);
}

std::int32_t CRecordingBuiltinLibrary::SetXmtrCommStatus(std::int32_t mask, std::int32_t handling)
{
    Record("SetXmtrCommStatus", {NumberArg(mask), NumberArg(handling)});
    return NextInt("SetXmtrCommStatus", 0);
}

std::int32_t CRecordingBuiltinLibrary::SetXmtrAllData(std::int32_t handling)
{
    Record("SetXmtrAllData", {NumberArg(handling)});
    return NextInt("SetXmtrAllData", 0);
}

std::int32_t CRecordingBuiltinLibrary::SetXmtrDeviceStatus(std::int32_t mask, std::int32_t handling)
{
    Record("SetXmtrDeviceStatus", {NumberArg(mask), NumberArg(handling)});
    return NextInt("SetXmtrDeviceStatus", 0);
}

std::int32_t CRecordingBuiltinLibrary::SetXmtrAllRespCode(std::int32_t handling)
{
    Record("SetXmtrAllRespCode", {NumberArg(handling)});
    return NextInt("SetXmtrAllRespCode", 0);
}

std::int32_t CRecordingBuiltinLibrary::SetXmtrData(std::int32_t byte, std::int32_t mask, std::int32_t handling)
{
    Record("SetXmtrData", {NumberArg(byte), NumberArg(mask), NumberArg(handling)});
    // Byte, mask and handling are recorded in that order, so Arguments("SetXmtrData", 0) lists the
    // bytes of every call.
    return NextInt("SetXmtrData", 0);
}

std::int32_t CRecordingBuiltinLibrary::SetXmtrNoDevice(std::int32_t handling)
{
    Record("SetXmtrNoDevice", {NumberArg(handling)});
    return NextInt("SetXmtrNoDevice", 0);
}

std::int32_t CRecordingBuiltinLibrary::SetXmtrRespCode(std::int32_t code, std::int32_t handling)
{
    Record("SetXmtrRespCode", {NumberArg(code), NumberArg(handling)});
    return NextInt("SetXmtrRespCode", 0);
}

bool CRecordingBuiltinLibrary::Abort(const CStrPP& message)
{
    // Both Abort overloads record and answer under "Abort", so one queue serves them in call
    // order. This form records the message text, while the other records "true" or "false".
    Record("Abort", {TextArg(message)});
    return NextBool("Abort", false);
}

bool CRecordingBuiltinLibrary::Abort(bool showMessage)
{
    Record("Abort", {BoolArg(showMessage)});
    return NextBool("Abort", false);
}

i_enumDDBuiltinResponses CRecordingBuiltinLibrary::Acknowledge(const CStrPP& prompt, const std::int32_t* ids)
{
    // Responses default to i_BI_SUCCESS, and a queued int32 is cast to the response enum.
    Record("Acknowledge", {TextArg(prompt), IdsArg(ids)});
    return static_cast<i_enumDDBuiltinResponses>(NextInt("Acknowledge", i_BI_SUCCESS));
}

bool CRecordingBuiltinLibrary::AddAbortMethod(const CStrPP& methodName)
{
    Record("AddAbortMethod", {TextArg(methodName)});
    return NextBool("AddAbortMethod", false);
}

bool CRecordingBuiltinLibrary::AssignDouble(const CStrPP& name, double value)
{
    Record("AssignDouble", {TextArg(name), DoubleArg(value)});
    return NextBool("AssignDouble", false);
}

bool CRecordingBuiltinLibrary::AssignFloat(const CStrPP& name, float value)
{
    // The float is widened to double and printed with the stream's default six significant digits,
    // so 1.2345678f is recorded as "1.23457".
    Record("AssignFloat", {TextArg(name), DoubleArg(value)});
    return NextBool("AssignFloat", false);
}

bool CRecordingBuiltinLibrary::AssignInt(const CStrPP& name, int value)
{
    Record("AssignInt", {TextArg(name), NumberArg(value)});
    return NextBool("AssignInt", false);
}

bool CRecordingBuiltinLibrary::AssignLong(const CStrPP& name, std::int32_t value)
{
    Record("AssignLong", {TextArg(name), NumberArg(value)});
    return NextBool("AssignLong", false);
}

bool CRecordingBuiltinLibrary::AssignStr(const CStrPP& name, const CStrPP& value)
{
    Record("AssignStr", {TextArg(name), TextArg(value)});
    return NextBool("AssignStr", false);
}

bool CRecordingBuiltinLibrary::AssignVar(const CStrPP& destination, const CStrPP& source)
{
    Record("AssignVar", {TextArg(destination), TextArg(source)});
    return NextBool("AssignVar", false);
}

bool CRecordingBuiltinLibrary::AssignArrayValue(const CStrPP& name, int index, const CDDCommonVariant& value)
{
    // Only the variant's address is recorded, as text. The variant is neither printed nor kept in
    // objects, so a test cannot compare its value from the record.
    Record("AssignArrayValue", {TextArg(name), NumberArg(index), ObjectArg(&value)});
    return NextBool("AssignArrayValue", false);
}

bool CRecordingBuiltinLibrary::VAvalue(const CStrPP& name, int index, CDDCommonVariant& /*value*/)
{
    // The output variant is left as the caller passed it, and only the bool result is scripted.
    Record("VAvalue", {TextArg(name), NumberArg(index)});
    return NextBool("VAvalue", false);
}

double CRecordingBuiltinLibrary::Atof(const CStrPP& text)
{
    Record("Atof", {TextArg(text)});
    // The text is not parsed. The result comes from the script through NextDouble, 0.0 by default.
    return NextDouble("Atof");
}

int CRecordingBuiltinLibrary::Atoi(const CStrPP& text)
{
    Record("Atoi", {TextArg(text)});
    // The result is the scripted int32, 0 by default, whatever the text says.
    return NextInt("Atoi", 0);
}

bool CRecordingBuiltinLibrary::AssignDouble2(const CStrPP& name, double value)
{
    Record("AssignDouble2", {TextArg(name), DoubleArg(value)});
    return NextBool("AssignDouble2", false);
}

void CRecordingBuiltinLibrary::Debug(const CStrPP& text, const std::int32_t* ids)
{
    // Message-style members such as Debug, Delay, Display and PutMessage return nothing and record
    // only the text and the rendered ID list.
    Record("Debug", {TextArg(text), IdsArg(ids)});
}

double CRecordingBuiltinLibrary::DvarValue(const CStrPP& name)
{
    Record("DvarValue", {TextArg(name)});
    return NextDouble("DvarValue");
}

void CRecordingBuiltinLibrary::Delay(std::int32_t seconds, const CStrPP& prompt, const std::int32_t* ids)
{
    // No time passes, and the seconds are only recorded.
    Record("Delay", {NumberArg(seconds), TextArg(prompt), IdsArg(ids)});
}

void CRecordingBuiltinLibrary::Display(const CStrPP& prompt, const std::int32_t* ids)
{
    Record("Display", {TextArg(prompt), IdsArg(ids)});
}

void CRecordingBuiltinLibrary::DisplayCommStatus(std::int32_t status)
{
    Record("DisplayCommStatus", {NumberArg(status)});
}

void CRecordingBuiltinLibrary::DisplayDeviceStatus(std::int32_t status)
{
    Record("DisplayDeviceStatus", {NumberArg(status)});
}

void CRecordingBuiltinLibrary::DisplayResponseStatus(std::int32_t command, std::int32_t responseCode)
{
    Record("DisplayResponseStatus", {NumberArg(command), NumberArg(responseCode)});
}

void CRecordingBuiltinLibrary::DisplayXmtrStatus(const CStrPP& name, std::int32_t status)
{
    Record("DisplayXmtrStatus", {TextArg(name), NumberArg(status)});
}

i_enumDDBuiltinResponses CRecordingBuiltinLibrary::ExtSendCommand(std::int32_t command, CStrPP& /*status*/,
                                                                  CStrPP& /*moreStatus1*/, CStrPP& /*moreStatus2*/)
{
    // The three status strings are not written, so a caller that reads them sees what it passed
    // in.
    Record("ExtSendCommand", {NumberArg(command)});
    return static_cast<i_enumDDBuiltinResponses>(NextInt("ExtSendCommand", i_BI_SUCCESS));
}

i_enumDDBuiltinResponses CRecordingBuiltinLibrary::ExtSendCommandTrans(std::int32_t command, std::int32_t transaction,
                                                                       CStrPP& /*status*/, CStrPP& /*moreStatus1*/,
                                                                       CStrPP& /*moreStatus2*/)
{
    Record("ExtSendCommandTrans", {NumberArg(command), NumberArg(transaction)});
    return static_cast<i_enumDDBuiltinResponses>(NextInt("ExtSendCommandTrans", i_BI_SUCCESS));
}

bool CRecordingBuiltinLibrary::AssignFloat2(const CStrPP& name, float value)
{
    Record("AssignFloat2", {TextArg(name), DoubleArg(value)});
    return NextBool("AssignFloat2", false);
}

double CRecordingBuiltinLibrary::Fgetval()
{
    Record("Fgetval", {});
    // Fgetval answers only from its own script, so a value given to Fsetval is not returned by the
    // next Fgetval.
    return NextDouble("Fgetval");
}

double CRecordingBuiltinLibrary::FloatValue(const CStrPP& name)
{
    Record("FloatValue", {TextArg(name)});
    return NextDouble("FloatValue");
}

double CRecordingBuiltinLibrary::Fsetval(double value)
{
    Record("Fsetval", {DoubleArg(value)});
    // Fsetval's result is scripted too, not echoed from the value given, and it is 0.0 when
    // unscripted.
    return NextDouble("Fsetval");
}

double CRecordingBuiltinLibrary::FloatValue2(const CStrPP& name)
{
    Record("FloatValue2", {TextArg(name)});
    return NextDouble("FloatValue2");
}

CStrPP CRecordingBuiltinLibrary::Ftoa(float value)
{
    Record("Ftoa", {DoubleArg(value)});
    // Text results are scripted as std::string and default to empty.
    return CStrPP(NextText("Ftoa", "").c_str());
}

i_enumDDBuiltinResponses CRecordingBuiltinLibrary::GetDevVarValue(const CStrPP& prompt, const std::int32_t* ids,
                                                                  const CStrPP& name)
{
    Record("GetDevVarValue", {TextArg(prompt), IdsArg(ids), TextArg(name)});
    return static_cast<i_enumDDBuiltinResponses>(NextInt("GetDevVarValue", i_BI_SUCCESS));
}

int CRecordingBuiltinLibrary::GetDouble(double* /*value*/)
{
    Record("GetDouble", {});
    // *value is left unwritten, so the int result, 0 by default, is all a test can script.
    return NextInt("GetDouble", 0);
}

int CRecordingBuiltinLibrary::GetFloat(float* /*value*/)
{
    Record("GetFloat", {});
    return NextInt("GetFloat", 0);
}

int CRecordingBuiltinLibrary::GetSigned(int* /*value*/)
{
    Record("GetSigned", {});
    return NextInt("GetSigned", 0);
}

int CRecordingBuiltinLibrary::GetString(char* /*buffer*/, int maximumLength)
{
    Record("GetString", {NumberArg(maximumLength)});
    // The buffer is never written, and maximumLength is only recorded.
    return NextInt("GetString", 0);
}

int CRecordingBuiltinLibrary::GetUnsigned(std::uint32_t* /*value*/)
{
    Record("GetUnsigned", {});
    return NextInt("GetUnsigned", 0);
}

bool CRecordingBuiltinLibrary::GetDictionaryString(const CStrPP& key, CStrPP& /*text*/, std::int32_t maximumLength)
{
    Record("GetDictionaryString", {TextArg(key), NumberArg(maximumLength)});
    // The text output is untouched, and the result defaults to false.
    return NextBool("GetDictionaryString", false);
}

i_enumDDBuiltinResponses CRecordingBuiltinLibrary::GetLocalVarValue(const CStrPP& prompt, const std::int32_t* ids,
                                                                    CDDCommonVariant& /*value*/)
{
    Record("GetLocalVarValue", {TextArg(prompt), IdsArg(ids)});
    return static_cast<i_enumDDBuiltinResponses>(NextInt("GetLocalVarValue", i_BI_SUCCESS));
}

i_enumDDBuiltinResponses CRecordingBuiltinLibrary::GetMoreStatus(CStrPP& /*moreStatus1*/, CStrPP& /*moreStatus2*/)
{
    Record("GetMoreStatus", {});
    return static_cast<i_enumDDBuiltinResponses>(NextInt("GetMoreStatus", i_BI_SUCCESS));
}

void CRecordingBuiltinLibrary::GetStatusCodeString(const CStrPP& name, std::int32_t status, char* /*buffer*/,
                                                   std::int32_t maximumLength)
{
    Record("GetStatusCodeString", {TextArg(name), NumberArg(status), NumberArg(maximumLength)});
}

std::uint32_t CRecordingBuiltinLibrary::GetTickCount()
{
    Record("GetTickCount", {});
    // The tick count is scripted as an int32 and cast, so a queued -1 comes back as 4294967295.
    // Unscripted it stays 0, so no time appears to pass between calls.
    return static_cast<std::uint32_t>(NextInt("GetTickCount", 0));
}

bool CRecordingBuiltinLibrary::AssignInt2(const CStrPP& name, int value)
{
    Record("AssignInt2", {TextArg(name), NumberArg(value)});
    return NextBool("AssignInt2", false);
}

std::int32_t CRecordingBuiltinLibrary::Igetval()
{
    Record("Igetval", {});
    return NextInt("Igetval", 0);
}

std::int32_t CRecordingBuiltinLibrary::IntValue(const CStrPP& name)
{
    Record("IntValue", {TextArg(name)});
    return NextInt("IntValue", 0);
}

int CRecordingBuiltinLibrary::Isetval(int value)
{
    Record("Isetval", {NumberArg(value)});
    // Like Fsetval, Isetval answers from the script and not with the value given.
    return NextInt("Isetval", 0);
}

std::int32_t CRecordingBuiltinLibrary::IntValue2(const CStrPP& name)
{
    Record("IntValue2", {TextArg(name)});
    return NextInt("IntValue2", 0);
}

CStrPP CRecordingBuiltinLibrary::Itoa(int value)
{
    Record("Itoa", {NumberArg(value)});
    return CStrPP(NextText("Itoa", "").c_str());
}

bool CRecordingBuiltinLibrary::AssignLong2(const CStrPP& name, std::int32_t value)
{
    Record("AssignLong2", {TextArg(name), NumberArg(value)});
    return NextBool("AssignLong2", false);
}

std::int32_t CRecordingBuiltinLibrary::Lgetval()
{
    Record("Lgetval", {});
    return NextInt("Lgetval", 0);
}

std::int32_t CRecordingBuiltinLibrary::LongValue(const CStrPP& name)
{
    Record("LongValue", {TextArg(name)});
    // The name is only recorded, and every unscripted call answers 0.
    return NextInt("LongValue", 0);
}

std::int32_t CRecordingBuiltinLibrary::Lsetval(std::int32_t value)
{
    Record("Lsetval", {NumberArg(value)});
    return NextInt("Lsetval", 0);
}

std::int32_t CRecordingBuiltinLibrary::LongValue2(const CStrPP& name)
{
    Record("LongValue2", {TextArg(name)});
    return NextInt("LongValue2", 0);
}

void CRecordingBuiltinLibrary::ProcessAbort()
{
    Record("ProcessAbort", {});
}

void CRecordingBuiltinLibrary::PutMessage(const CStrPP& prompt, const std::int32_t* ids)
{
    Record("PutMessage", {TextArg(prompt), IdsArg(ids)});
}

bool CRecordingBuiltinLibrary::RemoveAbortMethod(const CStrPP& methodName)
{
    Record("RemoveAbortMethod", {TextArg(methodName)});
    // Unscripted removals report false, and the abort method list is not changed.
    return NextBool("RemoveAbortMethod", false);
}

void CRecordingBuiltinLibrary::RemoveAllAbortMethods()
{
    Record("RemoveAllAbortMethods", {});
}

void CRecordingBuiltinLibrary::RspcodeString(std::int32_t command, std::int32_t responseCode, CStrPP& /*text*/,
                                             std::int32_t maximumLength)
{
    // The text output is not written, and only the inputs are recorded.
    Record("RspcodeString", {NumberArg(command), NumberArg(responseCode), NumberArg(maximumLength)});
}

std::int32_t CRecordingBuiltinLibrary::SaveValues()
{
    Record("SaveValues", {});
    return NextInt("SaveValues", 0);
}

bool CRecordingBuiltinLibrary::AssignStr2(const CStrPP& name, const CStrPP& value)
{
    Record("AssignStr2", {TextArg(name), TextArg(value)});
    return NextBool("AssignStr2", false);
}

void CRecordingBuiltinLibrary::StringValue(const CStrPP& name, char* /*buffer*/, int size)
{
    Record("StringValue", {TextArg(name), NumberArg(size)});
}

std::int32_t CRecordingBuiltinLibrary::SelectFromList(const CStrPP& prompt, const std::int32_t* ids,
                                                      const CStrPP& options)
{
    Record("SelectFromList", {TextArg(prompt), IdsArg(ids), TextArg(options)});
    // Answers 0 unless scripted. The options are recorded as one text, exactly as passed.
    return NextInt("SelectFromList", 0);
}

void CRecordingBuiltinLibrary::ShellExecute(const CStrPP& commandLine)
{
    // Nothing is run, and the command line is only recorded.
    Record("ShellExecute", {TextArg(commandLine)});
}

i_enumDDBuiltinResponses CRecordingBuiltinLibrary::Send(std::int32_t command, CStrPP& /*status*/)
{
    Record("Send", {NumberArg(command)});
    return static_cast<i_enumDDBuiltinResponses>(NextInt("Send", i_BI_SUCCESS));
}

i_enumDDBuiltinResponses CRecordingBuiltinLibrary::SendCommand(std::int32_t command)
{
    Record("SendCommand", {NumberArg(command)});
    // No command is sent. The response defaults to i_BI_SUCCESS and can be queued per call to play
    // out a sequence.
    return static_cast<i_enumDDBuiltinResponses>(NextInt("SendCommand", i_BI_SUCCESS));
}

i_enumDDBuiltinResponses CRecordingBuiltinLibrary::SendCommandTrans(std::int32_t command, std::int32_t transaction)
{
    Record("SendCommandTrans", {NumberArg(command), NumberArg(transaction)});
    // The transaction is recorded after the command, so Arguments("SendCommandTrans", 1) gives the
    // transaction numbers.
    return static_cast<i_enumDDBuiltinResponses>(NextInt("SendCommandTrans", i_BI_SUCCESS));
}

i_enumDDBuiltinResponses CRecordingBuiltinLibrary::SendTrans(std::int32_t command, std::int32_t transaction,
                                                             CStrPP& /*status*/)
{
    Record("SendTrans", {NumberArg(command), NumberArg(transaction)});
    return static_cast<i_enumDDBuiltinResponses>(NextInt("SendTrans", i_BI_SUCCESS));
}

std::int32_t CRecordingBuiltinLibrary::SETNUMBEROFRETRIES(std::int32_t retries)
{
    Record("SETNUMBEROFRETRIES", {NumberArg(retries)});
    return NextInt("SETNUMBEROFRETRIES", 0);
}

std::int32_t CRecordingBuiltinLibrary::VARID(const CStrPP& name)
{
    Record("VARID", {TextArg(name)});
    return NextInt("VARID", 0);
}

bool CRecordingBuiltinLibrary::AssignVar2(const CStrPP& destination, const CStrPP& source)
{
    Record("AssignVar2", {TextArg(destination), TextArg(source)});
    return NextBool("AssignVar2", false);
}

void CRecordingBuiltinLibrary::ReadCommand(const CStrPP& commandName)
{
    // Read and write commands are only recorded by name and return nothing.
    Record("ReadCommand", {TextArg(commandName)});
}

void CRecordingBuiltinLibrary::WriteCommand(const CStrPP& commandName)
{
    Record("WriteCommand", {TextArg(commandName)});
}

bool CRecordingBuiltinLibrary::AssignArrayValue2(const CStrPP& name, int index, const CDDCommonVariant& value)
{
    Record("AssignArrayValue2", {TextArg(name), NumberArg(index), ObjectArg(&value)});
    return NextBool("AssignArrayValue2", false);
}

int CRecordingBuiltinLibrary::PutDoubleValue(const CStrPP& name, int index, double value)
{
    Record("PutDoubleValue", {TextArg(name), NumberArg(index), DoubleArg(value)});
    // The Put*Value members answer 0 unless scripted, and they store nothing that a later
    // Get*Value could return.
    return NextInt("PutDoubleValue", 0);
}

int CRecordingBuiltinLibrary::GetDoubleValue(const CStrPP& name, int index, double* /*value*/)
{
    Record("GetDoubleValue", {TextArg(name), NumberArg(index)});
    // The Get*Value members leave their output pointer unwritten and answer only with the scripted
    // int.
    return NextInt("GetDoubleValue", 0);
}

int CRecordingBuiltinLibrary::PutFloatValue(const CStrPP& name, int index, float value)
{
    Record("PutFloatValue", {TextArg(name), NumberArg(index), DoubleArg(value)});
    return NextInt("PutFloatValue", 0);
}

int CRecordingBuiltinLibrary::GetFloatValue(const CStrPP& name, int index, float* /*value*/)
{
    Record("GetFloatValue", {TextArg(name), NumberArg(index)});
    return NextInt("GetFloatValue", 0);
}

int CRecordingBuiltinLibrary::PutSignedValue(const CStrPP& name, int index, std::int32_t value)
{
    Record("PutSignedValue", {TextArg(name), NumberArg(index), NumberArg(value)});
    return NextInt("PutSignedValue", 0);
}

int CRecordingBuiltinLibrary::GetSignedValue(const CStrPP& name, int index, std::int32_t* /*value*/)
{
    Record("GetSignedValue", {TextArg(name), NumberArg(index)});
    return NextInt("GetSignedValue", 0);
}

int CRecordingBuiltinLibrary::PutStringValue(const CStrPP& name, int index, const CStrPP& value, int maximumLength)
{
    Record("PutStringValue", {TextArg(name), NumberArg(index), TextArg(value), NumberArg(maximumLength)});
    return NextInt("PutStringValue", 0);
}

int CRecordingBuiltinLibrary::GetStringValue(const CStrPP& name, int index, CStrPP& /*value*/, int* /*length*/)
{
    Record("GetStringValue", {TextArg(name), NumberArg(index)});
    // Neither the value text nor *length is written.
    return NextInt("GetStringValue", 0);
}

int CRecordingBuiltinLibrary::PutUnsignedValue(const CStrPP& name, int index, std::uint32_t value)
{
    Record("PutUnsignedValue", {TextArg(name), NumberArg(index), NumberArg(value)});
    // The unsigned value fits NumberArg's int64 unchanged, so 4294967295 is recorded as
    // "4294967295", not as -1.
    return NextInt("PutUnsignedValue", 0);
}

int CRecordingBuiltinLibrary::GetUnsignedValue(const CStrPP& name, int index, std::uint32_t* /*value*/)
{
    Record("GetUnsignedValue", {TextArg(name), NumberArg(index)});
    return NextInt("GetUnsignedValue", 0);
}

void CRecordingBuiltinLibrary::DelayTime(std::int32_t seconds)
{
    // No delay happens, and the seconds are only recorded.
    Record("DelayTime", {NumberArg(seconds)});
}

double CRecordingBuiltinLibrary::CallMathFunction(int function, const CDDCommonVariant& value)
{
    // The one- and two-operand overloads both record as "CallMathFunction" and share one script.
    // The recorded argument count, two or three, tells them apart, and operands appear only as
    // addresses.
    Record("CallMathFunction", {NumberArg(function), ObjectArg(&value)});
    return NextDouble("CallMathFunction");
}

std::int32_t CRecordingBuiltinLibrary::CallMathFunctionLong(int function, const CDDCommonVariant& value)
{
    Record("CallMathFunctionLong", {NumberArg(function), ObjectArg(&value)});
    return NextInt("CallMathFunctionLong", 0);
}

double CRecordingBuiltinLibrary::CallMathFunction(int function, const CDDCommonVariant& first,
                                                  const CDDCommonVariant& second)
{
    Record("CallMathFunction", {NumberArg(function), ObjectArg(&first), ObjectArg(&second)});
    return NextDouble("CallMathFunction");
}

std::int32_t CRecordingBuiltinLibrary::CallMathFunctionLong(int function, const CDDCommonVariant& first,
                                                            const CDDCommonVariant& second)
{
    Record("CallMathFunctionLong", {NumberArg(function), ObjectArg(&first), ObjectArg(&second)});
    // CallMathFunctionLong follows the same scheme under its own name and answers an int32, 0 by
    // default.
    return NextInt("CallMathFunctionLong", 0);
}

void CRecordingBuiltinLibrary::AddUnitTableEntry(int unitCode, double factor, double offset, const CStrPP& name,
                                                 const CStrPP& alternativeName)
{
    // The entry is not stored anywhere. Factor and offset are recorded with six significant
    // digits, so 0.0001234567 becomes "0.000123457".
    Record("AddUnitTableEntry", {NumberArg(unitCode), DoubleArg(factor), DoubleArg(offset), TextArg(name),
                                 TextArg(alternativeName)});
}
