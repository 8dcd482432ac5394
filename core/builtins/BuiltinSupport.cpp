/*
 * Implements the shared state and helpers behind the builtin groups: binding to a library context,
 * fetching method variables and arrays from the data store, formatting and reporting builtin
 * errors through the context's GUI, expanding prompt placeholders, and running command
 * transactions with retry handling. The context and access type stored by Bind gate everything
 * that touches the store or model; Store and Model throw a not-bound exception when either is
 * unavailable. Reports feed back into the run: severe ones request an abort and clear the abort
 * methods through the owning library, and transactions set the abort or retry flag from the
 * response code.
 */
#include "core/builtins/BuiltinSupport.h"

#include "core/text/DDPrintF.h"
#include "core/text/MessageText.h"
#include "core/model/DDArray.h"
#include "core/model/DDCommand.h"
#include "core/model/DDMethod.h"
#include "core/model/DDTransactionDef.h"
#include "core/model/DDVariable.h"
#include "core/processing/CoreGUI.h"
#include "core/processing/CoreTracer.h"
#include "core/processing/DataStoreInterface.h"
#include "core/processing/ErrorHandlerInterface.h"
#include "core/processing/LibraryContextInterface.h"
#include "core/processing/ProcessingModelInterface.h"
#include "core/processing/StoreAssignments.h"
#include "core/processing/ValueTextFormatting.h"
#include "core/text/StringConstants.h"
#include "core/values/CommonException.h"
#include "platform/base/HResult.h"
#include "platform/registry/Registry.h"

#include <bit>
#include <cstdlib>
#include <optional>

namespace {

// Timeout handed to the GUI for reports of severity 2 and above; lower severities wait with
// kNoTimeLimit.
constexpr std::int32_t kSevereReportDelay = 600;
// Reinterpreted as a float to give the value of the variable NaNVariable builds.
constexpr std::uint32_t kNaNBits = 0xFFF00000u;

// The message table has no text for a variable that is not defined.
constexpr const char* kVariableNotDefinedText = "DD Syntax Error: Variable \"%{s}\" not defined!";

// Indexed by variable kind code: VariableKindName returns entries 0 through 18. KindOfValue's ddvT
// results are used as indexes here, so the order has to follow the numeric values of those kinds.
constexpr const char* kVariableKindNames[] = {
    "Float", "Double", "Int", "Unsigned", "Enumerator", "BitEnumerator", "Index", "ASCII", "PackedASCII", "Password",
    "BitString", "EUC", "Octet", "Visible", "Date", "Time", "DateAndTime", "Duration", "TimeValue",
};

// The exception Store, Model and SetActionValue throw when there is no context, or the context
// cannot supply a store or model.
ECommonException NotBound()
{
    return ECommonException(static_cast<std::uint32_t>(E_FAIL), "CBuiltinLibrary",
                            "The builtin library is not bound to a context!");
}

// A one-entry collection whose key "s" matches the %{s} placeholder in report texts such as
// kVariableNotDefinedText.
CVBCollection NamedValue(const char* key, const CDDCommonVariant& value)
{
    CVBCollection values;
    values.Add(CStrPP(key), value);
    return values;
}

// A new Float variable with id -1, named kNaNVariableName and holding the float made from
// kNaNBits. AccessVariable returns it without asking the store, so it works even when the support
// is unbound.
std::unique_ptr<CDDVariable> NaNVariable()
{
    auto variable = std::make_unique<CDDVariable>(CDDDefinition(-1, CBuiltinSupport::kNaNVariableName,
                                                                ddoKVariableDef));
    variable->setTypeInfo(std::make_unique<CDDType>(ddvTFloat));
    variable->putValue(CDDCommonVariant(std::bit_cast<float>(kNaNBits)));
    return variable;
}

// The variable kind whose values have the value's type, for the message
// that tells which value could not be converted.
std::int32_t KindOfValue(enumVariantType type)
{
    switch (type) {
    case vtBoolean:
    case vtInteger:
    case vtLong:
    case vtByte:
        return ddvTInt;
    case vtUnsignedLong:
    case vtUnsignedInteger:
        return ddvTUnsigned;
    case vtFloat:
        return ddvTFloat;
    case vtDouble:
    case vtCurrency:
        return ddvTDouble;
    case vtString:
        return ddvTASCII;
    case vtDateTime:
        return ddvTDateAndTime;
    default:
        return ddvTUndefined;
    }
}

// Linear search of one action list for a method id; a null list holds nothing.
bool ListHolds(const CDDDefinitionList* list, std::int32_t id)
{
    if (!list)
        return false;
    for (auto entry = list->getcBegin(); entry != list->getcEnd(); ++entry)
        if (entry->getID() == id)
            return true;
    return false;
}

} // namespace

