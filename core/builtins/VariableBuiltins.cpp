/*
 * Reads and writes description variables for a method, either by name or as the action variable of
 * the object the method runs for. Named access goes through NamedVariable (the store's definition,
 * then CBuiltinSupport::AccessVariable), and writes go through AssignVariableValue with the
 * context and the access. Action access works only in an action context, where the method object
 * is cast to a variable; ReadActionValue, ActionLong, SetActionValue and Fgetval all share this
 * path. Each builtin opens a CBuiltinScope and exits it with 0 on success and a nonzero number per
 * failure path. Read failures answer 0, -1 or a fixed fallback instead of throwing, except where
 * an error is rethrown on purpose.
 */
#include "core/builtins/VariableBuiltins.h"

#include "core/builtins/BuiltinSupport.h"
#include "core/model/DDVariable.h"
#include "core/processing/DataStoreInterface.h"
#include "core/processing/StoreAssignments.h"
#include "core/values/CommonException.h"
#include "core/values/VariantException.h"

#include <cstring>
#include <utility>

namespace {

// Fixed texts of the reports that these builtins make themselves.
constexpr const char* kValueTooLong = "Value length more then VARIABLE size.";
constexpr const char* kVariableNotFound = "Variable not found, ";
constexpr const char* kWrongSize = "Wrong VARIABLE(size).";
// Byte size given to a local integer variable in GetLocalVarValue.
constexpr std::int32_t kLocalIntegerSize = 4;

// Integer variants become int, floating variants become double, and every other variant type,
// strings included, becomes ASCII.
enumDDVariableType LocalKindOf(enumVariantType type)
{
    switch (type) {
    case vtInteger:
    case vtLong:
        return ddvTInt;
    case vtFloat:
    case vtDouble:
        return ddvTDouble;
    default:
        return ddvTASCII;
    }
}

// The buffer must hold Length() + 1 bytes; the terminator is copied from the text itself.
void CopyWithTerminator(const CStrPP& text, char* buffer)
{
    std::memcpy(buffer, static_cast<const char*>(text), static_cast<std::size_t>(text.Length()) + 1);
}

} // namespace

// Outside an action context, *value gets outside when both are present and otherwise stays
// untouched, and the answer is -1. So GetDouble gives 0.0, GetSigned gives -1, and GetFloat leaves
// its target as it was.
template <typename T, typename Convert>
int CVariableBuiltins::ReadActionValue(T* value, const char* builtin, std::optional<T> outside, Convert convert)
{
    CDDVariable* variable = ActionVariable();
    if (!variable) {
        if (value && outside)
            *value = *outside;
        return -1;
    }
    try {
        // The conversion runs before the null check, so a conversion error is still reported when
        // there is no target. A null target answers -1, and a failed conversion leaves *value
        // untouched.
        T read = convert(*variable->getValue());
        if (!value)
            return -1;
        *value = std::move(read);
        return 0;
    } catch (const EVariantException&) {
        ReportConversionError(*variable, builtin);
        return -1;
    }
}

CVariableBuiltins::CVariableBuiltins(CBuiltinSupport& support) : m_support(support) { }

// Unlike AssignValue, nothing is caught here: an exception from the lookup or the assignment
// leaves the builtin.
bool CVariableBuiltins::AssignDouble(const CStrPP& name, double value)
{
    CBuiltinScope scope(m_support, "AssignDouble");
    const std::unique_ptr<CDDVariable> variable = NamedVariable(name);
    AssignVariableValue(*m_support.getContext(), m_support.getAccess(), *variable, CDDCommonVariant(value));
    scope.Exit(0);
    return true;
}

bool CVariableBuiltins::AssignFloat(const CStrPP& name, float value)
{
    return AssignValue("AssignFloat", name, CDDCommonVariant(value));
}

bool CVariableBuiltins::AssignInt(const CStrPP& name, int value)
{
    return AssignValue("AssignInt", name, CDDCommonVariant(static_cast<long>(value)));
}

bool CVariableBuiltins::AssignLong(const CStrPP& name, std::int32_t value)
{
    return AssignValue("AssignLong", name, CDDCommonVariant(static_cast<long>(value)));
}

