#pragma once
// IKVXBuiltinLibrary: the builtin function library through which one running
// device-description method reaches the system. Compiled device methods call
// its operations by their position, so the order of the declarations is
// binding. The library context hands out a new one per method run
// (ILibraryContext::getBuiltinLibrary); the caller binds it with Initialize
// and deletes it when the method has ended.
//
// Where a method may call one operation at two positions, the second entry
// carries the suffix "2" and forwards to the first through the interface.
// The four numbered-function entries differ only in their result, so the
// ones that answer a long are called CallMathFunctionLong.
//
// The library offers its builtins one group after another: an entry that
// CBuiltinLibrary does not offer yet refuses with E_NOTIMPL naming it, which
// is also what a test double answers for the entries it leaves alone.
//
// "long" values of device methods are 32 bits wide. Identifier lists are
// arrays of variable identifiers that end with a 0 entry; they may be null.
#include "core/processing/CoreEnumerations.h"
#include "core/values/CommonException.h"
#include "core/values/StrPP.h"
#include "platform/base/HResult.h"

#include <cstdint>
#include <memory>

class CDDCommonVariant;
class CDDDefinition;
class CDDDefinitionList;
class CDDObject;
class CVBCollection;
class ILibraryContext;

// What a non-zero response code of a command makes the library do.
enum i_enumDDBuiltinHandlingType : std::int32_t {
    i_ddbhT__IGNORE__ = 0,
    i_ddbhT__ABORT__ = 1,
    i_ddbhT__RETRY__ = 2,
};

// Positions in a command-status text.
enum i_enumDDBuiltinStatusType : std::int32_t {
    i_ddbsTSTATUS_RESPONSE_CODE = 0,
    i_ddbsTSTATUS_COMM_STATUS = 1,
    i_ddbsTSTATUS_DEVICE_STATUS = 2,
};

class IKVXBuiltinLibrary {
public:
    virtual ~IKVXBuiltinLibrary() = default;

    // Component protocol. Initialize binds the library to one method run:
    // the access mode, the context, the running method's definition and the
    // object the method runs on (may be null).
    virtual void Initialize(i_enumDDAccessType access, ILibraryContext* context, const CDDDefinition& method,
                            CDDObject* object) = 0;
    // Always true, even while a method runs.
    virtual bool QueryDisconnect() = 0;
    virtual void Disconnect() = 0;

    // The named values of the method's local variables (may be null), taken
    // over; they fill the next formatted message.
    virtual void putLocalVariables(std::unique_ptr<CVBCollection> /*localVariables*/) { Refuse("putLocalVariables"); }
    virtual i_enumDDBuiltinResponses getLastCommunicationResult() { Refuse("getLastCommunicationResult"); }
    virtual void putLastCommunicationResult(i_enumDDBuiltinResponses /*result*/)
    {
        Refuse("putLastCommunicationResult");
    }
    virtual bool getAbortRequested() { Refuse("getAbortRequested"); }
    virtual bool getRetryRequested() { Refuse("getRetryRequested"); }
    // The library's own list, not a copy.
    virtual CDDDefinitionList* getAbortMethods() { Refuse("getAbortMethods"); }

