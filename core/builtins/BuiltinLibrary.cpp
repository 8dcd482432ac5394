/*
 * Implements the builtin library that compiled device methods call, binding one method run to an
 * access type, a library context and the object the method works on. Nearly every builtin forwards
 * to a member object for communication, variables, arrays, abort handling, user interaction,
 * status or math. Initialize must come first: it binds the context and takes its own copy of the
 * method's object. The store keeps the values a method writes as method values. SaveValues commits
 * them to the store, and the destructor discards whatever is left.
 */
#include "core/builtins/BuiltinLibrary.h"

#include "core/model/DDVariable.h"
#include "core/processing/CoreGUI.h"
#include "core/processing/CoreTracer.h"
#include "core/processing/DataStoreInterface.h"
#include "core/processing/LibraryContextInterface.h"
#include "core/processing/StoreAssignments.h"
#include "platform/base/Clock.h"

#include <new>

CBuiltinLibrary::CBuiltinLibrary()
    : m_support(*this), m_communication(m_support, *this), m_variables(m_support), m_userInteraction(m_support)
{
}

CBuiltinLibrary::~CBuiltinLibrary()
{
    // With no context bound there is nothing to discard, and DiscardMethodChanges needs the
    // context.
    if (!m_support.getContext())
        return;
    try {
        // The method's unsaved values are discarded before the library goes.
        DiscardMethodChanges();
    } catch (...) {
        // A library that ends must not throw; what could not be put back
        // stays as the method left it.
    }
}

void CBuiltinLibrary::DiscardMethodChanges()
{
    ILibraryContext& context = *m_support.getContext();
    const i_enumDDAccessType access = m_support.getAccess();
    // Drops the method values of every object the method used. Then, only for a variable, it
    // compares the method's copy with the store's.
    m_support.Store().DiscardMethodValues(&m_support.UsedObjects());
    CDDObject* object = m_support.getMethodObject();
    // An object that is not a variable, or no object at all, needs only the discard above.
    if (!object || !object->getcDefinition() || object->getcDefinition()->getKind() != ddoKVariableDef)
        return;
    // This is the store's copy, read after the method values have been discarded.
    const std::unique_ptr<CDDObject> stored = m_support.Store().ReadObject(*object->getcDefinition());
    CDDVariable* storedVariable = stored ? stored->CastToVariable() : nullptr;
    CDDVariable* ownVariable = object->CastToVariable();
    if (!storedVariable || !ownVariable)
        return;
    // A copy that differs from the store's value is invalidated. The GUI then shows the store's
    // variable whether or not the two differed.
    if (!(*ownVariable == *storedVariable))
        InvalidateVariable(context, access, *ownVariable);
    if (ICoreGUI* gui = context.getGUI())
        gui->ShowObject(access, storedVariable);
}

void CBuiltinLibrary::Initialize(i_enumDDAccessType access, ILibraryContext* context, const CDDDefinition& method,
                                 CDDObject* object)
{
    m_support.Bind(access, context);
    // The object is cleared first, so a previous method object never survives when object is null.
    m_support.putMethodObject(nullptr);
    // A variable is read fresh from the store rather than copied, so the method starts from the
    // stored value; any other object is copied.
    if (object && object->getcDefinition() && object->getcDefinition()->getKind() == ddoKVariableDef)
        m_support.putMethodObject(m_support.Store().ReadObject(*object->getcDefinition()));
    else if (object)
        m_support.putMethodObject(object->GetObjectCopy());
    m_support.putMethodDefinition(method);
    ICoreTracer* tracer = context ? context->getTracer() : nullptr;
    // Tracing is on only when there is a tracer and it is connected; a null context turns it off.
    m_support.putTraceOn(tracer && tracer->IsConnected());
}

void CBuiltinLibrary::putLocalVariables(std::unique_ptr<CVBCollection> localVariables)
{
    // Ownership of the collection passes to support.
    m_support.putLocalVariables(std::move(localVariables));
}