bool CVariableBuiltins::AssignStr(const CStrPP& name, const CStrPP& value)
{
    CBuiltinScope scope(m_support, "AssignStr");
    try {
        const std::unique_ptr<CDDVariable> variable = NamedVariable(name);
        const CDDType* type = variable->getcTypeInfo();
        // The type's size bounds the text length: with a size of 8, a 9-character value is
        // reported and exits with 2, while 8 characters are assigned. A variable without a type is
        // reported the same way.
        if (!type || type->getSize() < value.Length()) {
            m_support.ReportEvaluationError(kValueTooLong);
            scope.Exit(2);
            return false;
        }
        AssignVariableValue(*m_support.getContext(), m_support.getAccess(), *variable, CDDCommonVariant(value));
    } catch (...) {
        scope.Exit(1);
        return false;
    }
    scope.Exit(0);
    return true;
}

bool CVariableBuiltins::AssignVar(const CStrPP& destination, const CStrPP& source)
{
    CBuiltinScope scope(m_support, "AssignVar");
    try {
        const std::unique_ptr<CDDVariable> target = NamedVariable(destination);
        const std::unique_ptr<CDDVariable> origin = NamedVariable(source);
        // The source value is copied before the assignment. Both names must resolve, or the scope
        // exits with 1 and the answer is false.
        const CDDCommonVariant value(*origin->getValue());
        AssignVariableValue(*m_support.getContext(), m_support.getAccess(), *target, value);
    } catch (...) {
        scope.Exit(1);
        return false;
    }
    scope.Exit(0);
    return true;
}

double CVariableBuiltins::FloatValue(const CStrPP& name)
{
    CBuiltinScope scope(m_support, "FloatValue");
    // Any failure, whether the lookup or the conversion, answers 0.0 and exits with 1.
    try {
        const double value = NamedVariable(name)->getValue()->getDouble();
        scope.Exit(0);
        return value;
    } catch (...) {
        scope.Exit(1);
        return 0.0;
    }
}

double CVariableBuiltins::DvarValue(const CStrPP& name)
{
    {
        CBuiltinScope scope(m_support, "DvarValue");
        scope.Exit(0);
    }
    return FloatValue(name);
}

std::int32_t CVariableBuiltins::IntValue(const CStrPP& name)
{
    // IntValue reports a missing name and lets other errors through; LongValue stays silent on
    // every failure (see NamedLong).
    return NamedLong("IntValue", name, true);
}

std::int32_t CVariableBuiltins::LongValue(const CStrPP& name)
{
    return NamedLong("LongValue", name, false);
}

void CVariableBuiltins::StringValue(const CStrPP& name, char* buffer, int size)
{
    CBuiltinScope scope(m_support, "StringValue");
    std::unique_ptr<CDDVariable> variable;
    try {
        variable = NamedVariable(name);
    } catch (const ECommonException& error) {
        // Only access errors are reported as "not found"; any other ECommonException is rethrown
        // to the caller.
        if (!CBuiltinSupport::IsAccessError(error))
            throw;
        m_support.ReportBuiltinError(CStrPP(kVariableNotFound) + name, 2);
        scope.Exit(1);
        return;
    }
    CStrPP text;
    try {
        text = variable->getValue()->getString();
    } catch (const EVariantException&) {
        ReportConversionError(*variable, "StringValue");
        scope.Exit(2);
        return;
    }
    // size is compared with the length without the terminator, so the buffer needs size + 1 bytes.
    // A text of exactly size characters is copied, while a null buffer is reported as a wrong size
    // and exits with 3.
    if (!buffer || text.Length() > size) {
        m_support.ReportBuiltinError(kWrongSize, 2);
        scope.Exit(3);
        return;
    }
    CopyWithTerminator(text, buffer);
    scope.Exit(0);
}

double CVariableBuiltins::Fgetval()
{
    CBuiltinScope scope(m_support, "Fgetval");
    CDDVariable* variable = ActionVariable();
    if (!variable) {
        scope.Exit(1);
        return 0.0;
    }
    try {
        const double value = variable->getValue()->getDouble();
        scope.Exit(0);
        return value;
    } catch (const EVariantException&) {
        // Unlike the other getters, a conversion failure is not reported here; it only answers 0.0
        // and exits with 2.
        scope.Exit(2);
        return 0.0;
    }
}

double CVariableBuiltins::Fsetval(double value)
{
    // The value comes back when it is written, and its negation when there is no action variable:
    // 2.5 gives -2.5. Isetval and Lsetval answer 0 instead.
    return SetActionValue("Fsetval", CDDCommonVariant(value)) ? value : -value;
}

std::int32_t CVariableBuiltins::Igetval()
{
    // The second name is the one that appears in a conversion report.
    return ActionLong("Igetval", "igetval");
}

