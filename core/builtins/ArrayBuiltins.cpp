/*
 * Reads and writes single elements of named arrays for compiled device methods. Each call resolves
 * the name to a definition in the store and fetches the array through support. It then reads the
 * element, scaled by the element type's factor where asked, or assigns it. The typed Get and Put
 * calls share one path through ResolveArray and ReadElement or PutArrayValue. A failure on that
 * path closes the scope with an EElementExit code, reports any message, requests abort and returns
 * i_BI_ABORT. AssignArrayValue and VAvalue instead return bool and do not themselves request
 * abort.
 */
#include "core/builtins/ArrayBuiltins.h"

#include "core/builtins/BuiltinSupport.h"
#include "core/model/DDArray.h"
#include "core/model/DDVariable.h"
#include "core/processing/DataStoreInterface.h"
#include "core/processing/StoreAssignments.h"
#include "core/values/CommonException.h"
#include "core/values/DDVariantOperators.h"
#include "core/values/VariantException.h"

namespace {

constexpr const char* kArrayNotFound = "ARRAY not found, ";
constexpr const char* kWrongIndex = "Wrong array item index.";
constexpr const char* kCannotScale = "Cannot scale value.";
constexpr const char* kResolveFailed = "GetArrayValue: Internal Error #1.";
constexpr const char* kElementFailed = "GetArrayValue: Internal Error #2.";
constexpr const char* kWrongItemType = "Array item type is not valid.";
constexpr const char* kInternalError = ": Internal Error.";
constexpr const char* kElementScope = "GetArrayValue";
constexpr double kUnscaled = 1.0;

// Exit codes given to the scope, one for each place the element path can stop, so a trace shows
// which step ended a read or write; 0 is success.
enum EElementExit : std::int32_t {
    kExitDone = 0,
    kExitNoDefinition = 1,
    kExitNoArray = 2,
    kExitResolveFailed = 3,
    kExitWrongIndex = 4,
    kExitCannotScale = 5,
    kExitElementError = 6,
    kExitElementFailed = 7,
    kExitNoElementType = 8,
};

} // namespace

CArrayBuiltins::CArrayBuiltins(CBuiltinSupport& support) : m_support(support) { }

bool CArrayBuiltins::AssignArrayValue(const CStrPP& name, int index, const CDDCommonVariant& value)
{
    CBuiltinScope scope(m_support, "AssignArrayValue");
    const std::unique_ptr<CDDDefinition> definition = m_support.Store().GetDefinition(name);
    // Nothing here catches: a lookup or assignment failure propagates out of the builtin, and only
    // a completed assignment closes the scope with 0.
    const std::unique_ptr<CDDArray> array = m_support.AccessArray(definition.get(), name);
    AssignArrayItem(*m_support.getContext(), m_support.getAccess(), *array, index, value);
    scope.Exit(0);
    return true;
}

bool CArrayBuiltins::VAvalue(const CStrPP& name, int index, CDDCommonVariant& value)
{
    CBuiltinScope scope(m_support, "VAvalue");
    const std::unique_ptr<CDDDefinition> definition = m_support.Store().GetDefinition(name);
    std::unique_ptr<CDDArray> array;
    if (definition) {
        try {
            array = m_support.AccessArray(definition.get(), name);
        } catch (const ECommonException& error) {
            if (!CBuiltinSupport::IsAccessError(error))
                throw;
        }
    }
    // Also reached when the name has no definition. The error is reported but no abort is
    // requested, so the method can carry on after a false result.
    if (!array) {
        m_support.ReportBuiltinError(CStrPP(kArrayNotFound) + name, 2);
        scope.Exit(1);
        return false;
    }
    // A null element means the index lies outside the array; an element that is found is copied
    // unscaled.
    const CDDCommonVariant* element = array->getcItem(index);
    if (!element) {
        m_support.ReportBuiltinError(kWrongIndex, 2);
        scope.Exit(2);
        return false;
    }
    value = *element;
    scope.Exit(0);
    return true;
}

int CArrayBuiltins::PutDoubleValue(const CStrPP& name, int index, double value)
{
    return PutArrayValue(name, index, CDDCommonVariant(value));
}

int CArrayBuiltins::PutFloatValue(const CStrPP& name, int index, float value)
{
    return PutArrayValue(name, index, CDDCommonVariant(value));
}