void CBuiltinLibrary::putLastCommunicationResult(i_enumDDBuiltinResponses result)
{
    // Only records the result on support; nothing is sent here.
    m_support.putLastCommunicationResult(result);
}

i_enumDDBuiltinHandlingType CBuiltinLibrary::SetAllRespCode2(i_enumDDBuiltinHandlingType handling)
{
    // The builtins whose names end in 2, here and below, forward unchanged, so both names share
    // one body.
    return SetAllRespCode(handling);
}

i_enumDDBuiltinHandlingType CBuiltinLibrary::SetAllRespCode(i_enumDDBuiltinHandlingType handling)
{
    CBuiltinScope scope(m_support, "SetAllRespCode");
    // The handling is stored on support and returned as given.
    m_support.putAllResponseCodes(handling);
    scope.Exit(0);
    return handling;
}

std::int32_t CBuiltinLibrary::SetCommStatus2(std::int32_t mask, std::int32_t handling)
{
    return SetCommStatus(mask, handling);
}

std::int32_t CBuiltinLibrary::SetCommStatus(std::int32_t, std::int32_t handling)
{
    // The mask, like the command, code and transmitter arguments of the setters below, is unnamed
    // and ignored. Only the builtin's name and the handling reach m_status.Setter, and its result
    // is returned.
    return m_status.Setter("SetCommStatus", handling);
}

std::int32_t CBuiltinLibrary::SetDeviceStatus2(std::int32_t mask, std::int32_t handling)
{
    return SetDeviceStatus(mask, handling);
}

std::int32_t CBuiltinLibrary::SetDeviceStatus(std::int32_t, std::int32_t handling)
{
    return m_status.Setter("SetDeviceStatus", handling);
}

std::int32_t CBuiltinLibrary::SetNoDevice2(std::int32_t handling)
{
    return SetNoDevice(handling);
}

std::int32_t CBuiltinLibrary::SetNoDevice(std::int32_t handling)
{
    return m_status.Setter("SetNoDevice", handling);
}

std::int32_t CBuiltinLibrary::SetRespCode2(std::int32_t code, std::int32_t handling)
{
    return SetRespCode(code, handling);
}

std::int32_t CBuiltinLibrary::SetRespCode(std::int32_t, std::int32_t handling)
{
    return m_status.Setter("SetRespCode", handling);
}

std::int32_t CBuiltinLibrary::SetXmtrCommStatus(std::int32_t, std::int32_t handling)
{
    return m_status.Setter("SetXmtrCommStatus", handling);
}

std::int32_t CBuiltinLibrary::SetXmtrAllData(std::int32_t handling)
{
    return m_status.Setter("SetXmtrAllData", handling);
}

std::int32_t CBuiltinLibrary::SetXmtrDeviceStatus(std::int32_t, std::int32_t handling)
{
    return m_status.Setter("SetXmtrDeviceStatus", handling);
}

std::int32_t CBuiltinLibrary::SetXmtrAllRespCode(std::int32_t handling)
{
    return m_status.Setter("SetXmtrAllRespCode", handling);
}

std::int32_t CBuiltinLibrary::SetXmtrData(std::int32_t, std::int32_t, std::int32_t handling)
{
    return m_status.Setter("SetXmtrData", handling);
}

std::int32_t CBuiltinLibrary::SetXmtrNoDevice(std::int32_t handling)
{
    return m_status.Setter("SetXmtrNoDevice", handling);
}

std::int32_t CBuiltinLibrary::SetXmtrRespCode(std::int32_t, std::int32_t handling)
{
    return m_status.Setter("SetXmtrRespCode", handling);
}

void CBuiltinLibrary::DisplayCommStatus(std::int32_t status)
{
    // The Display builtins and the status-text builtins below go straight to m_status.
    m_status.DisplayCommStatus(status);
}

void CBuiltinLibrary::DisplayDeviceStatus(std::int32_t status)
{
    m_status.DisplayDeviceStatus(status);
}

