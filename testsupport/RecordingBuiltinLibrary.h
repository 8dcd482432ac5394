/*
 * Declares one test double that is both an IKVXBuiltinLibrary and a CCallRecorder, so a single
 * object can be handed to the code under test as its builtin library and then asked by the test
 * what was called. Every public member it declares carries override, so each of those calls ends
 * in this class rather than in a base implementation. The class itself adds only a private reader
 * for double answers and an owned list of abort methods; everything else comes from the recorder.
 */
#pragma once
// CRecordingBuiltinLibrary: a builtin library for tests. It records every
// call with its arguments as text (CCallRecorder: texts as they stand,
// numbers in decimal, identifier lists as "{id,id}", objects and variants by
// address) and answers from its script, by default false, 0, 0.0, an empty
// text, i_BI_SUCCESS or i_ddbhT__IGNORE__; QueryDisconnect answers true and
// getAbortMethods its own list. A double answer is scripted as its text
// ("2.5"). Out parameters are left as they are.
//
// A test that logs the binding or the end of a run among other events
// derives from it and overrides Initialize or the destructor.
#include "core/model/DDDefinitionList.h"
#include "core/processing/KVXBuiltinLibrary.h"
#include "testsupport/CallRecorder.h"

#include <string>

class CRecordingBuiltinLibrary : public IKVXBuiltinLibrary, public CCallRecorder {
public:
    // Receives the access type, a context pointer, the method definition by const reference and
    // the object pointer. A derived test that overrides it to log the binding replaces this
    // version entirely unless its override calls CRecordingBuiltinLibrary::Initialize itself.
    void Initialize(i_enumDDAccessType access, ILibraryContext* context, const CDDDefinition& method,
                    CDDObject* object) override;
    bool QueryDisconnect() override;
    void Disconnect() override;
    // The collection arrives as a std::unique_ptr by value, so the caller must pass it with
    // std::move and gives up ownership; it is destroyed when this call returns unless the
    // implementation keeps it.
    void putLocalVariables(std::unique_ptr<CVBCollection> localVariables) override;
    i_enumDDBuiltinResponses getLastCommunicationResult() override;
    void putLastCommunicationResult(i_enumDDBuiltinResponses result) override;
    bool getAbortRequested() override;
    bool getRetryRequested() override;
    // Returns a raw pointer, not ownership; a pointer into m_abortMethods stays valid only while
    // this object lives and reflects later changes to that list.
    CDDDefinitionList* getAbortMethods() override;
    // The setters below come in plain and "2" forms with the same signatures; they are separate
    // virtual functions, so code under test that calls one form never reaches the other's
    // implementation.
    std::int32_t SetCommStatus2(std::int32_t mask, std::int32_t handling) override;
    std::int32_t SetCommStatus(std::int32_t mask, std::int32_t handling) override;
    std::int32_t SetDeviceStatus2(std::int32_t mask, std::int32_t handling) override;
    std::int32_t SetDeviceStatus(std::int32_t mask, std::int32_t handling) override;
    // Unlike the other setters, both SetAllRespCode forms take and return the handling enum itself
    // rather than a std::int32_t.
    i_enumDDBuiltinHandlingType SetAllRespCode2(i_enumDDBuiltinHandlingType handling) override;
    i_enumDDBuiltinHandlingType SetAllRespCode(i_enumDDBuiltinHandlingType handling) override;
    std::int32_t SetNoDevice2(std::int32_t handling) override;
    std::int32_t SetNoDevice(std::int32_t handling) override;
    std::int32_t SetRespCode2(std::int32_t code, std::int32_t handling) override;
    std::int32_t SetRespCode(std::int32_t code, std::int32_t handling) override;
    std::int32_t SetXmtrCommStatus(std::int32_t mask, std::int32_t handling) override;
    std::int32_t SetXmtrAllData(std::int32_t handling) override;
    std::int32_t SetXmtrDeviceStatus(std::int32_t mask, std::int32_t handling) override;
    std::int32_t SetXmtrAllRespCode(std::int32_t handling) override;
    std::int32_t SetXmtrData(std::int32_t byte, std::int32_t mask, std::int32_t handling) override;
    std::int32_t SetXmtrNoDevice(std::int32_t handling) override;
    std::int32_t SetXmtrRespCode(std::int32_t code, std::int32_t handling) override;
    // Overriding these two Abort overloads would hide every other Abort the interface declares;
    // the using-declaration after them brings those back into name lookup, so calls made through a
    // CRecordingBuiltinLibrary can still reach each interface overload.
    bool Abort(const CStrPP& message) override;
    bool Abort(bool showMessage) override;
    using IKVXBuiltinLibrary::Abort;
    // Identifier lists arrive as a bare const std::int32_t pointer with no count, so where a list
    // ends is decided by the implementation, not by this signature.
    i_enumDDBuiltinResponses Acknowledge(const CStrPP& prompt, const std::int32_t* ids) override;
    bool AddAbortMethod(const CStrPP& methodName) override;
    bool AssignDouble(const CStrPP& name, double value) override;
    bool AssignFloat(const CStrPP& name, float value) override;
    bool AssignInt(const CStrPP& name, int value) override;
    bool AssignLong(const CStrPP& name, std::int32_t value) override;
    bool AssignStr(const CStrPP& name, const CStrPP& value) override;
    bool AssignVar(const CStrPP& destination, const CStrPP& source) override;
    bool AssignArrayValue(const CStrPP& name, int index, const CDDCommonVariant& value) override;
    bool VAvalue(const CStrPP& name, int index, CDDCommonVariant& value) override;
    double Atof(const CStrPP& text) override;
    int Atoi(const CStrPP& text) override;
    bool AssignDouble2(const CStrPP& name, double value) override;
    void Debug(const CStrPP& text, const std::int32_t* ids) override;
    double DvarValue(const CStrPP& name) override;
    void Delay(std::int32_t seconds, const CStrPP& prompt, const std::int32_t* ids) override;
    void Display(const CStrPP& prompt, const std::int32_t* ids) override;
    void DisplayCommStatus(std::int32_t status) override;
    void DisplayDeviceStatus(std::int32_t status) override;
    void DisplayResponseStatus(std::int32_t command, std::int32_t responseCode) override;
    void DisplayXmtrStatus(const CStrPP& name, std::int32_t status) override;
    // The three status strings are out parameters that stay as they are, so after the call they
    // still hold whatever the caller put in them.
    i_enumDDBuiltinResponses ExtSendCommand(std::int32_t command, CStrPP& status, CStrPP& moreStatus1,
                                            CStrPP& moreStatus2) override;
    i_enumDDBuiltinResponses ExtSendCommandTrans(std::int32_t command, std::int32_t transaction, CStrPP& status,
                                                 CStrPP& moreStatus1, CStrPP& moreStatus2) override;
    bool AssignFloat2(const CStrPP& name, float value) override;
    double Fgetval() override;
    double FloatValue(const CStrPP& name) override;
    double Fsetval(double value) override;
    double FloatValue2(const CStrPP& name) override;
    CStrPP Ftoa(float value) override;
    i_enumDDBuiltinResponses GetDevVarValue(const CStrPP& prompt, const std::int32_t* ids, const CStrPP& name) override;
    int GetDouble(double* value) override;
    int GetFloat(float* value) override;
    int GetSigned(int* value) override;
    // The buffer and its maximum length belong to the caller; since the buffer is left as it is, a
    // test that reads it afterwards must pass one it has already filled and terminated.
    int GetString(char* buffer, int maximumLength) override;
    int GetUnsigned(std::uint32_t* value) override;
    bool GetDictionaryString(const CStrPP& key, CStrPP& text, std::int32_t maximumLength) override;
    i_enumDDBuiltinResponses GetLocalVarValue(const CStrPP& prompt, const std::int32_t* ids,
                                              CDDCommonVariant& value) override;
    i_enumDDBuiltinResponses GetMoreStatus(CStrPP& moreStatus1, CStrPP& moreStatus2) override;
    void GetStatusCodeString(const CStrPP& name, std::int32_t status, char* buffer,
                             std::int32_t maximumLength) override;
    // Inside this class's member functions an unqualified GetTickCount names this member, so any
    // global function of the same name must be reached as ::GetTickCount there.
    std::uint32_t GetTickCount() override;
    bool AssignInt2(const CStrPP& name, int value) override;
    std::int32_t Igetval() override;
    std::int32_t IntValue(const CStrPP& name) override;
    int Isetval(int value) override;
    std::int32_t IntValue2(const CStrPP& name) override;
    CStrPP Itoa(int value) override;
    bool AssignLong2(const CStrPP& name, std::int32_t value) override;
    std::int32_t Lgetval() override;
    std::int32_t LongValue(const CStrPP& name) override;
    std::int32_t Lsetval(std::int32_t value) override;
    std::int32_t LongValue2(const CStrPP& name) override;
    void ProcessAbort() override;
    void PutMessage(const CStrPP& prompt, const std::int32_t* ids) override;
    bool RemoveAbortMethod(const CStrPP& methodName) override;
    void RemoveAllAbortMethods() override;
    void RspcodeString(std::int32_t command, std::int32_t responseCode, CStrPP& text,
                       std::int32_t maximumLength) override;
    std::int32_t SaveValues() override;
    bool AssignStr2(const CStrPP& name, const CStrPP& value) override;
    void StringValue(const CStrPP& name, char* buffer, int size) override;
    std::int32_t SelectFromList(const CStrPP& prompt, const std::int32_t* ids, const CStrPP& options) override;
    void ShellExecute(const CStrPP& commandLine) override;
    i_enumDDBuiltinResponses Send(std::int32_t command, CStrPP& status) override;
    i_enumDDBuiltinResponses SendCommand(std::int32_t command) override;
    i_enumDDBuiltinResponses SendCommandTrans(std::int32_t command, std::int32_t transaction) override;
    i_enumDDBuiltinResponses SendTrans(std::int32_t command, std::int32_t transaction, CStrPP& status) override;
    std::int32_t SETNUMBEROFRETRIES(std::int32_t retries) override;
    std::int32_t VARID(const CStrPP& name) override;
    bool AssignVar2(const CStrPP& destination, const CStrPP& source) override;
    void ReadCommand(const CStrPP& commandName) override;
    void WriteCommand(const CStrPP& commandName) override;
    bool AssignArrayValue2(const CStrPP& name, int index, const CDDCommonVariant& value) override;
    int PutDoubleValue(const CStrPP& name, int index, double value) override;
    int GetDoubleValue(const CStrPP& name, int index, double* value) override;
    int PutFloatValue(const CStrPP& name, int index, float value) override;
    int GetFloatValue(const CStrPP& name, int index, float* value) override;
    int PutSignedValue(const CStrPP& name, int index, std::int32_t value) override;
    int GetSignedValue(const CStrPP& name, int index, std::int32_t* value) override;
    // The string array calls differ in direction: the put form receives a maximum length by value,
    // while the get form reports a length through an int pointer the caller owns.
    int PutStringValue(const CStrPP& name, int index, const CStrPP& value, int maximumLength) override;
    int GetStringValue(const CStrPP& name, int index, CStrPP& value, int* length) override;
    int PutUnsignedValue(const CStrPP& name, int index, std::uint32_t value) override;
    int GetUnsignedValue(const CStrPP& name, int index, std::uint32_t* value) override;
    void DelayTime(std::int32_t seconds) override;
    // CallMathFunction and CallMathFunctionLong are each overloaded on one or two CDDCommonVariant
    // operands; overload resolution picks the form by operand count, and the name picks a double
    // or std::int32_t result.
    double CallMathFunction(int function, const CDDCommonVariant& value) override;
    std::int32_t CallMathFunctionLong(int function, const CDDCommonVariant& value) override;
    double CallMathFunction(int function, const CDDCommonVariant& first, const CDDCommonVariant& second) override;
    std::int32_t CallMathFunctionLong(int function, const CDDCommonVariant& first,
                                      const CDDCommonVariant& second) override;
    void AddUnitTableEntry(int unitCode, double factor, double offset, const CStrPP& name,
                           const CStrPP& alternativeName) override;

private:
    // Takes the call's name as a std::string. The recorder answers used elsewhere in this code,
    // NextInt, NextBool and NextText, cover numbers, flags and text; this helper supplies the
    // double answers, which the script keeps as text.
    double NextDouble(const std::string& name);

    // Held by value and destroyed with this object. A derived class that logs the end of a run in
    // its destructor runs that body before this member is destroyed, so the list is still intact
    // there.
    CDDDefinitionList m_abortMethods;
};