int CVariableBuiltins::Isetval(int value)
{
    return SetActionValue("Isetval", CDDCommonVariant(static_cast<long>(value))) ? value : 0;
}

std::int32_t CVariableBuiltins::Lgetval()
{
    return ActionLong("Lgetval", "lgetval");
}

std::int32_t CVariableBuiltins::Lsetval(std::int32_t value)
{
    return SetActionValue("Lsetval", CDDCommonVariant(static_cast<long>(value))) ? value : 0;
}

int CVariableBuiltins::GetDouble(double* value)
{
    return ReadActionValue(value, "GetDouble", std::optional<double>(0.0),
                           [](const CDDCommonVariant& read) { return read.getDouble(); });
}

int CVariableBuiltins::GetFloat(float* value)
{
    return ReadActionValue(value, "GetFloat", std::optional<float>(),
                           [](const CDDCommonVariant& read) { return read.getFloat(); });
}

int CVariableBuiltins::GetSigned(int* value)
{
    return ReadActionValue(value, "GetSigned", std::optional<int>(-1),
                           [](const CDDCommonVariant& read) { return static_cast<int>(read.getLong()); });
}

// On failure, a null buffer or a negative maximum, the answer is -1 and the buffer stays
// untouched. Otherwise the text is cut to maximumLength, so the buffer needs maximumLength + 1
// bytes.
int CVariableBuiltins::GetString(char* buffer, int maximumLength)
{
    CStrPP text;
    const int result = ReadActionValue(&text, "GetString", std::optional<CStrPP>(),
                                       [](const CDDCommonVariant& read) { return read.getString(); });
    if (result != 0 || !buffer || maximumLength < 0)
        return -1;
    if (text.Length() > maximumLength)
        text = text.Left(maximumLength);
    CopyWithTerminator(text, buffer);
    return 0;
}

int CVariableBuiltins::GetUnsigned(std::uint32_t* value)
{
    // Outside an action context the target is left untouched.
    return ReadActionValue(value, "GetUnsigned", std::optional<std::uint32_t>(), [](const CDDCommonVariant& read) {
        return static_cast<std::uint32_t>(read.getUnsignedLong());
    });
}

i_enumDDBuiltinResponses CVariableBuiltins::GetDevVarValue(const CStrPP& prompt, const std::int32_t* ids,
                                                           const CStrPP& name)
{
    CBuiltinScope scope(m_support, "GetDevVarValue");
    std::unique_ptr<CDDVariable> variable;
    try {
        // Any lookup failure marks the method for abort and answers i_BI_ERROR with exit 1.
        variable = NamedVariable(name);
    } catch (...) {
        m_support.RequestAbort();
        scope.Exit(1);
        return i_BI_ERROR;
    }
    if (AskUser(prompt, ids, *variable) == i_BI_ABORT) {
        m_support.RequestAbort();
        scope.Exit(2);
        return i_BI_ABORT;
    }
    // The variable as the user edited it is handed to PutVariable only after a dialog that was not
    // cancelled.
    PutVariable(*m_support.getContext(), m_support.getAccess(), *variable);
    scope.Exit(0);
    return i_BI_SUCCESS;
}

i_enumDDBuiltinResponses CVariableBuiltins::GetLocalVarValue(const CStrPP& prompt, const std::int32_t* ids,
                                                             CDDCommonVariant& value)
{
    CBuiltinScope scope(m_support, "GetLocalVarValue");
    // A temporary local variable, which belongs to no store, whose type follows the variant type
    // of value; integers get a size of 4.
    CDDVariable local(CDDDefinition(-1, "", ddoKVariableDef));
    if (CDDVariableClass* variableClass = local.getClass())
        variableClass->putClassInfo(ddvCLocal, true);
    auto type = std::make_unique<CDDType>(LocalKindOf(value.getVariantType()));
    if (type->getKind() == ddvTInt)
        type->putSize(kLocalIntegerSize);
    local.setTypeInfo(std::move(type));
    local.putValue(value);
    if (AskUser(prompt, ids, local) == i_BI_ABORT) {
        m_support.RequestAbort();
        scope.Exit(1);
        return i_BI_ABORT;
    }
    // value is overwritten only after a dialog that was not cancelled; a cancel leaves it as
    // passed in.
    value = *local.getValue();
    scope.Exit(0);
    return i_BI_SUCCESS;
}