void CBuiltinLibrary::DisplayResponseStatus(std::int32_t command, std::int32_t responseCode)
{
    m_status.DisplayResponseStatus(command, responseCode);
}

void CBuiltinLibrary::DisplayXmtrStatus(const CStrPP& name, std::int32_t status)
{
    m_status.DisplayXmtrStatus(name, status);
}

void CBuiltinLibrary::RspcodeString(std::int32_t command, std::int32_t responseCode, CStrPP& text,
                                    std::int32_t maximumLength)
{
    m_status.RspcodeString(command, responseCode, text, maximumLength);
}

void CBuiltinLibrary::GetStatusCodeString(const CStrPP& name, std::int32_t status, char* buffer,
                                          std::int32_t maximumLength)
{
    m_status.GetStatusCodeString(name, status, buffer, maximumLength);
}

i_enumDDBuiltinResponses CBuiltinLibrary::GetMoreStatus(CStrPP&, CStrPP&)
{
    // Both string arguments are ignored; the result comes from m_status alone.
    return m_status.GetMoreStatus();
}

bool CBuiltinLibrary::AssignDouble(const CStrPP& name, double value)
{
    // Assignments by name, value reads and the get/set value builtins below are handled by
    // m_variables.
    return m_variables.AssignDouble(name, value);
}

bool CBuiltinLibrary::AssignFloat(const CStrPP& name, float value)
{
    return m_variables.AssignFloat(name, value);
}

bool CBuiltinLibrary::AssignInt(const CStrPP& name, int value)
{
    return m_variables.AssignInt(name, value);
}

bool CBuiltinLibrary::AssignLong(const CStrPP& name, std::int32_t value)
{
    return m_variables.AssignLong(name, value);
}

bool CBuiltinLibrary::AssignStr(const CStrPP& name, const CStrPP& value)
{
    return m_variables.AssignStr(name, value);
}

bool CBuiltinLibrary::AssignVar(const CStrPP& destination, const CStrPP& source)
{
    return m_variables.AssignVar(destination, source);
}

bool CBuiltinLibrary::AssignDouble2(const CStrPP& name, double value)
{
    return AssignDouble(name, value);
}

double CBuiltinLibrary::DvarValue(const CStrPP& name)
{
    return m_variables.DvarValue(name);
}

i_enumDDBuiltinResponses CBuiltinLibrary::ExtSendCommand(std::int32_t command, CStrPP& status, CStrPP& moreStatus1,
                                                         CStrPP& moreStatus2)
{
    return m_communication.ExtSendCommand(command, status, moreStatus1, moreStatus2);
}

i_enumDDBuiltinResponses CBuiltinLibrary::ExtSendCommandTrans(std::int32_t command, std::int32_t transaction,
                                                              CStrPP& status, CStrPP& moreStatus1,
                                                              CStrPP& moreStatus2)
{
    return m_communication.ExtSendCommandTrans(command, transaction, status, moreStatus1, moreStatus2);
}

bool CBuiltinLibrary::AssignFloat2(const CStrPP& name, float value)
{
    return AssignFloat(name, value);
}

double CBuiltinLibrary::Fgetval()
{
    return m_variables.Fgetval();
}

double CBuiltinLibrary::FloatValue(const CStrPP& name)
{
    return m_variables.FloatValue(name);
}

double CBuiltinLibrary::Fsetval(double value)
{
    return m_variables.Fsetval(value);
}

double CBuiltinLibrary::FloatValue2(const CStrPP& name)
{
    return FloatValue(name);
}

i_enumDDBuiltinResponses CBuiltinLibrary::GetDevVarValue(const CStrPP& prompt, const std::int32_t* ids,
                                                         const CStrPP& name)
{
    return m_variables.GetDevVarValue(prompt, ids, name);
}

int CBuiltinLibrary::GetDouble(double* value)
{
    return m_variables.GetDouble(value);
}

int CBuiltinLibrary::GetFloat(float* value)
{
    return m_variables.GetFloat(value);
}

