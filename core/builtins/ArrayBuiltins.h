#pragma once
// CArrayBuiltins: how a compiled device method reads and writes single
// elements of the description's arrays, naming the array and a 0-based
// element index. Arrays are reached through the store's method cache like
// variables; an element written goes to the store at once with the whole
// array. The typed reads of Float, Signed and Unsigned values apply the
// element type's scaling factor; Double and String reads do not.
#include "core/processing/KVXBuiltinLibrary.h"

#include <cstdint>
#include <memory>

class CBuiltinScope;
class CBuiltinSupport;
class CDDArray;

class CArrayBuiltins {
public:
    explicit CArrayBuiltins(CBuiltinSupport& support);

    // A missing array passes as the error of AccessArray.
    bool AssignArrayValue(const CStrPP& name, int index, const CDDCommonVariant& value);
    // False, reported, for a missing array or an index outside the array.
    bool VAvalue(const CStrPP& name, int index, CDDCommonVariant& value);

    // 0, or i_BI_ABORT with the method's abort requested.
    int PutDoubleValue(const CStrPP& name, int index, double value);
    int PutFloatValue(const CStrPP& name, int index, float value);
    int PutSignedValue(const CStrPP& name, int index, std::int32_t value);
    int PutUnsignedValue(const CStrPP& name, int index, std::uint32_t value);
    int PutStringValue(const CStrPP& name, int index, const CStrPP& value, int maximumLength);
    int GetDoubleValue(const CStrPP& name, int index, double* value);
    int GetFloatValue(const CStrPP& name, int index, float* value);
    int GetSignedValue(const CStrPP& name, int index, std::int32_t* value);
    int GetUnsignedValue(const CStrPP& name, int index, std::uint32_t* value);
    // Shortens the text to *length when it is longer and writes back the
    // length delivered.
    int GetStringValue(const CStrPP& name, int index, CStrPP& value, int* length);

private:
    int GetArrayValue(const CStrPP& name, int index, CDDCommonVariant& value);
    int GetScaledArrayValue(const CStrPP& name, int index, CDDCommonVariant& value);
    int PutArrayValue(const CStrPP& name, int index, const CDDCommonVariant& value);
    // The named array through the method cache; null (reported, abort
    // requested) when it cannot be had.
    std::unique_ptr<CDDArray> ResolveArray(CBuiltinScope& scope, const CStrPP& name);
    // The element at the index, or i_BI_ABORT (reported, abort requested).
    int ReadElement(CBuiltinScope& scope, const CStrPP& name, int index, bool scaled, CDDCommonVariant& value);
    // The element multiplied by the element type's scaling factor when it
    // is not 1.
    CDDCommonVariant Scaled(CDDArray& array, const CDDCommonVariant& element);
    double ScalingFactor(CDDArray& array);
    // The element, scaled or not, converted into *value; a failure to
    // convert is reported and requests abort.
    template <typename T, typename Convert>
    int ReadConverted(const CStrPP& name, int index, bool scaled, const char* builtin, T* value, Convert convert);
    // Closes the scope, reports the message when there is one and requests
    // abort; i_BI_ABORT.
    int Abort(CBuiltinScope& scope, std::int32_t exit, const char* message = nullptr);
    int Fail(const CStrPP& message);

    CBuiltinSupport& m_support;
};