    // Status handling settings.
    virtual std::int32_t SetCommStatus2(std::int32_t /*mask*/, std::int32_t /*handling*/) { Refuse("SetCommStatus2"); }
    virtual std::int32_t SetCommStatus(std::int32_t /*mask*/, std::int32_t /*handling*/) { Refuse("SetCommStatus"); }
    virtual std::int32_t SetDeviceStatus2(std::int32_t /*mask*/, std::int32_t /*handling*/)
    {
        Refuse("SetDeviceStatus2");
    }
    virtual std::int32_t SetDeviceStatus(std::int32_t /*mask*/, std::int32_t /*handling*/)
    {
        Refuse("SetDeviceStatus");
    }
    virtual i_enumDDBuiltinHandlingType SetAllRespCode2(i_enumDDBuiltinHandlingType /*handling*/)
    {
        Refuse("SetAllRespCode2");
    }
    virtual i_enumDDBuiltinHandlingType SetAllRespCode(i_enumDDBuiltinHandlingType /*handling*/)
    {
        Refuse("SetAllRespCode");
    }
    virtual std::int32_t SetNoDevice2(std::int32_t /*handling*/) { Refuse("SetNoDevice2"); }
    virtual std::int32_t SetNoDevice(std::int32_t /*handling*/) { Refuse("SetNoDevice"); }
    virtual std::int32_t SetRespCode2(std::int32_t /*code*/, std::int32_t /*handling*/) { Refuse("SetRespCode2"); }
    virtual std::int32_t SetRespCode(std::int32_t /*code*/, std::int32_t /*handling*/) { Refuse("SetRespCode"); }
    virtual std::int32_t SetXmtrCommStatus(std::int32_t /*mask*/, std::int32_t /*handling*/)
    {
        Refuse("SetXmtrCommStatus");
    }
    virtual std::int32_t SetXmtrAllData(std::int32_t /*handling*/) { Refuse("SetXmtrAllData"); }
    virtual std::int32_t SetXmtrDeviceStatus(std::int32_t /*mask*/, std::int32_t /*handling*/)
    {
        Refuse("SetXmtrDeviceStatus");
    }
    virtual std::int32_t SetXmtrAllRespCode(std::int32_t /*handling*/) { Refuse("SetXmtrAllRespCode"); }
    virtual std::int32_t SetXmtrData(std::int32_t /*byte*/, std::int32_t /*mask*/, std::int32_t /*handling*/)
    {
        Refuse("SetXmtrData");
    }
    virtual std::int32_t SetXmtrNoDevice(std::int32_t /*handling*/) { Refuse("SetXmtrNoDevice"); }
    virtual std::int32_t SetXmtrRespCode(std::int32_t /*code*/, std::int32_t /*handling*/)
    {
        Refuse("SetXmtrRespCode");
    }