int CBuiltinLibrary::GetSigned(int* value)
{
    return m_variables.GetSigned(value);
}

int CBuiltinLibrary::GetString(char* buffer, int maximumLength)
{
    return m_variables.GetString(buffer, maximumLength);
}

int CBuiltinLibrary::GetUnsigned(std::uint32_t* value)
{
    return m_variables.GetUnsigned(value);
}

i_enumDDBuiltinResponses CBuiltinLibrary::GetLocalVarValue(const CStrPP& prompt, const std::int32_t* ids,
                                                           CDDCommonVariant& value)
{
    return m_variables.GetLocalVarValue(prompt, ids, value);
}

std::uint32_t CBuiltinLibrary::GetTickCount()
{
    // Read straight from the platform clock, with no scope and no use of support.
    return plat::CClock::TickCount();
}

bool CBuiltinLibrary::AssignInt2(const CStrPP& name, int value)
{
    return AssignInt(name, value);
}

std::int32_t CBuiltinLibrary::Igetval()
{
    return m_variables.Igetval();
}

std::int32_t CBuiltinLibrary::IntValue(const CStrPP& name)
{
    return m_variables.IntValue(name);
}

int CBuiltinLibrary::Isetval(int value)
{
    return m_variables.Isetval(value);
}

std::int32_t CBuiltinLibrary::IntValue2(const CStrPP& name)
{
    return IntValue(name);
}

bool CBuiltinLibrary::AssignLong2(const CStrPP& name, std::int32_t value)
{
    return AssignLong(name, value);
}

std::int32_t CBuiltinLibrary::Lgetval()
{
    return m_variables.Lgetval();
}

std::int32_t CBuiltinLibrary::LongValue(const CStrPP& name)
{
    return m_variables.LongValue(name);
}

std::int32_t CBuiltinLibrary::Lsetval(std::int32_t value)
{
    return m_variables.Lsetval(value);
}

std::int32_t CBuiltinLibrary::LongValue2(const CStrPP& name)
{
    return LongValue(name);
}

void CBuiltinLibrary::RemoveAllAbortMethods()
{
    CBuiltinScope scope(m_support, "RemoveAllAbortMethods");
    // The list is cleared through support instead of through m_abort, in a scope of its own.
    m_support.ClearAbortMethods();
    scope.Exit(0);
}

bool CBuiltinLibrary::AddAbortMethod(const CStrPP& methodName)
{
    // The other abort builtins are handled by m_abort.
    return m_abort.AddAbortMethod(methodName);
}

bool CBuiltinLibrary::RemoveAbortMethod(const CStrPP& methodName)
{
    return m_abort.RemoveAbortMethod(methodName);
}

void CBuiltinLibrary::ProcessAbort()
{
    m_abort.ProcessAbort();
}

bool CBuiltinLibrary::Abort(bool showMessage)
{
    return m_abort.Abort(showMessage);
}

bool CBuiltinLibrary::Abort(const CStrPP& message)
{
    return m_abort.Abort(message);
}

std::int32_t CBuiltinLibrary::SaveValues()
{
    CBuiltinScope scope(m_support, "SaveValues");
    IDataStore& store = m_support.Store();
    CDDObject* object = m_support.getMethodObject();
    // The method's own definition is passed separately from the used objects; it is null when
    // there is no method object.
    const CDDDefinition* own = object ? object->getcDefinition() : nullptr;
    store.SaveMethodValues(&m_support.UsedObjects(), own);
    // Called after the save, which still reads the used objects.
    m_support.TakeUsedObjects();
    if (own) {
        // The method object is replaced by a fresh read, so later use sees the saved value.
        // Initialize must have bound a context, because it is used here directly.
        m_support.putMethodObject(store.ReadObject(*own));
        // The GUI shows the fresh copy only when there is a GUI and the read produced an object.
        if (ICoreGUI* gui = m_support.getContext()->getGUI(); gui && m_support.getMethodObject())
            gui->ShowObject(m_support.getAccess(), m_support.getMethodObject());
    }
    scope.Exit(0);
    return 0;
}