int CArrayBuiltins::PutSignedValue(const CStrPP& name, int index, std::int32_t value)
{
    // Widened to long here, and to unsigned long below, so the variant is built from a long value.
    return PutArrayValue(name, index, CDDCommonVariant(static_cast<long>(value)));
}

int CArrayBuiltins::PutUnsignedValue(const CStrPP& name, int index, std::uint32_t value)
{
    return PutArrayValue(name, index, CDDCommonVariant(static_cast<unsigned long>(value)));
}

int CArrayBuiltins::PutStringValue(const CStrPP& name, int index, const CStrPP& value, int maximumLength)
{
    // The value is cut to maximumLength characters before it is stored: "ABCDEF" with 4 stores
    // "ABCD", and a shorter value is stored as it is.
    const CStrPP text = value.Length() > maximumLength ? value.Left(maximumLength) : value;
    return PutArrayValue(name, index, CDDCommonVariant(text));
}

int CArrayBuiltins::GetDoubleValue(const CStrPP& name, int index, double* value)
{
    // Double reads pass false and skip scaling; the Float, Signed and Unsigned reads below pass
    // true.
    return ReadConverted(name, index, false, "GetDoubleValue", value,
                         [](const CDDCommonVariant& element) { return element.getDouble(); });
}

int CArrayBuiltins::GetFloatValue(const CStrPP& name, int index, float* value)
{
    return ReadConverted(name, index, true, "GetFloatValue", value,
                         [](const CDDCommonVariant& element) { return element.getFloat(); });
}

int CArrayBuiltins::GetSignedValue(const CStrPP& name, int index, std::int32_t* value)
{
    return ReadConverted(name, index, true, "GetSignedValue", value, [](const CDDCommonVariant& element) {
        return static_cast<std::int32_t>(element.getLong());
    });
}

int CArrayBuiltins::GetUnsignedValue(const CStrPP& name, int index, std::uint32_t* value)
{
    return ReadConverted(name, index, true, "GetUnsignedValue", value, [](const CDDCommonVariant& element) {
        return static_cast<std::uint32_t>(element.getUnsignedLong());
    });
}

int CArrayBuiltins::GetStringValue(const CStrPP& name, int index, CStrPP& value, int* length)
{
    CStrPP text;
    // The string is read unscaled into a local, so value stays untouched on any failure.
    const int result = ReadConverted(name, index, false, "GetStringValue", &text,
                                     [](const CDDCommonVariant& element) { return element.getString(); });
    if (result != 0)
        return result;
    // A null length pointer is treated as an internal error and requests abort, even though the
    // element was read.
    if (!length)
        return Fail(CStrPP("GetStringValue") + kInternalError);
    // "PRESSURE" with *length 5 gives "PRESS" and *length stays 5; "AB" with *length 10 gives "AB"
    // and sets *length to 2.
    if (text.Length() > *length)
        text = text.Left(*length);
    value = text;
    *length = text.Length();
    return 0;
}

template <typename T, typename Convert>
int CArrayBuiltins::ReadConverted(const CStrPP& name, int index, bool scaled, const char* builtin, T* value,
                                  Convert convert)
{
    CDDCommonVariant element;
    // The element is read before value is checked, so a missing array or a bad index is reported
    // ahead of a null output pointer.
    const int result = scaled ? GetScaledArrayValue(name, index, element) : GetArrayValue(name, index, element);
    if (result != 0)
        return result;
    // A null value pointer skips the conversion and ends in the builtin's internal error. A
    // variant conversion failure gets the item-type message instead.
    if (value) {
        try {
            *value = convert(element);
            return 0;
        } catch (const EVariantException&) {
            return Fail(kWrongItemType);
        } catch (...) {
            // Reported below as the builtin's own failure.
        }
    }
    return Fail(CStrPP(builtin) + kInternalError);
}

int CArrayBuiltins::GetArrayValue(const CStrPP& name, int index, CDDCommonVariant& value)
{
    // Both reads and PutArrayValue use this one scope name, so a trace shows every element access
    // under GetArrayValue.
    CBuiltinScope scope(m_support, kElementScope);
    return ReadElement(scope, name, index, false, value);
}

int CArrayBuiltins::GetScaledArrayValue(const CStrPP& name, int index, CDDCommonVariant& value)
{
    CBuiltinScope scope(m_support, kElementScope);
    return ReadElement(scope, name, index, true, value);
}

