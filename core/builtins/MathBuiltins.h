#pragma once
// CMathBuiltins: the builtins that compute rather than reach the device:
// text-to-number and number-to-text conversions, the numbered functions of
// CallMathFunction (trigonometry, logarithms, rounding, classification,
// text conversion and comparison, a message, and copying a device value into
// the offline data set) and the entries of the model's unit table.
//
// A numbered function produces a value; one that produces nothing, is not
// known or fails leaves it Null, which the entries hand out as 0. A failure
// marks the method for abort and never throws to the compiled method.
#include "core/values/DDCommonVariant.h"
#include "core/values/StrPP.h"

#include <cstdint>

class CBuiltinSupport;

class CMathBuiltins {
public:
    // Function numbers of CallMathFunction.
    static constexpr int kRoundToDecimals = 1016;
    static constexpr int kCompareTexts = 3000;
    static constexpr int kShowMessage = 4000;
    static constexpr int kCopyToOffline = 4002;

    explicit CMathBuiltins(CBuiltinSupport& support);

    double Atof(const CStrPP& text);
    int Atoi(const CStrPP& text);
    CStrPP Ftoa(float value);
    CStrPP Itoa(int value);

    // The numbered function of one or of two values.
    CDDCommonVariant Evaluate(int function, const CDDCommonVariant& value);
    CDDCommonVariant Evaluate(int function, const CDDCommonVariant& first, const CDDCommonVariant& second);

    double CallMathFunction(int function, const CDDCommonVariant& value);
    std::int32_t CallMathFunctionLong(int function, const CDDCommonVariant& value);
    double CallMathFunction(int function, const CDDCommonVariant& first, const CDDCommonVariant& second);
    std::int32_t CallMathFunctionLong(int function, const CDDCommonVariant& first, const CDDCommonVariant& second);

    // Hands the entry to the context's processing model; a model that keeps
    // no unit table is reported and marks the method for abort.
    void AddUnitTableEntry(int unitCode, double factor, double offset, const CStrPP& name,
                           const CStrPP& alternativeName);

private:
    CDDCommonVariant EvaluateOne(int function, const CDDCommonVariant& value);
    CDDCommonVariant EvaluateTwo(int function, const CDDCommonVariant& first, const CDDCommonVariant& second);
    void ShowMessage(const CDDCommonVariant& prompt, const CDDCommonVariant& ids);
    void CopyToOffline(const CDDCommonVariant& name);

    CBuiltinSupport& m_support;
};