bool CBuiltinLibrary::AssignStr2(const CStrPP& name, const CStrPP& value)
{
    return AssignStr(name, value);
}

void CBuiltinLibrary::StringValue(const CStrPP& name, char* buffer, int size)
{
    m_variables.StringValue(name, buffer, size);
}

i_enumDDBuiltinResponses CBuiltinLibrary::Send(std::int32_t command, CStrPP& status)
{
    // Sending commands, transactions, reads, writes and the retry count are all handled by
    // m_communication.
    return m_communication.Send(command, status);
}

i_enumDDBuiltinResponses CBuiltinLibrary::SendCommand(std::int32_t command)
{
    return m_communication.SendCommand(command);
}

i_enumDDBuiltinResponses CBuiltinLibrary::SendCommandTrans(std::int32_t command, std::int32_t transaction)
{
    return m_communication.SendCommandTrans(command, transaction);
}

i_enumDDBuiltinResponses CBuiltinLibrary::SendTrans(std::int32_t command, std::int32_t transaction, CStrPP& status)
{
    return m_communication.SendTrans(command, transaction, status);
}

std::int32_t CBuiltinLibrary::SETNUMBEROFRETRIES(std::int32_t retries)
{
    return m_communication.SETNUMBEROFRETRIES(retries);
}

bool CBuiltinLibrary::AssignVar2(const CStrPP& destination, const CStrPP& source)
{
    return AssignVar(destination, source);
}

void CBuiltinLibrary::ReadCommand(const CStrPP& commandName)
{
    m_communication.ReadCommand(commandName);
}

void CBuiltinLibrary::WriteCommand(const CStrPP& commandName)
{
    m_communication.WriteCommand(commandName);
}

bool CBuiltinLibrary::AssignArrayValue(const CStrPP& name, int index, const CDDCommonVariant& value)
{
    // This builtin returns bool and does not itself request abort. The typed array builtins below
    // return 0, or i_BI_ABORT once the method's abort has been requested.
    return m_arrays.AssignArrayValue(name, index, value);
}

bool CBuiltinLibrary::AssignArrayValue2(const CStrPP& name, int index, const CDDCommonVariant& value)
{
    return AssignArrayValue(name, index, value);
}

bool CBuiltinLibrary::VAvalue(const CStrPP& name, int index, CDDCommonVariant& value)
{
    return m_arrays.VAvalue(name, index, value);
}

int CBuiltinLibrary::PutDoubleValue(const CStrPP& name, int index, double value)
{
    return m_arrays.PutDoubleValue(name, index, value);
}

int CBuiltinLibrary::GetDoubleValue(const CStrPP& name, int index, double* value)
{
    return m_arrays.GetDoubleValue(name, index, value);
}

int CBuiltinLibrary::PutFloatValue(const CStrPP& name, int index, float value)
{
    return m_arrays.PutFloatValue(name, index, value);
}

int CBuiltinLibrary::GetFloatValue(const CStrPP& name, int index, float* value)
{
    return m_arrays.GetFloatValue(name, index, value);
}

int CBuiltinLibrary::PutSignedValue(const CStrPP& name, int index, std::int32_t value)
{
    return m_arrays.PutSignedValue(name, index, value);
}

int CBuiltinLibrary::GetSignedValue(const CStrPP& name, int index, std::int32_t* value)
{
    return m_arrays.GetSignedValue(name, index, value);
}

int CBuiltinLibrary::PutUnsignedValue(const CStrPP& name, int index, std::uint32_t value)
{
    return m_arrays.PutUnsignedValue(name, index, value);
}

int CBuiltinLibrary::GetUnsignedValue(const CStrPP& name, int index, std::uint32_t* value)
{
    return m_arrays.GetUnsignedValue(name, index, value);
}