// The abort-method list and the used-object set start empty and non-null, since AccessObject
// dereferences m_usedObjects unchecked. Trace settings are read here once and are not reread
// later.
CBuiltinSupport::CBuiltinSupport(IKVXBuiltinLibrary& library)
    : m_library(library)
    , m_abortMethods(std::make_unique<CDDDefinitionList>())
    , m_localVariables(std::make_unique<CVBCollection>())
    , m_usedObjects(std::make_unique<CDDDefinitionSet>())
{
    ReadTraceSettings();
}

CBuiltinSupport::~CBuiltinSupport() = default;

// Machine-wide registry values under kTracerKey; an absent value gives info level 0 and trace
// level 1.
void CBuiltinSupport::ReadTraceSettings()
{
    m_traceInfoLevel
        = static_cast<std::int32_t>(plat::CRegistry::ReadMachineDWord(kTracerKey, "TraceInfoLevel").value_or(0));
    m_traceLevel = static_cast<std::int32_t>(plat::CRegistry::ReadMachineDWord(kTracerKey, "TraceLevel").value_or(1));
}

// Only stores the two values; nothing is checked until Store or Model is called. A null context is
// accepted and makes those calls throw.
void CBuiltinSupport::Bind(i_enumDDAccessType access, ILibraryContext* context)
{
    m_context = context;
    m_access = access;
}

// Asks the context on every call, with the bound access type; no store pointer is kept between
// calls.
IDataStore& CBuiltinSupport::Store() const
{
    IDataStore* store = m_context ? m_context->getDataStore(m_access) : nullptr;
    if (!store)
        throw NotBound();
    return *store;
}

IProcessingModel& CBuiltinSupport::Model() const
{
    IProcessingModel* model = m_context ? m_context->getProcessingModel() : nullptr;
    if (!model)
        throw NotBound();
    return *model;
}

void CBuiltinSupport::putMethodDefinition(const CDDDefinition& definition)
{
    // Keeps its own copy, so the caller's definition need not outlive the run.
    m_methodDefinition = std::make_unique<CDDDefinition>(definition);
}

std::unique_ptr<CDDDefinitionSet> CBuiltinSupport::TakeUsedObjects()
{
    // Hands over every definition AccessObject recorded since the last take and starts a new empty
    // set.
    return std::exchange(m_usedObjects, std::make_unique<CDDDefinitionSet>());
}

void CBuiltinSupport::putLocalVariables(std::unique_ptr<CVBCollection> localVariables)
{
    m_localVariables = std::move(localVariables);
}

std::unique_ptr<CDDVariable> CBuiltinSupport::AccessVariable(const CDDDefinition* definition, const CStrPP& name)
{
    // The NaN name is answered before the store is asked. For any other name, AccessObject throws
    // unless the object passed CastToVariable.
    if (definition && definition->getName() == kNaNVariableName)
        return NaNVariable();
    std::unique_ptr<CDDObject> object = AccessObject(definition, false, name);
    return std::unique_ptr<CDDVariable>(object.release()->CastToVariable());
}

std::unique_ptr<CDDArray> CBuiltinSupport::AccessArray(const CDDDefinition* definition, const CStrPP& name)
{
    std::unique_ptr<CDDObject> object = AccessObject(definition, true, name);
    return std::unique_ptr<CDDArray>(object.release()->CastToArray());
}

