/*
 * Declares the library object handed to a compiled method. Each interface override either answers
 * from the shared CBuiltinSupport inline or is defined elsewhere for one of the group members. The
 * support is declared first, so it is built before the groups whose initializers take it. The
 * C-linkage factory at the end hands the object out only through its interface.
 */
#pragma once
// CBuiltinLibrary: the core's builtin function library for one method run.
// The caller binds it with Initialize, the compiled method calls builtins,
// SaveValues commits what the method changed, and destroying the library
// without SaveValues puts back what the method changed. The builtins live
// in groups (CCommunicationBuiltins, CStatusBuiltins, CAbortBuiltins,
// CUserInteractionBuiltins, CVariableBuiltins, CArrayBuiltins, CMathBuiltins)
// over the shared state of CBuiltinSupport.
//
// Every builtin but the second entries and GetTickCount traces itself as
// "BuiltinMethod <name>" while a trace sink was connected at Initialize.
#include "core/builtins/AbortBuiltins.h"
#include "core/builtins/ArrayBuiltins.h"
#include "core/builtins/BuiltinSupport.h"
#include "core/builtins/CommunicationBuiltins.h"
#include "core/builtins/MathBuiltins.h"
#include "core/builtins/StatusBuiltins.h"
#include "core/builtins/UserInteractionBuiltins.h"
#include "core/builtins/VariableBuiltins.h"
#include "core/processing/KVXBuiltinLibrary.h"

class CBuiltinLibrary : public IKVXBuiltinLibrary {
public:
    CBuiltinLibrary();
    // Bound to a context: puts back what the method changed and did not
    // commit, and invalidates the method's own variable when it changed.
    ~CBuiltinLibrary() override;
    // Copying and assignment are deleted, so a run's bound state, and the put-back the destructor
    // performs, belong to exactly one object.
    CBuiltinLibrary(const CBuiltinLibrary&) = delete;
    CBuiltinLibrary& operator=(const CBuiltinLibrary&) = delete;

    void Initialize(i_enumDDAccessType access, ILibraryContext* context, const CDDDefinition& method,
                    CDDObject* object) override;
    // Never vetoes a disconnect; Disconnect leaves all further cleanup to m_support.Forget.
    bool QueryDisconnect() override { return true; }
    void Disconnect() override { m_support.Forget(); }

    // The support keeps this collection for one message only: the next message it formats with no
    // values of its own reads it, and formatting any message replaces it with an empty collection.
    void putLocalVariables(std::unique_ptr<CVBCollection> localVariables) override;
    // Answered by the support, whose ExecuteWithRetries stores the communication result of each
    // attempt; after a retried send this is the last attempt's result.
    i_enumDDBuiltinResponses getLastCommunicationResult() override { return m_support.getLastCommunicationResult(); }
    void putLastCommunicationResult(i_enumDDBuiltinResponses result) override;
    bool getAbortRequested() override { return m_support.getAbortRequested(); }
    // The support sets the retry flag when a nonzero response code meets retry handling, and
    // clears it before each attempt of a send; abort requests come from abort handling and from
    // severe error reports.
    bool getRetryRequested() override { return m_support.getRetryRequested(); }
    CDDDefinitionList* getAbortMethods() override { return m_support.getAbortMethods(); }

    i_enumDDBuiltinHandlingType SetAllRespCode2(i_enumDDBuiltinHandlingType handling) override;
    i_enumDDBuiltinHandlingType SetAllRespCode(i_enumDDBuiltinHandlingType handling) override;
    std::int32_t SetCommStatus2(std::int32_t mask, std::int32_t handling) override;
    std::int32_t SetCommStatus(std::int32_t mask, std::int32_t handling) override;
    std::int32_t SetDeviceStatus2(std::int32_t mask, std::int32_t handling) override;
    std::int32_t SetDeviceStatus(std::int32_t mask, std::int32_t handling) override;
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
    void DisplayCommStatus(std::int32_t status) override;
    void DisplayDeviceStatus(std::int32_t status) override;
    void DisplayResponseStatus(std::int32_t command, std::int32_t responseCode) override;
    void DisplayXmtrStatus(const CStrPP& name, std::int32_t status) override;
    void RspcodeString(std::int32_t command, std::int32_t responseCode, CStrPP& text,
                       std::int32_t maximumLength) override;
    void GetStatusCodeString(const CStrPP& name, std::int32_t status, char* buffer,
                             std::int32_t maximumLength) override;
    i_enumDDBuiltinResponses GetMoreStatus(CStrPP& moreStatus1, CStrPP& moreStatus2) override;