int CBuiltinLibrary::PutStringValue(const CStrPP& name, int index, const CStrPP& value, int maximumLength)
{
    return m_arrays.PutStringValue(name, index, value, maximumLength);
}

int CBuiltinLibrary::GetStringValue(const CStrPP& name, int index, CStrPP& value, int* length)
{
    return m_arrays.GetStringValue(name, index, value, length);
}

i_enumDDBuiltinResponses CBuiltinLibrary::Acknowledge(const CStrPP& prompt, const std::int32_t* ids)
{
    // Prompts, messages, delays, list selection, dictionary lookups and shell execution go to
    // m_userInteraction.
    return m_userInteraction.Acknowledge(prompt, ids);
}

void CBuiltinLibrary::Debug(const CStrPP& text, const std::int32_t* ids)
{
    m_userInteraction.Debug(text, ids);
}

void CBuiltinLibrary::Delay(std::int32_t seconds, const CStrPP& prompt, const std::int32_t* ids)
{
    m_userInteraction.Delay(seconds, prompt, ids);
}

void CBuiltinLibrary::Display(const CStrPP& prompt, const std::int32_t* ids)
{
    m_userInteraction.Display(prompt, ids);
}

bool CBuiltinLibrary::GetDictionaryString(const CStrPP& key, CStrPP& text, std::int32_t maximumLength)
{
    return m_userInteraction.GetDictionaryString(key, text, maximumLength);
}

void CBuiltinLibrary::PutMessage(const CStrPP& prompt, const std::int32_t* ids)
{
    m_userInteraction.PutMessage(prompt, ids);
}

std::int32_t CBuiltinLibrary::SelectFromList(const CStrPP& prompt, const std::int32_t* ids,
                                             const CStrPP& options)
{
    return m_userInteraction.SelectFromList(prompt, ids, options);
}

std::int32_t CBuiltinLibrary::VARID(const CStrPP& name)
{
    return m_userInteraction.VARID(name);
}

void CBuiltinLibrary::DelayTime(std::int32_t seconds)
{
    m_userInteraction.DelayTime(seconds);
}

void CBuiltinLibrary::ShellExecute(const CStrPP& commandLine)
{
    m_userInteraction.ShellExecute(commandLine);
}

double CBuiltinLibrary::Atof(const CStrPP& text)
{
    // Text conversions, the math functions with one or two variants, and the unit table go to
    // m_math.
    return m_math.Atof(text);
}

int CBuiltinLibrary::Atoi(const CStrPP& text)
{
    return m_math.Atoi(text);
}

CStrPP CBuiltinLibrary::Ftoa(float value)
{
    return m_math.Ftoa(value);
}

CStrPP CBuiltinLibrary::Itoa(int value)
{
    return m_math.Itoa(value);
}

double CBuiltinLibrary::CallMathFunction(int function, const CDDCommonVariant& value)
{
    return m_math.CallMathFunction(function, value);
}

std::int32_t CBuiltinLibrary::CallMathFunctionLong(int function, const CDDCommonVariant& value)
{
    return m_math.CallMathFunctionLong(function, value);
}

double CBuiltinLibrary::CallMathFunction(int function, const CDDCommonVariant& first, const CDDCommonVariant& second)
{
    return m_math.CallMathFunction(function, first, second);
}

std::int32_t CBuiltinLibrary::CallMathFunctionLong(int function, const CDDCommonVariant& first,
                                                   const CDDCommonVariant& second)
{
    return m_math.CallMathFunctionLong(function, first, second);
}

void CBuiltinLibrary::AddUnitTableEntry(int unitCode, double factor, double offset, const CStrPP& name,
                                        const CStrPP& alternativeName)
{
    m_math.AddUnitTableEntry(unitCode, factor, offset, name, alternativeName);
}

IKVXBuiltinLibrary* GetBuiltinLibrary()
{
    try {
        // The caller owns the returned library. Running out of memory yields null instead of an
        // exception; any other exception from construction propagates.
        return new CBuiltinLibrary;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
