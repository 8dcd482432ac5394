#pragma once
// CBuiltinSupport: the state that every builtin of one library shares (the
// binding to a method run, the abort and retry flags, the retry settings,
// the abort methods, the local variables, the objects the method used and
// the trace settings) and the operations the builtin groups share: reaching
// a variable or array through the store's method cache, the check that the
// method runs as an action of its variable, the language handling of texts,
// the error reports that interrupt a method with a message box, and the
// execution of one transaction with its response handling.
//
// The reports never throw on their own; AccessVariable and AccessArray
// report first and then throw, so that a builtin that catches the error
// still leaves the user informed and the method marked for abort.
#include "core/model/DDDefinition.h"
#include "core/model/DDDefinitionList.h"
#include "core/model/DDDefinitionSet.h"
#include "core/model/VBCollection.h"
#include "core/processing/KVXBuiltinLibrary.h"
#include "core/processing/MethodTrace.h"
#include "core/values/StrPP.h"

#include <cstdint>
#include <memory>

class CDDArray;
class CDDCommand;
class CDDObject;
class CDDTransactionDef;
class CDDVariable;
class ECommonException;
class IDataStore;
class IProcessingModel;

class CBuiltinSupport {
public:
    static constexpr const char* kAccessVariableSource = "CBuiltinLibrary::AccessVariable";
    static constexpr const char* kNaNVariableName = "___KVX___NaN";
    static constexpr const char* kTracerKey = "SOFTWARE\\Kavex\\PB\\DebugTracer";
    static constexpr std::int32_t kDefaultRetries = 3;
    // The delay of a user message that waits for its answer without a time limit.
    static constexpr std::int32_t kNoTimeLimit = -1;

    // `library` is the interface the shared operations call back through
    // (RemoveAllAbortMethods). Reads the trace settings.
    explicit CBuiltinSupport(IKVXBuiltinLibrary& library);
    ~CBuiltinSupport();
    CBuiltinSupport(const CBuiltinSupport&) = delete;
    CBuiltinSupport& operator=(const CBuiltinSupport&) = delete;

    // Binding.
    ILibraryContext* getContext() const { return m_context; }
    i_enumDDAccessType getAccess() const { return m_access; }
    void Bind(i_enumDDAccessType access, ILibraryContext* context);
    void Forget() { m_context = nullptr; }
    // The store and the model of the bound context; ECommonException without one.
    IDataStore& Store() const;
    IProcessingModel& Model() const;

    // The method run.
    CDDObject* getMethodObject() const { return m_methodObject.get(); }
    void putMethodObject(std::unique_ptr<CDDObject> object) { m_methodObject = std::move(object); }
    const CDDDefinition* getMethodDefinition() const { return m_methodDefinition.get(); }
    void putMethodDefinition(const CDDDefinition& definition);
    CDDDefinitionSet& UsedObjects() { return *m_usedObjects; }
    // Hands out the used-object set and starts a new empty one.
    std::unique_ptr<CDDDefinitionSet> TakeUsedObjects();

    // Flags and settings.
    bool getAbortRequested() const { return m_abortRequested; }
    void RequestAbort() { m_abortRequested = true; }
    bool getRetryRequested() const { return m_retryRequested; }
    void ClearRetryRequest() { m_retryRequested = false; }
    i_enumDDBuiltinResponses getLastCommunicationResult() const { return m_lastCommunicationResult; }
    void putLastCommunicationResult(i_enumDDBuiltinResponses result) { m_lastCommunicationResult = result; }
    std::int32_t getRetries() const { return m_retries; }
    void putRetries(std::int32_t retries) { m_retries = retries; }
    i_enumDDBuiltinHandlingType getAllResponseCodes() const { return m_allResponseCodes; }
    void putAllResponseCodes(i_enumDDBuiltinHandlingType handling) { m_allResponseCodes = handling; }
    CDDDefinitionList* getAbortMethods() { return m_abortMethods.get(); }
    void ClearAbortMethods() { m_abortMethods = std::make_unique<CDDDefinitionList>(); }
    void putLocalVariables(std::unique_ptr<CVBCollection> localVariables);

    // Tracing.
    void putTraceOn(bool on) { m_traceOn = on; }
    bool getTraceOn() const { return m_traceOn; }
    std::int32_t getTraceLevel() const { return m_traceLevel; }
    std::int32_t getTraceInfoLevel() const { return m_traceInfoLevel; }
    // The nesting counter that all trace scopes of the library share.
    std::int32_t* TraceDepth() { return &m_traceDepth; }