    bool AssignDouble(const CStrPP& name, double value) override;
    bool AssignFloat(const CStrPP& name, float value) override;
    bool AssignInt(const CStrPP& name, int value) override;
    bool AssignLong(const CStrPP& name, std::int32_t value) override;
    bool AssignStr(const CStrPP& name, const CStrPP& value) override;
    bool AssignVar(const CStrPP& destination, const CStrPP& source) override;
    bool AssignDouble2(const CStrPP& name, double value) override;
    double DvarValue(const CStrPP& name) override;
    i_enumDDBuiltinResponses ExtSendCommand(std::int32_t command, CStrPP& status, CStrPP& moreStatus1,
                                            CStrPP& moreStatus2) override;
    i_enumDDBuiltinResponses ExtSendCommandTrans(std::int32_t command, std::int32_t transaction, CStrPP& status,
                                                 CStrPP& moreStatus1, CStrPP& moreStatus2) override;
    bool AssignFloat2(const CStrPP& name, float value) override;
    double Fgetval() override;
    double FloatValue(const CStrPP& name) override;
    double Fsetval(double value) override;
    double FloatValue2(const CStrPP& name) override;
    i_enumDDBuiltinResponses GetDevVarValue(const CStrPP& prompt, const std::int32_t* ids,
                                            const CStrPP& name) override;
    int GetDouble(double* value) override;
    int GetFloat(float* value) override;
    int GetSigned(int* value) override;
    int GetString(char* buffer, int maximumLength) override;
    int GetUnsigned(std::uint32_t* value) override;
    i_enumDDBuiltinResponses GetLocalVarValue(const CStrPP& prompt, const std::int32_t* ids,
                                              CDDCommonVariant& value) override;
    std::uint32_t GetTickCount() override;
    bool AssignInt2(const CStrPP& name, int value) override;
    std::int32_t Igetval() override;
    std::int32_t IntValue(const CStrPP& name) override;
    int Isetval(int value) override;
    std::int32_t IntValue2(const CStrPP& name) override;
    bool AssignLong2(const CStrPP& name, std::int32_t value) override;
    std::int32_t Lgetval() override;
    std::int32_t LongValue(const CStrPP& name) override;
    std::int32_t Lsetval(std::int32_t value) override;
    std::int32_t LongValue2(const CStrPP& name) override;
    void RemoveAllAbortMethods() override;
    bool AddAbortMethod(const CStrPP& methodName) override;
    bool RemoveAbortMethod(const CStrPP& methodName) override;
    void ProcessAbort() override;
    // Overriding these two Abort overloads would hide every other Abort overload of the interface;
    // the using declaration after them brings those back into this class's scope.
    bool Abort(bool showMessage) override;
    bool Abort(const CStrPP& message) override;
    using IKVXBuiltinLibrary::Abort;
    std::int32_t SaveValues() override;
    bool AssignStr2(const CStrPP& name, const CStrPP& value) override;
    void StringValue(const CStrPP& name, char* buffer, int size) override;
    i_enumDDBuiltinResponses Send(std::int32_t command, CStrPP& status) override;
    i_enumDDBuiltinResponses SendCommand(std::int32_t command) override;
    i_enumDDBuiltinResponses SendCommandTrans(std::int32_t command, std::int32_t transaction) override;
    i_enumDDBuiltinResponses SendTrans(std::int32_t command, std::int32_t transaction, CStrPP& status) override;
    std::int32_t SETNUMBEROFRETRIES(std::int32_t retries) override;
    bool AssignVar2(const CStrPP& destination, const CStrPP& source) override;
    void ReadCommand(const CStrPP& commandName) override;
    void WriteCommand(const CStrPP& commandName) override;

