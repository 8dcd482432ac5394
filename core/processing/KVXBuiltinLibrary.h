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
// "long" values of device methods are 32 bits wide. Identifier lists are
// arrays of variable identifiers that end with a 0 entry; they may be null.
#include "core/processing/CoreEnumerations.h"
#include "core/values/StrPP.h"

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
    virtual void putLocalVariables(std::unique_ptr<CVBCollection> localVariables) = 0;
    virtual i_enumDDBuiltinResponses getLastCommunicationResult() = 0;
    virtual void putLastCommunicationResult(i_enumDDBuiltinResponses result) = 0;
    virtual bool getAbortRequested() = 0;
    virtual bool getRetryRequested() = 0;
    // The library's own list, not a copy.
    virtual CDDDefinitionList* getAbortMethods() = 0;

    // Status handling settings.
    virtual std::int32_t SetCommStatus2(std::int32_t mask, std::int32_t handling) = 0;
    virtual std::int32_t SetCommStatus(std::int32_t mask, std::int32_t handling) = 0;
    virtual std::int32_t SetDeviceStatus2(std::int32_t mask, std::int32_t handling) = 0;
    virtual std::int32_t SetDeviceStatus(std::int32_t mask, std::int32_t handling) = 0;
    virtual i_enumDDBuiltinHandlingType SetAllRespCode2(i_enumDDBuiltinHandlingType handling) = 0;
    virtual i_enumDDBuiltinHandlingType SetAllRespCode(i_enumDDBuiltinHandlingType handling) = 0;
    virtual std::int32_t SetNoDevice2(std::int32_t handling) = 0;
    virtual std::int32_t SetNoDevice(std::int32_t handling) = 0;
    virtual std::int32_t SetRespCode2(std::int32_t code, std::int32_t handling) = 0;
    virtual std::int32_t SetRespCode(std::int32_t code, std::int32_t handling) = 0;
    virtual std::int32_t SetXmtrCommStatus(std::int32_t mask, std::int32_t handling) = 0;
    virtual std::int32_t SetXmtrAllData(std::int32_t handling) = 0;
    virtual std::int32_t SetXmtrDeviceStatus(std::int32_t mask, std::int32_t handling) = 0;
    virtual std::int32_t SetXmtrAllRespCode(std::int32_t handling) = 0;
    virtual std::int32_t SetXmtrData(std::int32_t byte, std::int32_t mask, std::int32_t handling) = 0;
    virtual std::int32_t SetXmtrNoDevice(std::int32_t handling) = 0;
    virtual std::int32_t SetXmtrRespCode(std::int32_t code, std::int32_t handling) = 0;

    virtual bool Abort(const CStrPP& message) = 0;
    virtual bool Abort(bool showMessage) = 0;
    // A text literal would pick Abort(bool): spell the text as a CStrPP.
    bool Abort(const char* message) = delete;
    virtual i_enumDDBuiltinResponses Acknowledge(const CStrPP& prompt, const std::int32_t* ids) = 0;
    virtual bool AddAbortMethod(const CStrPP& methodName) = 0;
    virtual bool AssignDouble(const CStrPP& name, double value) = 0;
    virtual bool AssignFloat(const CStrPP& name, float value) = 0;
    virtual bool AssignInt(const CStrPP& name, int value) = 0;
    virtual bool AssignLong(const CStrPP& name, std::int32_t value) = 0;
    virtual bool AssignStr(const CStrPP& name, const CStrPP& value) = 0;
    virtual bool AssignVar(const CStrPP& destination, const CStrPP& source) = 0;
    virtual bool AssignArrayValue(const CStrPP& name, int index, const CDDCommonVariant& value) = 0;
    virtual bool VAvalue(const CStrPP& name, int index, CDDCommonVariant& value) = 0;
    virtual double Atof(const CStrPP& text) = 0;
    virtual int Atoi(const CStrPP& text) = 0;
    virtual bool AssignDouble2(const CStrPP& name, double value) = 0;
    virtual void Debug(const CStrPP& text, const std::int32_t* ids) = 0;
    virtual double DvarValue(const CStrPP& name) = 0;
    virtual void Delay(std::int32_t seconds, const CStrPP& prompt, const std::int32_t* ids) = 0;
    virtual void Display(const CStrPP& prompt, const std::int32_t* ids) = 0;
    virtual void DisplayCommStatus(std::int32_t status) = 0;
    virtual void DisplayDeviceStatus(std::int32_t status) = 0;
    virtual void DisplayResponseStatus(std::int32_t command, std::int32_t responseCode) = 0;
    virtual void DisplayXmtrStatus(const CStrPP& name, std::int32_t status) = 0;
    virtual i_enumDDBuiltinResponses ExtSendCommand(std::int32_t command, CStrPP& status, CStrPP& moreStatus1,
                                                    CStrPP& moreStatus2) = 0;
    virtual i_enumDDBuiltinResponses ExtSendCommandTrans(std::int32_t command, std::int32_t transaction,
                                                         CStrPP& status, CStrPP& moreStatus1, CStrPP& moreStatus2) = 0;
    virtual bool AssignFloat2(const CStrPP& name, float value) = 0;
    virtual double Fgetval() = 0;
    virtual double FloatValue(const CStrPP& name) = 0;
    virtual double Fsetval(double value) = 0;
    virtual double FloatValue2(const CStrPP& name) = 0;
    virtual CStrPP Ftoa(float value) = 0;
    virtual i_enumDDBuiltinResponses GetDevVarValue(const CStrPP& prompt, const std::int32_t* ids,
                                                    const CStrPP& name) = 0;
    virtual int GetDouble(double* value) = 0;
    virtual int GetFloat(float* value) = 0;
    virtual int GetSigned(int* value) = 0;
    virtual int GetString(char* buffer, int maximumLength) = 0;
    virtual int GetUnsigned(std::uint32_t* value) = 0;
    virtual bool GetDictionaryString(const CStrPP& key, CStrPP& text, std::int32_t maximumLength) = 0;
    virtual i_enumDDBuiltinResponses GetLocalVarValue(const CStrPP& prompt, const std::int32_t* ids,
                                                      CDDCommonVariant& value) = 0;
    virtual i_enumDDBuiltinResponses GetMoreStatus(CStrPP& moreStatus1, CStrPP& moreStatus2) = 0;
    virtual void GetStatusCodeString(const CStrPP& name, std::int32_t status, char* buffer,
                                     std::int32_t maximumLength) = 0;
    // Milliseconds since the system started; writes no trace.
    virtual std::uint32_t GetTickCount() = 0;
    virtual bool AssignInt2(const CStrPP& name, int value) = 0;
    virtual std::int32_t Igetval() = 0;
    virtual std::int32_t IntValue(const CStrPP& name) = 0;
    virtual int Isetval(int value) = 0;
    virtual std::int32_t IntValue2(const CStrPP& name) = 0;
    virtual CStrPP Itoa(int value) = 0;
    virtual bool AssignLong2(const CStrPP& name, std::int32_t value) = 0;
    virtual std::int32_t Lgetval() = 0;
    virtual std::int32_t LongValue(const CStrPP& name) = 0;
    virtual std::int32_t Lsetval(std::int32_t value) = 0;
    virtual std::int32_t LongValue2(const CStrPP& name) = 0;
    virtual void ProcessAbort() = 0;
    virtual void PutMessage(const CStrPP& prompt, const std::int32_t* ids) = 0;
    virtual bool RemoveAbortMethod(const CStrPP& methodName) = 0;
    virtual void RemoveAllAbortMethods() = 0;
    virtual void RspcodeString(std::int32_t command, std::int32_t responseCode, CStrPP& text,
                               std::int32_t maximumLength) = 0;
    // Commits the values the method changed; 0.
    virtual std::int32_t SaveValues() = 0;
    virtual bool AssignStr2(const CStrPP& name, const CStrPP& value) = 0;
    // The buffer holds size + 1 bytes.
    virtual void StringValue(const CStrPP& name, char* buffer, int size) = 0;
    virtual std::int32_t SelectFromList(const CStrPP& prompt, const std::int32_t* ids, const CStrPP& options) = 0;
    virtual void ShellExecute(const CStrPP& commandLine) = 0;
    virtual i_enumDDBuiltinResponses Send(std::int32_t command, CStrPP& status) = 0;
    virtual i_enumDDBuiltinResponses SendCommand(std::int32_t command) = 0;
    virtual i_enumDDBuiltinResponses SendCommandTrans(std::int32_t command, std::int32_t transaction) = 0;
    virtual i_enumDDBuiltinResponses SendTrans(std::int32_t command, std::int32_t transaction, CStrPP& status) = 0;
    virtual std::int32_t SETNUMBEROFRETRIES(std::int32_t retries) = 0;
    virtual std::int32_t VARID(const CStrPP& name) = 0;
    virtual bool AssignVar2(const CStrPP& destination, const CStrPP& source) = 0;
    virtual void ReadCommand(const CStrPP& commandName) = 0;
    virtual void WriteCommand(const CStrPP& commandName) = 0;
    virtual bool AssignArrayValue2(const CStrPP& name, int index, const CDDCommonVariant& value) = 0;
    virtual int PutDoubleValue(const CStrPP& name, int index, double value) = 0;
    virtual int GetDoubleValue(const CStrPP& name, int index, double* value) = 0;
    virtual int PutFloatValue(const CStrPP& name, int index, float value) = 0;
    virtual int GetFloatValue(const CStrPP& name, int index, float* value) = 0;
    virtual int PutSignedValue(const CStrPP& name, int index, std::int32_t value) = 0;
    virtual int GetSignedValue(const CStrPP& name, int index, std::int32_t* value) = 0;
    virtual int PutStringValue(const CStrPP& name, int index, const CStrPP& value, int maximumLength) = 0;
    virtual int GetStringValue(const CStrPP& name, int index, CStrPP& value, int* length) = 0;
    virtual int PutUnsignedValue(const CStrPP& name, int index, std::uint32_t value) = 0;
    virtual int GetUnsignedValue(const CStrPP& name, int index, std::uint32_t* value) = 0;
    virtual void DelayTime(std::int32_t seconds) = 0;
    virtual double CallMathFunction(int function, const CDDCommonVariant& value) = 0;
    virtual std::int32_t CallMathFunctionLong(int function, const CDDCommonVariant& value) = 0;
    virtual double CallMathFunction(int function, const CDDCommonVariant& first, const CDDCommonVariant& second) = 0;
    virtual std::int32_t CallMathFunctionLong(int function, const CDDCommonVariant& first,
                                              const CDDCommonVariant& second) = 0;
    virtual void AddUnitTableEntry(int unitCode, double factor, double offset, const CStrPP& name,
                                   const CStrPP& alternativeName) = 0;
};

// The core's factory of builtin libraries, exported by name from the core
// module: a new library in its initial state, owned by the caller.
using BuiltinLibraryFactory = IKVXBuiltinLibrary* (*)();
inline constexpr const char* kBuiltinLibraryFactoryName = "GetBuiltinLibrary";