    virtual bool Abort(const CStrPP& /*message*/) { Refuse("Abort"); }
    virtual bool Abort(bool /*showMessage*/) { Refuse("Abort"); }
    // A text literal would pick Abort(bool): spell the text as a CStrPP.
    bool Abort(const char* message) = delete;
    virtual i_enumDDBuiltinResponses Acknowledge(const CStrPP& /*prompt*/, const std::int32_t* /*ids*/)
    {
        Refuse("Acknowledge");
    }
    virtual bool AddAbortMethod(const CStrPP& /*methodName*/) { Refuse("AddAbortMethod"); }
    virtual bool AssignDouble(const CStrPP& /*name*/, double /*value*/) { Refuse("AssignDouble"); }
    virtual bool AssignFloat(const CStrPP& /*name*/, float /*value*/) { Refuse("AssignFloat"); }
    virtual bool AssignInt(const CStrPP& /*name*/, int /*value*/) { Refuse("AssignInt"); }
    virtual bool AssignLong(const CStrPP& /*name*/, std::int32_t /*value*/) { Refuse("AssignLong"); }
    virtual bool AssignStr(const CStrPP& /*name*/, const CStrPP& /*value*/) { Refuse("AssignStr"); }
    virtual bool AssignVar(const CStrPP& /*destination*/, const CStrPP& /*source*/) { Refuse("AssignVar"); }
    virtual bool AssignArrayValue(const CStrPP& /*name*/, int /*index*/, const CDDCommonVariant& /*value*/)
    {
        Refuse("AssignArrayValue");
    }
    virtual bool VAvalue(const CStrPP& /*name*/, int /*index*/, CDDCommonVariant& /*value*/) { Refuse("VAvalue"); }
    virtual double Atof(const CStrPP& /*text*/) { Refuse("Atof"); }
    virtual int Atoi(const CStrPP& /*text*/) { Refuse("Atoi"); }
    virtual bool AssignDouble2(const CStrPP& /*name*/, double /*value*/) { Refuse("AssignDouble2"); }
    virtual void Debug(const CStrPP& /*text*/, const std::int32_t* /*ids*/) { Refuse("Debug"); }
    virtual double DvarValue(const CStrPP& /*name*/) { Refuse("DvarValue"); }
    virtual void Delay(std::int32_t /*seconds*/, const CStrPP& /*prompt*/, const std::int32_t* /*ids*/)
    {
        Refuse("Delay");
    }
    virtual void Display(const CStrPP& /*prompt*/, const std::int32_t* /*ids*/) { Refuse("Display"); }
    virtual void DisplayCommStatus(std::int32_t /*status*/) { Refuse("DisplayCommStatus"); }
    virtual void DisplayDeviceStatus(std::int32_t /*status*/) { Refuse("DisplayDeviceStatus"); }
    virtual void DisplayResponseStatus(std::int32_t /*command*/, std::int32_t /*responseCode*/)
    {
        Refuse("DisplayResponseStatus");
    }
    virtual void DisplayXmtrStatus(const CStrPP& /*name*/, std::int32_t /*status*/) { Refuse("DisplayXmtrStatus"); }
    virtual i_enumDDBuiltinResponses ExtSendCommand(std::int32_t /*command*/, CStrPP& /*status*/,
                                                    CStrPP& /*moreStatus1*/, CStrPP& /*moreStatus2*/)
    {
        Refuse("ExtSendCommand");
    }
    virtual i_enumDDBuiltinResponses ExtSendCommandTrans(std::int32_t /*command*/, std::int32_t /*transaction*/,
                                                         CStrPP& /*status*/, CStrPP& /*moreStatus1*/,
                                                         CStrPP& /*moreStatus2*/)
    {
        Refuse("ExtSendCommandTrans");
    }
    virtual bool AssignFloat2(const CStrPP& /*name*/, float /*value*/) { Refuse("AssignFloat2"); }
    virtual double Fgetval() { Refuse("Fgetval"); }
    virtual double FloatValue(const CStrPP& /*name*/) { Refuse("FloatValue"); }
    virtual double Fsetval(double /*value*/) { Refuse("Fsetval"); }
    virtual double FloatValue2(const CStrPP& /*name*/) { Refuse("FloatValue2"); }
    virtual CStrPP Ftoa(float /*value*/) { Refuse("Ftoa"); }
    virtual i_enumDDBuiltinResponses GetDevVarValue(const CStrPP& /*prompt*/, const std::int32_t* /*ids*/,
                                                    const CStrPP& /*name*/)
    {
        Refuse("GetDevVarValue");
    }
    virtual int GetDouble(double* /*value*/) { Refuse("GetDouble"); }
    virtual int GetFloat(float* /*value*/) { Refuse("GetFloat"); }
    virtual int GetSigned(int* /*value*/) { Refuse("GetSigned"); }
    virtual int GetString(char* /*buffer*/, int /*maximumLength*/) { Refuse("GetString"); }
    virtual int GetUnsigned(std::uint32_t* /*value*/) { Refuse("GetUnsigned"); }
    virtual bool GetDictionaryString(const CStrPP& /*key*/, CStrPP& /*text*/, std::int32_t /*maximumLength*/)
    {
        Refuse("GetDictionaryString");
    }
    virtual i_enumDDBuiltinResponses GetLocalVarValue(const CStrPP& /*prompt*/, const std::int32_t* /*ids*/,
                                                      CDDCommonVariant& /*value*/)
    {
        Refuse("GetLocalVarValue");
    }
    virtual i_enumDDBuiltinResponses GetMoreStatus(CStrPP& /*moreStatus1*/, CStrPP& /*moreStatus2*/)
    {
        Refuse("GetMoreStatus");
    }
    virtual void GetStatusCodeString(const CStrPP& /*name*/, std::int32_t /*status*/, char* /*buffer*/,
                                     std::int32_t /*maximumLength*/)
    {
        Refuse("GetStatusCodeString");
    }
    // Milliseconds since the system started; writes no trace.
    virtual std::uint32_t GetTickCount() { Refuse("GetTickCount"); }
    virtual bool AssignInt2(const CStrPP& /*name*/, int /*value*/) { Refuse("AssignInt2"); }
    virtual std::int32_t Igetval() { Refuse("Igetval"); }
    virtual std::int32_t IntValue(const CStrPP& /*name*/) { Refuse("IntValue"); }
    virtual int Isetval(int /*value*/) { Refuse("Isetval"); }
    virtual std::int32_t IntValue2(const CStrPP& /*name*/) { Refuse("IntValue2"); }
    virtual CStrPP Itoa(int /*value*/) { Refuse("Itoa"); }
    virtual bool AssignLong2(const CStrPP& /*name*/, std::int32_t /*value*/) { Refuse("AssignLong2"); }
    virtual std::int32_t Lgetval() { Refuse("Lgetval"); }
    virtual std::int32_t LongValue(const CStrPP& /*name*/) { Refuse("LongValue"); }
    virtual std::int32_t Lsetval(std::int32_t /*value*/) { Refuse("Lsetval"); }
    virtual std::int32_t LongValue2(const CStrPP& /*name*/) { Refuse("LongValue2"); }
    virtual void ProcessAbort() { Refuse("ProcessAbort"); }
    virtual void PutMessage(const CStrPP& /*prompt*/, const std::int32_t* /*ids*/) { Refuse("PutMessage"); }
    virtual bool RemoveAbortMethod(const CStrPP& /*methodName*/) { Refuse("RemoveAbortMethod"); }
    virtual void RemoveAllAbortMethods() { Refuse("RemoveAllAbortMethods"); }
    virtual void RspcodeString(std::int32_t /*command*/, std::int32_t /*responseCode*/, CStrPP& /*text*/,
                               std::int32_t /*maximumLength*/)
    {
        Refuse("RspcodeString");
    }
    // Commits the values the method changed; 0.
    virtual std::int32_t SaveValues() { Refuse("SaveValues"); }
    virtual bool AssignStr2(const CStrPP& /*name*/, const CStrPP& /*value*/) { Refuse("AssignStr2"); }
    // The buffer holds size + 1 bytes.
    virtual void StringValue(const CStrPP& /*name*/, char* /*buffer*/, int /*size*/) { Refuse("StringValue"); }
    virtual std::int32_t SelectFromList(const CStrPP& /*prompt*/, const std::int32_t* /*ids*/,
                                        const CStrPP& /*options*/)
    {
        Refuse("SelectFromList");
    }
    virtual void ShellExecute(const CStrPP& /*commandLine*/) { Refuse("ShellExecute"); }
    virtual i_enumDDBuiltinResponses Send(std::int32_t /*command*/, CStrPP& /*status*/) { Refuse("Send"); }
    virtual i_enumDDBuiltinResponses SendCommand(std::int32_t /*command*/) { Refuse("SendCommand"); }
    virtual i_enumDDBuiltinResponses SendCommandTrans(std::int32_t /*command*/, std::int32_t /*transaction*/)
    {
        Refuse("SendCommandTrans");
    }
    virtual i_enumDDBuiltinResponses SendTrans(std::int32_t /*command*/, std::int32_t /*transaction*/,
                                               CStrPP& /*status*/)
    {
        Refuse("SendTrans");
    }
    virtual std::int32_t SETNUMBEROFRETRIES(std::int32_t /*retries*/) { Refuse("SETNUMBEROFRETRIES"); }
    virtual std::int32_t VARID(const CStrPP& /*name*/) { Refuse("VARID"); }
    virtual bool AssignVar2(const CStrPP& /*destination*/, const CStrPP& /*source*/) { Refuse("AssignVar2"); }
    virtual void ReadCommand(const CStrPP& /*commandName*/) { Refuse("ReadCommand"); }
    virtual void WriteCommand(const CStrPP& /*commandName*/) { Refuse("WriteCommand"); }
    virtual bool AssignArrayValue2(const CStrPP& /*name*/, int /*index*/, const CDDCommonVariant& /*value*/)
    {
        Refuse("AssignArrayValue2");
    }
    virtual int PutDoubleValue(const CStrPP& /*name*/, int /*index*/, double /*value*/) { Refuse("PutDoubleValue"); }
    virtual int GetDoubleValue(const CStrPP& /*name*/, int /*index*/, double* /*value*/) { Refuse("GetDoubleValue"); }
    virtual int PutFloatValue(const CStrPP& /*name*/, int /*index*/, float /*value*/) { Refuse("PutFloatValue"); }
    virtual int GetFloatValue(const CStrPP& /*name*/, int /*index*/, float* /*value*/) { Refuse("GetFloatValue"); }
    virtual int PutSignedValue(const CStrPP& /*name*/, int /*index*/, std::int32_t /*value*/)
    {
        Refuse("PutSignedValue");
    }
    virtual int GetSignedValue(const CStrPP& /*name*/, int /*index*/, std::int32_t* /*value*/)
    {
        Refuse("GetSignedValue");
    }
    virtual int PutStringValue(const CStrPP& /*name*/, int /*index*/, const CStrPP& /*value*/, int /*maximumLength*/)
    {
        Refuse("PutStringValue");
    }
    virtual int GetStringValue(const CStrPP& /*name*/, int /*index*/, CStrPP& /*value*/, int* /*length*/)
    {
        Refuse("GetStringValue");
    }
    virtual int PutUnsignedValue(const CStrPP& /*name*/, int /*index*/, std::uint32_t /*value*/)
    {
        Refuse("PutUnsignedValue");
    }
    virtual int GetUnsignedValue(const CStrPP& /*name*/, int /*index*/, std::uint32_t* /*value*/)
    {
        Refuse("GetUnsignedValue");
    }
    virtual void DelayTime(std::int32_t /*seconds*/) { Refuse("DelayTime"); }
    virtual double CallMathFunction(int /*function*/, const CDDCommonVariant& /*value*/) { Refuse("CallMathFunction"); }
    virtual std::int32_t CallMathFunctionLong(int /*function*/, const CDDCommonVariant& /*value*/)
    {
        Refuse("CallMathFunctionLong");
    }
    virtual double CallMathFunction(int /*function*/, const CDDCommonVariant& /*first*/,
                                    const CDDCommonVariant& /*second*/)
    {
        Refuse("CallMathFunction");
    }
    virtual std::int32_t CallMathFunctionLong(int /*function*/, const CDDCommonVariant& /*first*/,
                                              const CDDCommonVariant& /*second*/)
    {
        Refuse("CallMathFunctionLong");
    }
    virtual void AddUnitTableEntry(int /*unitCode*/, double /*factor*/, double /*offset*/, const CStrPP& /*name*/,
                                   const CStrPP& /*alternativeName*/)
    {
        Refuse("AddUnitTableEntry");
    }

protected:
    [[noreturn]] static void Refuse(const char* builtin)
    {
        throw ECommonException(static_cast<std::uint32_t>(E_NOTIMPL), "IKVXBuiltinLibrary",
                               CStrPP("The builtin \"") + builtin + "\" is not available yet!");
    }
};

// The core's factory of builtin libraries, exported by name from the core
// module: a new library in its initial state, owned by the caller.
using BuiltinLibraryFactory = IKVXBuiltinLibrary* (*)();
inline constexpr const char* kBuiltinLibraryFactoryName = "GetBuiltinLibrary";