    // A copy of the variable or array that the method names, read through
    // the store's method cache; its definition joins the used objects. The
    // name "___KVX___NaN" gives a Float NaN variable of no store. A missing
    // definition or object is reported at severity 2 (with `name` when there
    // is no definition), then thrown.
    std::unique_ptr<CDDVariable> AccessVariable(const CDDDefinition* definition, const CStrPP& name = CStrPP());
    std::unique_ptr<CDDArray> AccessArray(const CDDDefinition* definition, const CStrPP& name = CStrPP());
    // Whether the error is the missing object that AccessVariable or
    // AccessArray reported and threw.
    static bool IsAccessError(const ECommonException& error);
    // Whether the running method is an action of the method object's
    // variable; a variable whose action list lacks the method is reported.
    bool IsActionContext();
    // Assigns the value to the method object's variable and makes the
    // store's new copy the method object.
    void SetActionValue(const CDDCommonVariant& value);

    // Texts for the context's language.
    CStrPP FilterBuiltinText(const CStrPP& text) const;
    CStrPP LoadBuiltinText(std::uint32_t number) const;
    // Fills the placeholders from `values` when it holds any, else from the
    // local variables, which are used up either way.
    CStrPP FormatBuiltinMessage(const CStrPP& text, const CVBCollection* values);
    void ReportBuiltinError(const CStrPP& text, std::int32_t severity);
    void ReportConversionError(const CDDCommonVariant& value, const CStrPP& builtin);
    // Loads, formats and reports a numbered message with one named value s.
    void ReportMessage(std::uint32_t number, const CDDCommonVariant& s, std::int32_t severity);
    // Formats and reports a text with one named value s.
    void ReportText(const CStrPP& text, const CDDCommonVariant& s, std::int32_t severity);
    void ReportEvaluationError(const CStrPP& message);
    // The user's answer, i_BI_SUCCESS without a GUI.
    std::int32_t ShowUserMessage(i_enumDDMessageIcons icon, const CStrPP& title, const CStrPP& prompt,
                                 CDDVariable* input, const CStrPP& help, std::int32_t delay);
    // The running method's label for the language, else the standard title.
    CStrPP MessageTitle();
    // The prompt with its "%{n}" placeholders replaced by the display texts
    // of the variables that the identifier list names (a 0-ended list).
    CStrPP FormatPrompt(const CStrPP& prompt, const std::int32_t* ids);

    // One execution of one transaction of the command, with the response
    // handling; the transaction as executed.
    std::unique_ptr<CDDTransactionDef> ExecuteTransaction(const CDDCommand& command, std::int32_t transaction);
    // Runs one transaction again while the latest response asks for a retry,
    // no abort is requested and retries are left; keeps the last result as
    // the last communication result and answers the number of attempts.
    std::int32_t ExecuteWithRetries(const CDDCommand& command, std::int32_t transaction);
    // What a non-zero response code asks for by the all-response-code setting.
    void HandleResponse(std::int32_t responseCode);

    // The text of a variable kind for messages; empty for an unknown kind.
    static CStrPP VariableKindName(std::int32_t kind);

private:
    void ReadTraceSettings();
    std::unique_ptr<CDDObject> AccessObject(const CDDDefinition* definition, bool isArray, const CStrPP& name);
    [[noreturn]] void ReportNotDefined(const CStrPP& name);
    CStrPP PlaceholderText(std::int32_t id);

    IKVXBuiltinLibrary& m_library;
    ILibraryContext* m_context = nullptr;
    i_enumDDAccessType m_access = i_ddmaTOnline;
    i_enumDDBuiltinResponses m_lastCommunicationResult = i_BI_SUCCESS;
    bool m_abortRequested = false;
    bool m_retryRequested = false;
    std::int32_t m_retries = kDefaultRetries;
    i_enumDDBuiltinHandlingType m_allResponseCodes = i_ddbhT__IGNORE__;
    std::unique_ptr<CDDDefinitionList> m_abortMethods;
    std::unique_ptr<CVBCollection> m_localVariables;
    std::unique_ptr<CDDDefinitionSet> m_usedObjects;
    std::unique_ptr<CDDObject> m_methodObject;
    std::unique_ptr<CDDDefinition> m_methodDefinition;
    std::int32_t m_traceDepth = 0;
    bool m_traceOn = false;
    std::int32_t m_traceLevel = 1;
    std::int32_t m_traceInfoLevel = 0;
};

// The trace scope of one builtin call: "BuiltinMethod <name>" while the
// library's tracing is on, nothing otherwise.
class CBuiltinScope {
public:
    CBuiltinScope(CBuiltinSupport& support, const char* builtin);
    CBuiltinScope(const CBuiltinScope&) = delete;
    CBuiltinScope& operator=(const CBuiltinScope&) = delete;

    // Closes the scope with the exit number of the return path taken.
    void Exit(std::int32_t number);

private:
    std::unique_ptr<CMethodTrace> m_trace;
};
