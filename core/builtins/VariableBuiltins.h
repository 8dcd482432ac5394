#pragma once
// CVariableBuiltins: how a compiled device method reads and assigns the
// values of the description's variables: by name, as the variable whose
// action the method runs as (the method object), and by asking the user.
// Variables are reached through the store's method cache, so a method's
// assignments go to the store at once and are undone when the library ends
// without committing them.
#include "core/processing/KVXBuiltinLibrary.h"

#include <cstdint>
#include <memory>
#include <optional>

class CBuiltinScope;
class CBuiltinSupport;
class CDDVariable;

class CVariableBuiltins {
public:
    explicit CVariableBuiltins(CBuiltinSupport& support);

    bool AssignDouble(const CStrPP& name, double value);
    bool AssignFloat(const CStrPP& name, float value);
    bool AssignInt(const CStrPP& name, int value);
    bool AssignLong(const CStrPP& name, std::int32_t value);
    bool AssignStr(const CStrPP& name, const CStrPP& value);
    bool AssignVar(const CStrPP& destination, const CStrPP& source);
    double FloatValue(const CStrPP& name);
    // Traces itself, then reads with FloatValue.
    double DvarValue(const CStrPP& name);
    std::int32_t IntValue(const CStrPP& name);
    std::int32_t LongValue(const CStrPP& name);
    void StringValue(const CStrPP& name, char* buffer, int size);

    double Fgetval();
    double Fsetval(double value);
    std::int32_t Igetval();
    int Isetval(int value);
    std::int32_t Lgetval();
    std::int32_t Lsetval(std::int32_t value);
    int GetDouble(double* value);
    int GetFloat(float* value);
    int GetSigned(int* value);
    int GetString(char* buffer, int maximumLength);
    int GetUnsigned(std::uint32_t* value);

    i_enumDDBuiltinResponses GetDevVarValue(const CStrPP& prompt, const std::int32_t* ids, const CStrPP& name);
    i_enumDDBuiltinResponses GetLocalVarValue(const CStrPP& prompt, const std::int32_t* ids,
                                              CDDCommonVariant& value);

private:
    // The named variable through the method cache (reported and thrown when
    // there is none).
    std::unique_ptr<CDDVariable> NamedVariable(const CStrPP& name);
    // Assigns the value to the named variable; false on any failure.
    bool AssignValue(const char* builtin, const CStrPP& name, const CDDCommonVariant& value);
    // The long value of the named variable with the reports of IntValue and
    // LongValue.
    std::int32_t NamedLong(const char* builtin, const CStrPP& name, bool reportMissing);
    // The method object's variable when the method runs as one of its
    // actions, else null.
    CDDVariable* ActionVariable();
    // The action variable's value as a long, traced as `builtin`.
    std::int32_t ActionLong(const char* builtin, const char* conversionName);
    // The variable's value as a long; a value that cannot be converted is
    // reported with `conversionName` and gives 0.
    std::int32_t LongOf(CBuiltinScope& scope, CDDVariable& variable, const char* conversionName);
    // Assigns the value to the action variable; false outside its actions.
    bool SetActionValue(const char* builtin, const CDDCommonVariant& value);
    // The action variable's value converted into `value` (untraced): 0, or
    // -1 outside its actions (storing `outside` when given) or when the
    // value cannot be converted (reported with the builtin's name).
    template <typename T, typename Convert>
    int ReadActionValue(T* value, const char* builtin, std::optional<T> outside, Convert convert);
    void ReportConversionError(CDDVariable& variable, const char* builtin);
    i_enumDDBuiltinResponses AskUser(const CStrPP& prompt, const std::int32_t* ids, CDDVariable& input);

    CBuiltinSupport& m_support;
};