// The not-a-number variable belongs to no store, so its name is known
// without a definition of the description.
std::unique_ptr<CDDVariable> CVariableBuiltins::NamedVariable(const CStrPP& name)
{
    std::unique_ptr<CDDDefinition> definition = m_support.Store().GetDefinition(name);
    // Any other unknown name reaches AccessVariable with a null definition and the name.
    if (!definition && name == CBuiltinSupport::kNaNVariableName)
        definition = std::make_unique<CDDDefinition>(-1, name, ddoKVariableDef);
    return m_support.AccessVariable(definition.get(), name);
}

bool CVariableBuiltins::AssignValue(const char* builtin, const CStrPP& name, const CDDCommonVariant& value)
{
    CBuiltinScope scope(m_support, builtin);
    // Any exception, from the lookup or the assignment, answers false with exit 1.
    try {
        const std::unique_ptr<CDDVariable> variable = NamedVariable(name);
        AssignVariableValue(*m_support.getContext(), m_support.getAccess(), *variable, value);
    } catch (...) {
        scope.Exit(1);
        return false;
    }
    scope.Exit(0);
    return true;
}

std::int32_t CVariableBuiltins::NamedLong(const char* builtin, const CStrPP& name, bool reportMissing)
{
    CBuiltinScope scope(m_support, builtin);
    std::unique_ptr<CDDVariable> variable;
    // With reportMissing, an access error is reported as "not found" and answers 0, and any other
    // exception is rethrown. Without it, every failure answers 0 silently. Both cases exit with 1.
    try {
        variable = NamedVariable(name);
    } catch (const ECommonException& error) {
        if (reportMissing && !CBuiltinSupport::IsAccessError(error))
            throw;
        if (reportMissing)
            m_support.ReportBuiltinError(CStrPP(kVariableNotFound) + name, 2);
        scope.Exit(1);
        return 0;
    } catch (...) {
        if (reportMissing)
            throw;
        scope.Exit(1);
        return 0;
    }
    // LongOf exits this scope, so its result is answered directly.
    return LongOf(scope, *variable, builtin);
}

std::int32_t CVariableBuiltins::ActionLong(const char* builtin, const char* conversionName)
{
    CBuiltinScope scope(m_support, builtin);
    CDDVariable* variable = ActionVariable();
    if (!variable) {
        scope.Exit(1);
        return 0;
    }
    return LongOf(scope, *variable, conversionName);
}

// The caller's scope is exited here. The long is narrowed to 32 bits, and a conversion failure is
// reported under conversionName, answering 0 with exit 2.
std::int32_t CVariableBuiltins::LongOf(CBuiltinScope& scope, CDDVariable& variable, const char* conversionName)
{
    try {
        const auto value = static_cast<std::int32_t>(variable.getValue()->getLong());
        scope.Exit(0);
        return value;
    } catch (const EVariantException&) {
        ReportConversionError(variable, conversionName);
        scope.Exit(2);
        return 0;
    }
}

bool CVariableBuiltins::SetActionValue(const char* builtin, const CDDCommonVariant& value)
{
    CBuiltinScope scope(m_support, builtin);
    // Only the action variable's presence is checked; the write itself goes through
    // CBuiltinSupport::SetActionValue.
    if (!ActionVariable()) {
        scope.Exit(1);
        return false;
    }
    m_support.SetActionValue(value);
    scope.Exit(0);
    return true;
}

// The value as far as it could be read: a value that could not be filled
// from its default is shown as stored.
void CVariableBuiltins::ReportConversionError(CDDVariable& variable, const char* builtin)
{
    m_support.ReportConversionError(*variable.getcValuePlain(), builtin);
}

CDDVariable* CVariableBuiltins::ActionVariable()
{
    // The object is cast only in an action context; outside one the answer is null and the object
    // is not used.
    CDDObject* object = m_support.getMethodObject();
    return m_support.IsActionContext() ? object->CastToVariable() : nullptr;
}

i_enumDDBuiltinResponses CVariableBuiltins::AskUser(const CStrPP& prompt, const std::int32_t* ids, CDDVariable& input)
{
    const CStrPP title = m_support.MessageTitle();
    const CStrPP text = m_support.FormatPrompt(prompt, ids);
    // The input dialog edits input in place, and its answer is cast to the builtin response type.
    return static_cast<i_enumDDBuiltinResponses>(
        m_support.ShowUserMessage(i_ddmIInput, title, text, &input, CStrPP(), CBuiltinSupport::kNoTimeLimit));
}