std::unique_ptr<CDDObject> CBuiltinSupport::AccessObject(const CDDDefinition* definition, bool isArray,
                                                         const CStrPP& name)
{
    std::unique_ptr<CDDObject> object;
    // The store is asked only when both a definition and a context exist. A null definition, a
    // missing object, or an array where a variable is wanted (or the reverse) goes to
    // ReportNotDefined, which always throws. So the used-object set below is only reached with a
    // found object and a non-null definition, and it records each definition once.
    if (definition && m_context)
        object = Store().GetMethodObject(*definition);
    const bool fits = object && (isArray ? object->CastToArray() != nullptr : object->CastToVariable() != nullptr);
    if (!fits)
        ReportNotDefined(definition ? definition->getName() : name);
    if (!m_usedObjects->IsInSet(*definition))
        m_usedObjects->Add(*definition);
    return object;
}

bool CBuiltinSupport::IsAccessError(const ECommonException& error)
{
    // Tells the not-defined exception from other failures by its source, because its message text
    // is empty.
    return error.getErrorSource() == kAccessVariableSource;
}

void CBuiltinSupport::ReportNotDefined(const CStrPP& name)
{
    // Falls back to the built-in English text when the message table has none. The report is
    // severe, so it requests an abort and clears the abort methods before the throw leaves the
    // calling builtin.
    CStrPP text = LoadBuiltinText(idErrVarNameNotDefined);
    if (text.Length() == 0)
        text = kVariableNotDefinedText;
    const CVBCollection values = NamedValue("s", name);
    ReportBuiltinError(FormatBuiltinMessage(text, &values), 2);
    throw ECommonException(static_cast<std::uint32_t>(E_NOTIMPL), kAccessVariableSource, "");
}

bool CBuiltinSupport::IsActionContext()
{
    // True only when the method's object is a variable definition whose six action lists (pre/post
    // read, write and edit) include the running method's id. With no method definition, the id -1
    // is sought.
    auto* variable = m_methodObject ? m_methodObject->CastToObjectVariable() : nullptr;
    const CDDDefinition* definition = variable ? m_methodObject->getcDefinition() : nullptr;
    if (!definition || definition->getKind() != ddoKVariableDef)
        return false;
    const std::int32_t method = m_methodDefinition ? m_methodDefinition->getID() : -1;
    const CDDDefinitionList* lists[] = {
        variable->getcPreReadActions(), variable->getcPreWriteActions(), variable->getcPostReadActions(),
        variable->getcPostWriteActions(), variable->getcPreEditActions(), variable->getcPostEditActions(),
    };
    for (const CDDDefinitionList* list : lists)
        if (ListHolds(list, method))
            return true;
    // A non-variable object returns false silently above; only a variable that does not list the
    // method gets this severe wrong-context report.
    ReportBuiltinError(LoadBuiltinText(idErrWrongContext), 2);
    return false;
}

void CBuiltinSupport::SetActionValue(const CDDCommonVariant& value)
{
    // Dereferences the method object as a variable unchecked, so callers first need
    // IsActionContext to succeed.
    if (!m_context)
        throw NotBound();
    const CDDVariable& variable = *m_methodObject->CastToVariable();
    AssignVariableValue(*m_context, m_access, variable, value);
    // Rereads the object so later reads see the stored value; if the reread gives nothing, the
    // previous object is kept.
    if (std::unique_ptr<CDDObject> current = Store().ReadObject(*m_methodObject->getcDefinition()))
        m_methodObject = std::move(current);
}

CStrPP CBuiltinSupport::FilterBuiltinText(const CStrPP& text) const
{
    // Unbound, the text is filtered with an empty language.
    return FilterLanguageText(text, m_context ? m_context->getLanguage() : CStrPP());
}

CStrPP CBuiltinSupport::LoadBuiltinText(std::uint32_t number) const
{
    return FilterBuiltinText(LoadStdString(number));
}

CStrPP CBuiltinSupport::FormatBuiltinMessage(const CStrPP& text, const CVBCollection* values)
{
    // Explicit values win when non-empty; otherwise the local variables from putLocalVariables are
    // used.
    const CVBCollection* named = values && values->getCount() > 0 ? values : m_localVariables.get();
    const CVBCollection none;
    // The local variables are replaced by an empty collection either way. usedUp keeps the old
    // ones alive until DDPrintF has run, since named may point to them.
    std::unique_ptr<CVBCollection> usedUp = std::exchange(m_localVariables, std::make_unique<CVBCollection>());
    return DDPrintF(FilterBuiltinText(text), named ? *named : none);
}