int CArrayBuiltins::PutArrayValue(const CStrPP& name, int index, const CDDCommonVariant& value)
{
    CBuiltinScope scope(m_support, kElementScope);
    const std::unique_ptr<CDDArray> array = ResolveArray(scope, name);
    if (!array)
        return i_BI_ABORT;
    try {
        // Any ECommonException from the assignment is reported as a wrong index (exit 6); any
        // other exception gets exit 7.
        AssignArrayItem(*m_support.getContext(), m_support.getAccess(), *array, index, value);
    } catch (const ECommonException&) {
        return Abort(scope, kExitElementError, kWrongIndex);
    } catch (...) {
        return Abort(scope, kExitElementFailed, kElementFailed);
    }
    scope.Exit(kExitDone);
    return 0;
}

std::unique_ptr<CDDArray> CArrayBuiltins::ResolveArray(CBuiltinScope& scope, const CStrPP& name)
{
    try {
        const std::unique_ptr<CDDDefinition> definition = m_support.Store().GetDefinition(name);
        // A name with no definition gives exit 1 and requests abort with no message.
        if (!definition) {
            Abort(scope, kExitNoDefinition);
            return nullptr;
        }
        return m_support.AccessArray(definition.get(), name);
    } catch (const ECommonException& error) {
        // An access error (exit 2) requests abort without a message; any other failure gives exit
        // 3 and reports the internal error.
        if (CBuiltinSupport::IsAccessError(error))
            Abort(scope, kExitNoArray);
        else
            Abort(scope, kExitResolveFailed, kResolveFailed);
    } catch (...) {
        Abort(scope, kExitResolveFailed, kResolveFailed);
    }
    return nullptr;
}

int CArrayBuiltins::ReadElement(CBuiltinScope& scope, const CStrPP& name, int index, bool scaled,
                                CDDCommonVariant& value)
{
    const std::unique_ptr<CDDArray> array = ResolveArray(scope, name);
    if (!array)
        return i_BI_ABORT;
    const CDDCommonVariant* element = array->getcItem(index);
    if (!element)
        return Abort(scope, kExitWrongIndex, kWrongIndex);
    try {
        // Scaling can throw. A variant error means the value cannot be scaled (exit 5), an access
        // error while the type is reached gives exit 8, any other ECommonException gives exit 6,
        // and anything else gives exit 7.
        value = scaled ? Scaled(*array, *element) : *element;
    } catch (const EVariantException&) {
        return Abort(scope, kExitCannotScale, kCannotScale);
    } catch (const ECommonException& error) {
        if (CBuiltinSupport::IsAccessError(error))
            return Abort(scope, kExitNoElementType);
        return Abort(scope, kExitElementError, kWrongIndex);
    } catch (...) {
        return Abort(scope, kExitElementFailed, kElementFailed);
    }
    scope.Exit(kExitDone);
    return 0;
}

CDDCommonVariant CArrayBuiltins::Scaled(CDDArray& array, const CDDCommonVariant& element)
{
    const double factor = ScalingFactor(array);
    // A factor of exactly 1.0 returns the element as it is, keeping its variant type. Otherwise an
    // element of 250 with a factor of 0.1 yields the product 25.
    if (factor == kUnscaled)
        return element;
    return element * CDDCommonVariant(factor);
}

double CArrayBuiltins::ScalingFactor(CDDArray& array)
{
    std::unique_ptr<CDDVariable> resolved;
    const CDDVariable* typeVariable = array.getcTypeVariable();
    // When the array does not carry its type variable, the variable is fetched by the array's
    // type. It is held in resolved so the pointer stays valid until the type info is read.
    if (!typeVariable) {
        resolved = m_support.AccessVariable(array.getcType());
        typeVariable = resolved.get();
    }
    const CDDType* type = typeVariable->getcTypeInfo();
    return type ? type->getScalingFactor() : kUnscaled;
}

int CArrayBuiltins::Abort(CBuiltinScope& scope, std::int32_t exit, const char* message)
{
    // The exit code is recorded before any message is reported. Without a message, only the abort
    // is requested; with one, Fail reports it and requests the abort.
    scope.Exit(exit);
    if (message)
        return Fail(message);
    m_support.RequestAbort();
    return i_BI_ABORT;
}

int CArrayBuiltins::Fail(const CStrPP& message)
{
    m_support.ReportBuiltinError(message, 2);
    m_support.RequestAbort();
    return i_BI_ABORT;
}
