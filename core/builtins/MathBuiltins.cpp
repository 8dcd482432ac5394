/*
 * Numeric and text conversions, numbered math functions, a prompt shown to the user and the copy
 * of an online variable into the offline store. All numbered functions pass through Evaluate,
 * which turns any ECommonException or std::exception into an abort request and an empty variant.
 * CallMathFunction and CallMathFunctionLong read that variant as a double or a long. Failures
 * inside the helpers are raised as EMathFunction so that the same catch handles them.
 */
#include "core/builtins/MathBuiltins.h"

#include "core/builtins/BuiltinSupport.h"
#include "core/model/DDDefinitionSet.h"
#include "core/model/DDVariable.h"
#include "core/processing/DataStoreInterface.h"
#include "core/processing/LibraryContextInterface.h"
#include "core/processing/ObjectLock.h"
#include "core/processing/ProcessingModelInterface.h"
#include "core/values/CommonException.h"
#include "platform/base/PrintfFormat.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <vector>

namespace {

constexpr const char* kNoUnitTable = "The processing model keeps no unit table.";
// Indexed by the number of decimals; kMaxRoundedDecimals must stay the last valid index.
constexpr double kPowersOfTen[] = {1.0, 10.0, 100.0, 1000.0, 10000.0, 100000.0, 1000000.0, 10000000.0};
constexpr int kMaxRoundedDecimals = 7;

// A numbered function that cannot produce its value.
class EMathFunction : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

double CubeRoot(double x)
{
    // Zero is returned directly, since its logarithm has no finite value.
    if (x == 0.0)
        return 0.0;
    // Taking the root of the magnitude and then restoring the sign handles negatives. Example: -8
    // gives exp(log 8 / 3), about 2, returned as -2.
    const double root = std::exp(std::log(std::fabs(x)) / 3.0);
    return x < 0.0 ? -root : root;
}

// Truncation toward zero; a value without a 32-bit integer part is refused.
int TruncateToInt(double x)
{
    constexpr double kBelowMin = -2147483649.0;
    constexpr double kAboveMax = 2147483648.0;
    // The open bounds accept every value that truncates into the int range. Example: 2147483647.9
    // gives 2147483647, -2147483648.5 gives -2147483648. NaN fails both comparisons and is
    // refused.
    if (!(x > kBelowMin && x < kAboveMax))
        throw EMathFunction("value outside the 32-bit integer range");
    return static_cast<int>(x);
}

int Classify(double x)
{
    switch (std::fpclassify(x)) {
    case FP_NORMAL:
        return 1;
    case FP_INFINITE:
        return 2;
    case FP_NAN:
        return 3;
    // Zero and subnormal values both fall here and give 4.
    default:
        return 4;
    }
}

double TextAsNumber(const CDDCommonVariant& value)
{
    return std::strtod(value.getCharString().get(), nullptr);
}

// Beyond the float range the narrowing gives the infinity of the sign, as
// the hardware does, without leaving it to the conversion.
float NarrowToFloat(double x)
{
    // Infinities and NaN are finite-checked out and pass through the cast unchanged. Example: 1e39
    // becomes +infinity.
    if (std::isfinite(x) && std::fabs(x) > std::numeric_limits<float>::max())
        return x < 0.0 ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
    return static_cast<float>(x);
}

double RoundToDecimals(double value, int decimals)
{
    // A count outside 0..7 leaves the value unrounded.
    if (decimals < 0 || decimals > kMaxRoundedDecimals)
        return value;
    const double power = kPowersOfTen[decimals];
    // Halves round upward. Example: 1.25 with 1 decimal gives floor(12.5 + 0.5) / 10 = 1.3, and
    // -1.25 gives floor(-12.5 + 0.5) / 10 = -1.2.
    return std::floor(value * power + 0.5) / power;
}

int CompareTexts(const CDDCommonVariant& first, const CDDCommonVariant& second)
{
    const int order = std::strcmp(first.getCharString().get(), second.getCharString().get());
    // strcmp's magnitude is reduced to -1, 0 or 1.
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

template <typename T>
std::vector<std::int32_t> ZeroEndedIds(const T* values)
{
    std::vector<std::int32_t> ids;
    for (; *values != 0; ++values)
        ids.push_back(static_cast<std::int32_t>(*values));
    // The terminating 0 is appended only when some identifier precedes it. A list that starts with
    // 0 gives an empty vector, which ShowMessage turns into a null list.
    if (!ids.empty())
        ids.push_back(0);
    return ids;
}

void WriteOffline(IDataStore& offline, const CDDDefinition& definition, CDDObject* copy, CDDVariable& source)
{
    CDDVariable* target = copy ? copy->CastToVariable() : nullptr;
    if (!target)
        throw EMathFunction("the offline object is no variable");
    target->putValue(*source.getValue());
    // Without a lock the value stays in the cached copy and is not written to the offline store.
    if (const std::unique_ptr<CObjectLock> lock = offline.LockObject(definition))
        offline.WriteObject(*lock, *target);
}

// The offline copy is read through the offline store's method cache, which
// keeps a snapshot of it. This library commits and discards only its own
// store's cache, so the snapshot is dropped here: left behind, a later
// offline method that discards its changes would put the old value back.
void ForgetSnapshot(IDataStore& offline, const CDDDefinition& definition)
{
    CDDDefinitionSet only;
    only.Add(definition);
    // Passing a set with only this definition limits the save to this one object.
    offline.SaveMethodValues(&only, &definition);
}

} // namespace

CMathBuiltins::CMathBuiltins(CBuiltinSupport& support) : m_support(support) { }

double CMathBuiltins::Atof(const CStrPP& text)
{
    CBuiltinScope scope(m_support, "Atof");
    const double value = std::strtod(text, nullptr);
    scope.Exit(0);
    return value;
}

// The leading number, clamped to the int range as the run-time library's
// atoi does on overflow.
int CMathBuiltins::Atoi(const CStrPP& text)
{
    CBuiltinScope scope(m_support, "Atoi");
    const long long value = std::strtoll(text, nullptr, 10);
    // strtoll gives a long long, so a value such as 12345678901 can be compared with the int
    // limits before narrowing; that one becomes INT_MAX.
    const int result = value > INT_MAX ? INT_MAX : (value < INT_MIN ? INT_MIN : static_cast<int>(value));
    scope.Exit(0);
    return result;
}

// Six decimals; a value whose decimal text would exceed the fixed length is
// written in exponent form instead, keeping its six decimals.
CStrPP CMathBuiltins::Ftoa(float value)
{
    CBuiltinScope scope(m_support, "Ftoa");
    // The text grows as long as the value needs: no exponent form.
    const std::string text = CPrintfFormat::Real("%f", value, "%f");
    scope.Exit(0);
    return CStrPP(text.c_str());
}

CStrPP CMathBuiltins::Itoa(int value)
{
    CBuiltinScope scope(m_support, "Itoa");
    const std::string text = CPrintfFormat::Integer("%d", value, "%d");
    scope.Exit(0);
    return CStrPP(text.c_str());
}

CDDCommonVariant CMathBuiltins::Evaluate(int function, const CDDCommonVariant& value)
{
    try {
        // EMathFunction derives from std::runtime_error, so the helpers' refusals reach the second
        // handler.
        return EvaluateOne(function, value);
    } catch (const ECommonException&) {
    } catch (const std::exception&) {
    }
    // This single-argument path opens no trace scope.
    m_support.RequestAbort();
    return CDDCommonVariant();
}

CDDCommonVariant CMathBuiltins::Evaluate(int function, const CDDCommonVariant& first, const CDDCommonVariant& second)
{
    CBuiltinScope scope(m_support, "Acknowledge");
    try {
        CDDCommonVariant result = EvaluateTwo(function, first, second);
        scope.Exit(0);
        return result;
    } catch (const ECommonException&) {
    } catch (const std::exception&) {
    }
    m_support.RequestAbort();
    scope.Exit(1);
    return CDDCommonVariant();
}

double CMathBuiltins::CallMathFunction(int function, const CDDCommonVariant& value)
{
    return Evaluate(function, value).getDouble();
}

std::int32_t CMathBuiltins::CallMathFunctionLong(int function, const CDDCommonVariant& value)
{
    return static_cast<std::int32_t>(Evaluate(function, value).getLong());
}

double CMathBuiltins::CallMathFunction(int function, const CDDCommonVariant& first, const CDDCommonVariant& second)
{
    return Evaluate(function, first, second).getDouble();
}

std::int32_t CMathBuiltins::CallMathFunctionLong(int function, const CDDCommonVariant& first,
                                                 const CDDCommonVariant& second)
{
    return static_cast<std::int32_t>(Evaluate(function, first, second).getLong());
}

void CMathBuiltins::AddUnitTableEntry(int unitCode, double factor, double offset, const CStrPP& name,
                                      const CStrPP& alternativeName)
{
    try {
        // A false answer means the model keeps no unit table and is reported at severity 2. A
        // thrown error only requests the abort.
        if (!m_support.Model().AddUnitTableEntry(unitCode, factor, offset, name, alternativeName))
            m_support.ReportBuiltinError(kNoUnitTable, 2);
    } catch (const ECommonException&) {
        m_support.RequestAbort();
    }
}

CDDCommonVariant CMathBuiltins::EvaluateOne(int function, const CDDCommonVariant& value)
{
    switch (function) {
    case 1000:
        return CDDCommonVariant(std::cos(value.getDouble()));
    case 1001:
        return CDDCommonVariant(std::sin(value.getDouble()));
    case 1002:
        return CDDCommonVariant(std::tan(value.getDouble()));
    case 1003:
        return CDDCommonVariant(std::acos(value.getDouble()));
    case 1004:
        return CDDCommonVariant(std::asin(value.getDouble()));
    case 1005:
        return CDDCommonVariant(std::cosh(value.getDouble()));
    case 1006:
        return CDDCommonVariant(std::sinh(value.getDouble()));
    case 1007:
        return CDDCommonVariant(std::tanh(value.getDouble()));
    case 1008:
        return CDDCommonVariant(std::exp(value.getDouble()));
    case 1009:
        return CDDCommonVariant(std::log(value.getDouble()));
    case 1010:
        return CDDCommonVariant(std::log10(value.getDouble()));
    case 1011:
        return CDDCommonVariant(std::log(value.getDouble()) / std::log(2.0));
    case 1012:
        return CDDCommonVariant(std::fabs(value.getDouble()));
    case 1013:
        return CDDCommonVariant(std::sqrt(value.getDouble()));
    case 1014:
        return CDDCommonVariant(CubeRoot(value.getDouble()));
    case 1015:
        return CDDCommonVariant(std::ceil(value.getDouble()));
    case 1017:
        return CDDCommonVariant(TruncateToInt(value.getDouble()));
    case 1018:
        return CDDCommonVariant(std::floor(value.getDouble()));
    case 1019:
        return CDDCommonVariant(Classify(value.getDouble()));
    case 1020:
        return CDDCommonVariant(TextAsNumber(value));
    case 1021:
        return CDDCommonVariant(NarrowToFloat(TextAsNumber(value)));
    case kCopyToOffline:
        CopyToOffline(value);
        return CDDCommonVariant();
    default:
        // Unknown numbers, 1016 among them, give an empty variant without an abort.
        return CDDCommonVariant();
    }
}

CDDCommonVariant CMathBuiltins::EvaluateTwo(int function, const CDDCommonVariant& first,
                                            const CDDCommonVariant& second)
{
    switch (function) {
    case kRoundToDecimals:
        return CDDCommonVariant(RoundToDecimals(first.getDouble(), second.getInt()));
    case kCompareTexts:
        return CDDCommonVariant(CompareTexts(first, second));
    case kShowMessage:
        ShowMessage(first, second);
        return CDDCommonVariant();
    default:
        return CDDCommonVariant();
    }
}

void CMathBuiltins::ShowMessage(const CDDCommonVariant& prompt, const CDDCommonVariant& ids)
{
    const CStrPP text = prompt.getString();
    std::vector<std::int32_t> list;
    // Only pointer variants carry an identifier list; any other variant shows the prompt without
    // placeholders filled.
    if (ids.IsPointer()) {
        if (ids.getVariantType() == vtInteger)
            list = ZeroEndedIds(static_cast<const int*>(ids.getcPointer()));
        else if (ids.getVariantType() == vtLong)
            list = ZeroEndedIds(static_cast<const long*>(ids.getcPointer()));
        else
            throw EMathFunction("identifier list of another type");
    }
    const std::int32_t* placeholders = list.empty() ? nullptr : list.data();
    // The message waits for the answer without a time limit, and the answer is not used.
    m_support.ShowUserMessage(i_ddmICritical, m_support.MessageTitle(), m_support.FormatPrompt(text, placeholders),
                              nullptr, CStrPP(), CBuiltinSupport::kNoTimeLimit);
}

void CMathBuiltins::CopyToOffline(const CDDCommonVariant& name)
{
    // Under offline access nothing is copied and the result is empty.
    if (m_support.getAccess() != i_ddmaTOnline)
        return;
    const CStrPP variableName = name.getString();
    ILibraryContext* context = m_support.getContext();
    IDataStore* online = context ? context->getDataStore(i_ddmaTOnline) : nullptr;
    IDataStore* offline = context ? context->getDataStore(i_ddmaTOffline) : nullptr;
    if (!online || !offline)
        throw EMathFunction("no online and offline data store");
    const std::unique_ptr<CDDDefinition> onlineDefinition = online->GetDefinition(variableName);
    const std::unique_ptr<CDDDefinition> offlineDefinition = offline->GetDefinition(variableName);
    // The online variable is read first; a missing online definition is reported and thrown by
    // AccessVariable before the offline name is checked.
    const std::unique_ptr<CDDVariable> source = m_support.AccessVariable(onlineDefinition.get(), variableName);
    if (!offlineDefinition)
        throw EMathFunction("no offline variable of that name");
    const std::unique_ptr<CDDObject> copy = offline->GetMethodObject(*offlineDefinition);
    // The snapshot is dropped on both the failure and the success path, so it never outlives this
    // call.
    try {
        WriteOffline(*offline, *offlineDefinition, copy.get(), *source);
    } catch (...) {
        ForgetSnapshot(*offline, *offlineDefinition);
        throw;
    }
    ForgetSnapshot(*offline, *offlineDefinition);
}