void CBuiltinSupport::ReportBuiltinError(const CStrPP& text, std::int32_t severity)
{
    // Severity 2 and above waits up to kSevereReportDelay, then always requests an abort and has
    // the library drop all abort methods. Lower severities wait without limit and abort only on an
    // i_BI_ABORT answer. Without a GUI the answer is i_BI_SUCCESS, so a mild report then changes
    // nothing.
    const bool severe = severity >= 2;
    const std::int32_t delay = severe ? kSevereReportDelay : kNoTimeLimit;
    const std::int32_t answer = ShowUserMessage(i_ddmICritical, LoadBuiltinText(idTitleSyntaxError), text, nullptr,
                                                LoadBuiltinText(idHelpSyntaxError), delay);
    if (severe) {
        RequestAbort();
        m_library.RemoveAllAbortMethods();
    } else if (answer == i_BI_ABORT) {
        RequestAbort();
    }
}

void CBuiltinSupport::ReportConversionError(const CDDCommonVariant& value, const CStrPP& builtin)
{
    const CVBCollection values = NamedValue("s", value.ToString(1));
    // Example: a vtCurrency value maps to ddvTDouble, so the text ends with "Cannot convert
    // Double"; the value's text is offered to the formatter as s.
    const CStrPP text = CStrPP("Wrong variable type.\r\nBuiltin Function: ") + builtin + "\nCannot convert "
        + VariableKindName(KindOfValue(value.getVariantType()));
    ReportBuiltinError(FormatBuiltinMessage(text, &values), 2);
}

void CBuiltinSupport::ReportMessage(std::uint32_t number, const CDDCommonVariant& s, std::int32_t severity)
{
    // Loads the table text by number and formats it with s as the %{s} value.
    ReportText(LoadBuiltinText(number), s, severity);
}

void CBuiltinSupport::ReportText(const CStrPP& text, const CDDCommonVariant& s, std::int32_t severity)
{
    const CVBCollection values = NamedValue("s", s);
    ReportBuiltinError(FormatBuiltinMessage(text, &values), severity);
}

void CBuiltinSupport::ReportEvaluationError(const CStrPP& message)
{
    // Does nothing when unbound or when the context has no error handler.
    if (IErrorHandler* handler = m_context ? m_context->getErrorHandler() : nullptr)
        handler->EvaluationError(message);
}

std::int32_t CBuiltinSupport::ShowUserMessage(i_enumDDMessageIcons icon, const CStrPP& title, const CStrPP& prompt,
                                              CDDVariable* input, const CStrPP& help, std::int32_t delay)
{
    ICoreGUI* gui = m_context ? m_context->getGUI() : nullptr;
    // Without a context or GUI nothing is shown, and i_BI_SUCCESS is returned as the user's
    // answer.
    return gui ? gui->ShowUserMessage(icon, title, prompt, input, help, delay) : i_BI_SUCCESS;
}

CStrPP CBuiltinSupport::MessageTitle()
{
    // Uses the running method's label, filtered for the language, when the model returns it with a
    // non-empty label; otherwise the generic message title.
    std::unique_ptr<CDDMethod> method;
    if (m_context && m_methodDefinition)
        method = Model().GetMethod(m_access, *m_methodDefinition);
    if (method && method->getLabel().Length() > 0)
        return FilterBuiltinText(method->getLabel());
    return LoadBuiltinText(idTitleMessage);
}

CStrPP CBuiltinSupport::FormatPrompt(const CStrPP& prompt, const std::int32_t* ids)
{
    // Each %{n} becomes the formatted value of the variable whose id is ids[n]. ids is
    // zero-terminated, and n counts from zero; a non-numeric n reads as 0. Example: with ids {7,
    // 9, 0}, "A=%{1}" becomes "A=" plus the value of id 9. An out-of-range n is reported as severe
    // and dropped. An unclosed %{ is reported, and the rest of the text is copied unchanged.
    const std::string text(static_cast<const char*>(prompt));
    std::string output;
    std::size_t position = 0;
    for (;;) {
        const std::size_t open = text.find("%{", position);
        if (open == std::string::npos) {
            output += text.substr(position);
            break;
        }
        output += text.substr(position, open - position);
        const std::size_t close = text.find('}', open + 2);
        if (close == std::string::npos) {
            ReportMessage(idErrWrongMessageFormat, prompt, 2);
            output += text.substr(open);
            break;
        }
        const long index = std::strtol(text.substr(open + 2, close - open - 2).c_str(), nullptr, 10);
        std::int32_t count = 0;
        while (ids && ids[count] != 0)
            ++count;
        if (index >= 0 && index < count)
            output += static_cast<const char*>(PlaceholderText(ids[index]));
        else
            ReportMessage(idErrWrongMessageFormat, prompt, 2);
        position = close + 1;
    }
    // Every newline in the result is followed by a tab.
    CStrPP result;
    for (const char c : output) {
        result << c;
        if (c == '\n')
            result << '\t';
    }
    return result;
}