    bool AssignArrayValue(const CStrPP& name, int index, const CDDCommonVariant& value) override;
    bool AssignArrayValue2(const CStrPP& name, int index, const CDDCommonVariant& value) override;
    bool VAvalue(const CStrPP& name, int index, CDDCommonVariant& value) override;
    int PutDoubleValue(const CStrPP& name, int index, double value) override;
    int GetDoubleValue(const CStrPP& name, int index, double* value) override;
    int PutFloatValue(const CStrPP& name, int index, float value) override;
    int GetFloatValue(const CStrPP& name, int index, float* value) override;
    int PutSignedValue(const CStrPP& name, int index, std::int32_t value) override;
    int GetSignedValue(const CStrPP& name, int index, std::int32_t* value) override;
    int PutStringValue(const CStrPP& name, int index, const CStrPP& value, int maximumLength) override;
    int GetStringValue(const CStrPP& name, int index, CStrPP& value, int* length) override;
    int PutUnsignedValue(const CStrPP& name, int index, std::uint32_t value) override;
    int GetUnsignedValue(const CStrPP& name, int index, std::uint32_t* value) override;

    i_enumDDBuiltinResponses Acknowledge(const CStrPP& prompt, const std::int32_t* ids) override;
    void Debug(const CStrPP& text, const std::int32_t* ids) override;
    void Delay(std::int32_t seconds, const CStrPP& prompt, const std::int32_t* ids) override;
    void Display(const CStrPP& prompt, const std::int32_t* ids) override;
    bool GetDictionaryString(const CStrPP& key, CStrPP& text, std::int32_t maximumLength) override;
    void PutMessage(const CStrPP& prompt, const std::int32_t* ids) override;
    std::int32_t SelectFromList(const CStrPP& prompt, const std::int32_t* ids, const CStrPP& options) override;
    std::int32_t VARID(const CStrPP& name) override;
    void DelayTime(std::int32_t seconds) override;
    void ShellExecute(const CStrPP& commandLine) override;

    double Atof(const CStrPP& text) override;
    int Atoi(const CStrPP& text) override;
    CStrPP Ftoa(float value) override;
    CStrPP Itoa(int value) override;
    double CallMathFunction(int function, const CDDCommonVariant& value) override;
    std::int32_t CallMathFunctionLong(int function, const CDDCommonVariant& value) override;
    double CallMathFunction(int function, const CDDCommonVariant& first, const CDDCommonVariant& second) override;
    std::int32_t CallMathFunctionLong(int function, const CDDCommonVariant& first,
                                      const CDDCommonVariant& second) override;
    void AddUnitTableEntry(int unitCode, double factor, double offset, const CStrPP& name,
                           const CStrPP& alternativeName) override;

    // The text of a variable kind in error messages; empty for an unknown kind.
    static CStrPP VariableKindName(std::int32_t kind) { return CBuiltinSupport::VariableKindName(kind); }

private:
    void DiscardMethodChanges();

    // Declared before every group, so it is constructed first and destroyed last; m_math,
    // m_arrays, m_status and m_abort take it in their initializers and rely on it already
    // existing.
    CBuiltinSupport m_support;
    CCommunicationBuiltins m_communication;
    CVariableBuiltins m_variables;
    CMathBuiltins m_math{m_support};
    CUserInteractionBuiltins m_userInteraction;
    CArrayBuiltins m_arrays{m_support};
    CStatusBuiltins m_status{m_support};
    // Declared last and also given *this, so every other member is already constructed when it
    // receives the library.
    CAbortBuiltins m_abort{m_support, *this};
};

// The core module's export: a new builtin library in its initial state,
// owned by the caller; null when it cannot be allocated.
extern "C" IKVXBuiltinLibrary* GetBuiltinLibrary();