CStrPP CBuiltinSupport::PlaceholderText(std::int32_t id)
{
    // An unknown id, or any ECommonException while reading the variable, gives a severe report and
    // empty text, and the rest of the prompt is still built.
    const std::unique_ptr<CDDDefinition> definition = Store().GetDefinitionById(id);
    if (!definition) {
        ReportMessage(idErrInvalidVarId, CDDCommonVariant(static_cast<long>(id)), 2);
        return CStrPP();
    }
    try {
        const std::unique_ptr<CDDVariable> variable = AccessVariable(definition.get());
        return FilterBuiltinText(FormatVariableValue(*variable));
    } catch (const ECommonException&) {
        ReportMessage(idErrWrongVarType, definition->getName(), 2);
        return CStrPP();
    }
}

std::unique_ptr<CDDTransactionDef> CBuiltinSupport::ExecuteTransaction(const CDDCommand& command,
                                                                      std::int32_t transaction)
{
    // Runs the command's transaction through the model, then applies the all-response-code
    // handling to its response code before returning the definition with its results.
    auto definition = std::make_unique<CDDTransactionDef>(command, transaction);
    Model().ExecuteTransaction(m_access, *definition);
    HandleResponse(definition->getCommandResponseCode());
    return definition;
}

std::int32_t CBuiltinSupport::ExecuteWithRetries(const CDDCommand& command, std::int32_t transaction)
{
    // The retry flag is cleared before each attempt, so only the latest response can ask for
    // another. The loop repeats while no abort is requested, a retry is requested and attempts is
    // at most getRetries. With retries 2, at most 3 attempts run. Returns the number of attempts
    // made.
    std::int32_t attempts = 0;
    do {
        ClearRetryRequest();
        const std::unique_ptr<CDDTransactionDef> executed = ExecuteTransaction(command, transaction);
        putLastCommunicationResult(static_cast<i_enumDDBuiltinResponses>(executed->getCommunicationResult()));
        ++attempts;
    } while (!getAbortRequested() && getRetryRequested() && attempts <= getRetries());
    return attempts;
}

void CBuiltinSupport::HandleResponse(std::int32_t responseCode)
{
    // Zero means success and changes nothing. Any other code follows m_allResponseCodes: abort
    // requests an abort, retry sets the retry flag, and other handling ignores the code.
    if (responseCode == 0)
        return;
    if (m_allResponseCodes == i_ddbhT__ABORT__)
        RequestAbort();
    else if (m_allResponseCodes == i_ddbhT__RETRY__)
        m_retryRequested = true;
}

CStrPP CBuiltinSupport::VariableKindName(std::int32_t kind)
{
    // -1 is named Undefined; other codes outside 0 to 18 give empty text.
    if (kind == -1)
        return "Undefined";
    if (kind < 0 || kind >= static_cast<std::int32_t>(std::size(kVariableKindNames)))
        return CStrPP();
    return kVariableKindNames[kind];
}

CBuiltinScope::CBuiltinScope(CBuiltinSupport& support, const char* builtin)
{
    // The trace is created only if tracing is on when the scope is constructed, using the
    // support's current depth and levels. Otherwise the scope does nothing.
    if (support.getTraceOn())
        m_trace = std::make_unique<CMethodTrace>(support.getContext(), CStrPP("BuiltinMethod ") + builtin,
                                                 support.TraceDepth(), support.getTraceLevel(),
                                                 support.getTraceInfoLevel());
}

void CBuiltinScope::Exit(std::int32_t number)
{
    // A no-op when no trace was created.
    if (m_trace)
        m_trace->Exit(number);
}
