#include "core/values/DDVariantOperators.h"

#include "core/values/VariantException.h"

#include <array>
#include <cmath>
#include <compare>
#include <cstdint>
#include <cstring>
#include <optional>

namespace {

constexpr std::size_t kKinds = 12;

template <typename Cell>
using KindTable = std::array<std::array<Cell, kKinds>, kKinds>;

// Cells of the result tables: the kind of the result, or E for a refused pair.
constexpr auto E = static_cast<enumVariantType>(0);
constexpr auto In = vtInteger;
constexpr auto Lo = vtLong;
constexpr auto Fl = vtFloat;
constexpr auto Do = vtDouble;
constexpr auto Cu = vtCurrency;
constexpr auto By = vtByte;
constexpr auto UL = vtUnsignedLong;
constexpr auto UI = vtUnsignedInteger;

// Rows are the left operand's kind, columns the right operand's, both in the
// order of the kind numbers: Nu Bo In Lo Fl Do Cu DT St By UL UI.

// Addition, subtraction and multiplication. String + String, which only the
// addition accepts, is handled by the addition itself.
constexpr KindTable<enumVariantType> kArithmeticKinds = {{
    {E, E, E, E, E, E, E, E, E, E, E, E},             // Nu
    {E, In, E, E, E, E, E, E, E, E, E, E},            // Bo
    {E, In, In, Lo, Fl, Do, Cu, E, E, In, UL, In},    // In
    {E, In, In, Lo, Fl, Do, Cu, Lo, E, In, UL, In},   // Lo
    {E, Fl, Fl, Fl, Fl, Do, Cu, E, E, Fl, Fl, Fl},    // Fl
    {E, Do, Do, Do, Do, Do, Do, E, E, Do, Do, Do},    // Do
    {E, Cu, Cu, Cu, Cu, Cu, Cu, E, E, Cu, Cu, Cu},    // Cu
    {E, E, E, E, E, E, E, E, E, E, E, E},             // DT
    {E, E, E, E, E, E, E, E, E, E, E, E},             // St
    {E, In, In, Lo, Fl, Do, Cu, E, E, In, UL, In},    // By
    {E, UL, UL, UL, Fl, Do, Cu, E, E, UL, UL, UL},    // UL
    {E, In, In, Lo, Fl, Do, Cu, E, E, In, UL, In},    // UI
}};

// A Null dividend gives the zero of the divisor's kind.
constexpr KindTable<enumVariantType> kDivisionKinds = {{
    {E, E, In, Lo, Fl, Do, Cu, E, E, By, UL, UI},     // Nu
    {E, In, E, E, E, E, E, E, E, E, E, E},            // Bo
    {E, E, In, Lo, Fl, Do, Cu, E, E, In, UL, In},     // In
    {E, E, In, Lo, Fl, Do, Cu, Lo, E, In, UL, In},    // Lo
    {E, E, Fl, Fl, Fl, Do, Cu, E, E, Fl, Fl, Fl},     // Fl
    {E, E, Do, Do, Do, Do, Do, E, E, Do, Do, Do},     // Do
    {E, E, Cu, Cu, Cu, Cu, Cu, E, E, Cu, Cu, Cu},     // Cu
    {E, E, E, E, E, E, E, E, E, E, E, E},             // DT
    {E, E, E, E, E, E, E, E, E, E, E, E},             // St
    {E, E, In, Lo, Fl, Do, Cu, E, E, In, UL, In},     // By
    {E, E, UL, UL, Fl, Do, Cu, E, E, UL, UL, UL},     // UL
    {E, E, In, Lo, Fl, Do, Cu, E, E, In, UL, In},     // UI
}};

constexpr KindTable<enumVariantType> kRemainderKinds = {{
    {E, E, E, E, E, E, E, E, E, E, E, E},             // Nu
    {E, In, E, E, E, E, E, E, E, E, E, E},            // Bo
    {E, In, In, Lo, E, E, E, E, E, In, UL, In},       // In
    {E, In, In, Lo, E, E, E, E, E, In, UL, In},       // Lo
    {E, E, E, E, E, E, E, E, E, E, E, E},             // Fl
    {E, E, E, E, E, E, E, E, E, E, E, E},             // Do
    {E, E, E, E, E, E, E, E, E, E, E, E},             // Cu
    {E, E, E, E, E, E, E, E, E, E, E, E},             // DT
    {E, E, E, E, E, E, E, E, E, E, E, E},             // St
    {E, In, In, Lo, E, E, E, E, E, In, UL, In},       // By
    {E, UL, UL, UL, E, E, E, E, E, UL, UL, UL},       // UL
    {E, In, In, Lo, E, E, E, E, E, In, UL, In},       // UI
}};

// The result follows the left operand alone.
constexpr KindTable<enumVariantType> kShiftKinds = {{
    {E, E, E, E, E, E, E, E, E, E, E, E},             // Nu
    {E, E, E, E, E, E, E, E, E, E, E, E},             // Bo
    {E, E, In, In, E, E, E, E, E, In, In, In},        // In
    {E, E, Lo, Lo, E, E, E, E, E, Lo, Lo, Lo},        // Lo
    {E, E, E, E, E, E, E, E, E, E, E, E},             // Fl
    {E, E, E, E, E, E, E, E, E, E, E, E},             // Do
    {E, E, E, E, E, E, E, E, E, E, E, E},             // Cu
    {E, E, E, E, E, E, E, E, E, E, E, E},             // DT
    {E, E, E, E, E, E, E, E, E, E, E, E},             // St
    {E, E, In, In, E, E, E, E, E, In, In, In},        // By
    {E, E, UL, UL, E, E, E, E, E, UL, UL, UL},        // UL
    {E, E, In, In, E, E, E, E, E, In, In, In},        // UI
}};

constexpr KindTable<enumVariantType> kBitwiseKinds = {{
    {E, E, E, E, E, E, E, E, E, E, E, E},             // Nu
    {E, E, E, E, E, E, E, E, E, E, E, E},             // Bo
    {E, E, In, Lo, E, E, E, E, E, In, UL, In},        // In
    {E, E, In, Lo, E, E, E, E, E, In, UL, In},        // Lo
    {E, E, E, E, E, E, E, E, E, E, E, E},             // Fl
    {E, E, E, E, E, E, E, E, E, E, E, E},             // Do
    {E, E, E, E, E, E, E, E, E, E, E, E},             // Cu
    {E, E, E, E, E, E, E, E, E, E, E, E},             // DT
    {E, E, E, E, E, E, E, E, E, E, E, E},             // St
    {E, E, In, Lo, E, E, E, E, E, In, UL, In},        // By
    {E, E, UL, UL, E, E, E, E, E, UL, UL, UL},        // UL
    {E, E, In, Lo, E, E, E, E, E, In, UL, In},        // UI
}};

// Cells of the comparison tables: compare the two values (C), false without
// comparing (F), true exactly when the right operand is Null (N), refused (X).
enum class Comparison { Compare, False, RightIsNull, Refused };
constexpr auto C = Comparison::Compare;
constexpr auto F = Comparison::False;
constexpr auto N = Comparison::RightIsNull;
constexpr auto X = Comparison::Refused;

constexpr KindTable<Comparison> kEquality = {{
    {N, N, N, N, N, N, N, N, N, N, N, N},             // Nu
    {F, C, C, C, C, C, C, C, X, C, C, C},             // Bo
    {F, C, C, C, C, C, C, C, X, C, C, C},             // In
    {F, C, C, C, C, C, C, C, X, C, C, C},             // Lo
    {F, C, C, C, C, C, C, C, X, C, C, C},             // Fl
    {F, C, C, C, C, C, C, C, X, C, C, C},             // Do
    {F, C, C, C, C, C, C, C, X, C, C, C},             // Cu
    {F, C, C, C, C, C, C, C, X, C, C, C},             // DT
    {F, F, F, F, F, F, F, F, C, F, F, F},             // St
    {F, C, C, C, C, C, C, C, X, C, C, C},             // By
    {F, C, C, C, C, C, C, C, X, C, C, C},             // UL
    {F, C, C, C, C, C, C, C, X, C, C, C},             // UI
}};

constexpr KindTable<Comparison> kOrdering = {{
    {F, F, F, F, F, F, F, F, F, F, F, F},             // Nu
    {X, C, C, C, C, C, C, C, X, C, C, C},             // Bo
    {X, C, C, C, C, C, C, C, X, C, C, C},             // In
    {X, C, C, C, C, C, C, C, F, C, C, C},             // Lo
    {X, C, C, C, C, C, C, C, X, C, C, C},             // Fl
    {X, C, C, C, C, C, C, C, X, C, C, C},             // Do
    {X, C, C, C, C, C, C, C, X, C, C, C},             // Cu
    {X, C, C, C, C, C, C, C, X, C, C, C},             // DT
    {X, X, X, X, X, X, X, X, C, X, X, X},             // St
    {X, C, C, C, C, C, C, C, X, C, C, C},             // By
    {X, C, C, C, C, C, C, C, F, C, C, C},             // UL
    {X, C, C, C, C, C, C, C, F, C, C, C},             // UI
}};

constexpr bool IsReal(enumVariantType kind)
{
    return kind == vtFloat || kind == vtDouble || kind == vtCurrency;
}

// The operators whose tables hold only integer results need no real arithmetic.
constexpr bool HasOnlyIntegerResults(const KindTable<enumVariantType>& table)
{
    for (const auto& row : table)
        for (const enumVariantType kind : row)
            if (IsReal(kind) || kind == vtString)
                return false;
    return true;
}
static_assert(HasOnlyIntegerResults(kRemainderKinds));
static_assert(HasOnlyIntegerResults(kShiftKinds));
static_assert(HasOnlyIntegerResults(kBitwiseKinds));

// Kind numbers outside the tables (only a foreign stream makes them) are refused.
template <typename Cell>
Cell Lookup(const KindTable<Cell>& table, const CDDCommonVariant& left, const CDDCommonVariant& right, Cell refused)
{
    const std::uint32_t row = static_cast<std::uint32_t>(left.getVariantType()) - vtNull;
    const std::uint32_t column = static_cast<std::uint32_t>(right.getVariantType()) - vtNull;
    if (row >= kKinds || column >= kKinds)
        return refused;
    return table[row][column];
}

[[noreturn]] void ThrowRefused(const char* source)
{
    throw EVariantException(kVariantUnexpectedType, source, kVariantUnexpectedTypeText);
}

void RefusePointers(const char* source, const CDDCommonVariant& left, const CDDCommonVariant& right)
{
    if (left.IsPointer() || right.IsPointer())
        throw EVariantException(kVariantUnexpectedType, source, kVariantPointerText);
}

[[noreturn]] void ThrowDivisionByZero()
{
    throw ECommonException(kVariantUnexpectedType, "CDDCommonVariant operator/()", "Division by ZERO !!!");
}

// ---- operand values ---------------------------------------------------------

// The 32 bits an integer kind enters the computation with: a Boolean's truth
// byte zero-extended, a Byte sign-extended, the stored bits of the others.
std::uint32_t IntegerOperand(const CDDCommonVariant& value)
{
    if (value.getVariantType() == vtDateTime)
        return static_cast<std::uint32_t>(value.getDateTime());
    return static_cast<std::uint32_t>(value.getInt());
}

// Signed for every kind but an UnsignedLong.
double RealOperand(const CDDCommonVariant& value)
{
    if (value.getVariantType() == vtDateTime)
        return static_cast<std::int32_t>(value.getDateTime());
    return value.getDouble();
}

bool IsUnsigned(const CDDCommonVariant& value)
{
    return value.getVariantType() == vtUnsignedLong;
}

bool HoldsNaN(const CDDCommonVariant& value)
{
    return IsReal(value.getVariantType()) && std::isnan(value.getDouble());
}

struct IntegerOperands {
    std::uint32_t left;
    std::uint32_t right;
    // Either operand is an UnsignedLong.
    bool eitherUnsigned;
    bool leftUnsigned;
};

CDDCommonVariant MakeInteger(enumVariantType kind, std::uint32_t bits)
{
    switch (kind) {
    case vtLong:
        return CDDCommonVariant(static_cast<long>(static_cast<std::int32_t>(bits)));
    case vtUnsignedLong:
        return CDDCommonVariant(static_cast<unsigned long>(bits));
    case vtUnsignedInteger:
        return CDDCommonVariant(static_cast<unsigned int>(bits));
    case vtByte:
        return CDDCommonVariant(static_cast<char>(bits));
    default:
        return CDDCommonVariant(static_cast<int>(bits));
    }
}

// Computed in double precision, stored in the precision of the result kind.
CDDCommonVariant MakeReal(enumVariantType kind, double value)
{
    switch (kind) {
    case vtFloat:
        return CDDCommonVariant(static_cast<float>(value));
    case vtCurrency:
        return CDDCommonVariant(static_cast<long double>(value));
    default:
        return CDDCommonVariant(value);
    }
}

// ---- the computations -------------------------------------------------------

// Integer operations work on unsigned 32 bits, so that they wrap instead of
// overflowing; signed division is the truncating one.
std::uint32_t Add(const IntegerOperands& o) { return o.left + o.right; }
std::uint32_t Subtract(const IntegerOperands& o) { return o.left - o.right; }
std::uint32_t Multiply(const IntegerOperands& o) { return o.left * o.right; }

std::uint32_t Divide(const IntegerOperands& o)
{
    if (o.right == 0)
        ThrowDivisionByZero();
    if (o.eitherUnsigned)
        return o.left / o.right;
    if (static_cast<std::int32_t>(o.right) == -1)
        return 0u - o.left;
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(o.left) / static_cast<std::int32_t>(o.right));
}

std::uint32_t Remainder(const IntegerOperands& o)
{
    if (o.right == 0)
        ThrowDivisionByZero();
    if (o.eitherUnsigned)
        return o.left % o.right;
    if (static_cast<std::int32_t>(o.right) == -1)
        return 0;
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(o.left) % static_cast<std::int32_t>(o.right));
}

std::uint32_t ShiftLeft(const IntegerOperands& o) { return o.left << (o.right & 31u); }

std::uint32_t ShiftRight(const IntegerOperands& o)
{
    const std::uint32_t count = o.right & 31u;
    if (o.leftUnsigned)
        return o.left >> count;
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(o.left) >> count);
}

std::uint32_t BitAnd(const IntegerOperands& o) { return o.left & o.right; }
std::uint32_t BitOr(const IntegerOperands& o) { return o.left | o.right; }
std::uint32_t BitXor(const IntegerOperands& o) { return o.left ^ o.right; }

double RealAdd(double left, double right) { return left + right; }
double RealSubtract(double left, double right) { return left - right; }
double RealMultiply(double left, double right) { return left * right; }
double RealDivide(double left, double right) { return left / right; }

struct Operation {
    const KindTable<enumVariantType>& kinds;
    std::uint32_t (*integer)(const IntegerOperands&);
    // Null where the table holds no real result.
    double (*real)(double, double);
};

// Looks the pair up in the operation's table and computes the result in
// the kind found there. The caller has refused pointer values.
CDDCommonVariant Compute(const Operation& operation, const CDDCommonVariant& left, const CDDCommonVariant& right,
                         const char* refusedSource)
{
    const enumVariantType kind = Lookup(operation.kinds, left, right, E);
    if (kind == E)
        ThrowRefused(refusedSource);
    if (IsReal(kind))
        return MakeReal(kind, operation.real(RealOperand(left), RealOperand(right)));
    const IntegerOperands operands{IntegerOperand(left), IntegerOperand(right), IsUnsigned(left) || IsUnsigned(right),
                                   IsUnsigned(left)};
    return MakeInteger(kind, operation.integer(operands));
}

// A Null dividend gives the zero of the result kind, whatever the divisor.
CDDCommonVariant ZeroOf(enumVariantType kind, const char* refusedSource)
{
    if (kind == E)
        ThrowRefused(refusedSource);
    return IsReal(kind) ? MakeReal(kind, 0.0) : MakeInteger(kind, 0);
}

CDDCommonVariant Binary(const Operation& operation, const CDDCommonVariant& left, const CDDCommonVariant& right,
                        const char* pointerSource, const char* refusedSource)
{
    RefusePointers(pointerSource, left, right);
    return Compute(operation, left, right, refusedSource);
}

// ---- comparisons ------------------------------------------------------------

// Compares a pair the tables let through: two Strings byte by byte (bytes
// unsigned), a pair with a real as reals (unordered with a NaN), two integer
// kinds as 32-bit values, unsigned when either is an UnsignedLong.
std::partial_ordering CompareValues(const CDDCommonVariant& left, const CDDCommonVariant& right)
{
    if (left.getVariantType() == vtString && right.getVariantType() == vtString)
        return std::strcmp(left.getString(), right.getString()) <=> 0;
    if (IsReal(left.getVariantType()) || IsReal(right.getVariantType()))
        return RealOperand(left) <=> RealOperand(right);
    const std::uint32_t l = IntegerOperand(left);
    const std::uint32_t r = IntegerOperand(right);
    if (IsUnsigned(left) || IsUnsigned(right))
        return l <=> r;
    return static_cast<std::int32_t>(l) <=> static_cast<std::int32_t>(r);
}

template <typename Holds>
bool Order(const CDDCommonVariant& left, const CDDCommonVariant& right, const char* pointerSource,
           const char* refusedSource, Holds holds)
{
    RefusePointers(pointerSource, left, right);
    switch (Lookup(kOrdering, left, right, X)) {
    case Comparison::Compare:
        return holds(CompareValues(left, right));
    case Comparison::Refused:
        ThrowRefused(refusedSource);
    default:
        return false;
    }
}

bool IsTrue(const CDDCommonVariant& value)
{
    return value != CDDCommonVariant(0);
}

CDDCommonVariant AssignTo(CDDCommonVariant& left, CDDCommonVariant&& result)
{
    left = std::move(result);
    return left;
}

constexpr Operation kAddition{kArithmeticKinds, Add, RealAdd};
constexpr Operation kSubtraction{kArithmeticKinds, Subtract, RealSubtract};
constexpr Operation kMultiplication{kArithmeticKinds, Multiply, RealMultiply};
constexpr Operation kDivision{kDivisionKinds, Divide, RealDivide};
constexpr Operation kRemainder{kRemainderKinds, Remainder, nullptr};
constexpr Operation kShiftLeft{kShiftKinds, ShiftLeft, nullptr};
constexpr Operation kShiftRight{kShiftKinds, ShiftRight, nullptr};
constexpr Operation kAnd{kBitwiseKinds, BitAnd, nullptr};
constexpr Operation kOr{kBitwiseKinds, BitOr, nullptr};
constexpr Operation kXor{kBitwiseKinds, BitXor, nullptr};

constexpr const char* kEqualitySource = "CDDCommonVariant::operator==()";

} // namespace

// ---- arithmetic -------------------------------------------------------------

CDDCommonVariant operator+(const CDDCommonVariant& left, const CDDCommonVariant& right)
{
    RefusePointers("operator+(Value1, Value2)", left, right);
    if (left.getVariantType() == vtString && right.getVariantType() == vtString)
        return CDDCommonVariant(left.getString() + right.getString());
    const bool booleanLeft = left.getVariantType() == vtBoolean;
    return Compute(kAddition, left, right, booleanLeft ? kEqualitySource : "CDDCommonVariant::operator+()");
}

CDDCommonVariant operator-(const CDDCommonVariant& left, const CDDCommonVariant& right)
{
    return Binary(kSubtraction, left, right, "operator-(Value1, Value2)", "CDDCommonVariant::operator-()");
}

CDDCommonVariant operator*(const CDDCommonVariant& left, const CDDCommonVariant& right)
{
    return Binary(kMultiplication, left, right, "operator+(Value1, Value2)", "CDDCommonVariant::operator*()");
}

// Any divisor equal to Integer 0 (Boolean false, Float 0.0, DateTime 0 ...)
// is a division by zero, tested before the table, so even for a Null dividend.
CDDCommonVariant operator/(const CDDCommonVariant& left, const CDDCommonVariant& right)
{
    RefusePointers("operator+(Value1, Value2)", left, right);
    if (right == CDDCommonVariant(0))
        ThrowDivisionByZero();
    if (left.getVariantType() == vtNull)
        return ZeroOf(Lookup(kDivisionKinds, left, right, E), "CDDCommonVariant::operator/()");
    return Compute(kDivision, left, right, "CDDCommonVariant::operator/()");
}

CDDCommonVariant operator%(const CDDCommonVariant& left, const CDDCommonVariant& right)
{
    return Binary(kRemainder, left, right, "operator+(Value1, Value2)", "CDDCommonVariant::operator%()");
}

// ---- shifts and bitwise operators -------------------------------------------

CDDCommonVariant operator<<(const CDDCommonVariant& left, const CDDCommonVariant& right)
{
    return Binary(kShiftLeft, left, right, "operator<<(Value1, Value2)", "CDDCommonVariant::operator<<()");
}

CDDCommonVariant operator>>(const CDDCommonVariant& left, const CDDCommonVariant& right)
{
    return Binary(kShiftRight, left, right, "operator>>(Value1, Value2)", "CDDCommonVariant::operator>>()");
}

CDDCommonVariant operator&(const CDDCommonVariant& left, const CDDCommonVariant& right)
{
    return Binary(kAnd, left, right, "operator&(Value1, Value2)", "CDDCommonVariant::operator&()");
}

CDDCommonVariant operator|(const CDDCommonVariant& left, const CDDCommonVariant& right)
{
    return Binary(kOr, left, right, "operator|(Value1, Value2)", "CDDCommonVariant::operator|()");
}

CDDCommonVariant operator^(const CDDCommonVariant& left, const CDDCommonVariant& right)
{
    return Binary(kXor, left, right, "operator^(Value1, Value2)", "CDDCommonVariant::operator^()");
}

// ---- comparisons ------------------------------------------------------------

namespace {

// Two values of one numeric kind, the values a store compares most: the
// general rules below answer the same for them (a NaN equals only a NaN).
std::optional<bool> EqualOfOneKind(const CDDCommonVariant& left, const CDDCommonVariant& right)
{
    return left.EqualNumberOfOneType(right);
}

} // namespace

bool operator==(const CDDCommonVariant& left, const CDDCommonVariant& right)
{
    if (const std::optional<bool> equal = EqualOfOneKind(left, right))
        return *equal;
    if (left.IsPointer() && right.IsPointer())
        return left.getVariantType() == right.getVariantType() && left.getcPointer() == right.getcPointer();
    RefusePointers(kEqualitySource, left, right);
    if (HoldsNaN(left))
        return HoldsNaN(right);
    if (HoldsNaN(right))
        return false;
    switch (Lookup(kEquality, left, right, X)) {
    case Comparison::Compare:
        return CompareValues(left, right) == 0;
    case Comparison::RightIsNull:
        return right.getVariantType() == vtNull;
    case Comparison::Refused:
        ThrowRefused(kEqualitySource);
    default:
        return false;
    }
}

bool operator!=(const CDDCommonVariant& left, const CDDCommonVariant& right)
{
    return !(left == right);
}

bool ValuesDiffer(const CDDCommonVariant& left, const CDDCommonVariant& right)
{
    if (const std::optional<bool> equal = EqualOfOneKind(left, right))
        return !*equal;
    try {
        return left != right;
    } catch (const ECommonException&) {
        return true;
    }
}

bool operator<(const CDDCommonVariant& left, const CDDCommonVariant& right)
{
    return Order(left, right, "operator<(Value1, Value2)", "CDDCommonVariant::operator<()",
                 [](std::partial_ordering order) { return order < 0; });
}

bool operator<=(const CDDCommonVariant& left, const CDDCommonVariant& right)
{
    return Order(left, right, "operator<=(Value1, Value2)", "CDDCommonVariant::operator<=()",
                 [](std::partial_ordering order) { return order <= 0; });
}

bool operator>(const CDDCommonVariant& left, const CDDCommonVariant& right)
{
    return Order(left, right, "operator>(Value1, Value2)", "CDDCommonVariant::operator>()",
                 [](std::partial_ordering order) { return order > 0; });
}

bool operator>=(const CDDCommonVariant& left, const CDDCommonVariant& right)
{
    return Order(left, right, "operator>=(Value1, Value2)", "CDDCommonVariant::operator>=()",
                 [](std::partial_ordering order) { return order >= 0; });
}

// ---- logical operators ------------------------------------------------------

bool operator&&(const CDDCommonVariant& left, const CDDCommonVariant& right)
{
    RefusePointers("operator&&(Value1, Value2)", left, right);
    return IsTrue(left) && IsTrue(right);
}

bool operator||(const CDDCommonVariant& left, const CDDCommonVariant& right)
{
    RefusePointers("operator||(Value1, Value2)", left, right);
    return IsTrue(left) || IsTrue(right);
}

// ---- compound assignments ---------------------------------------------------

CDDCommonVariant operator+=(CDDCommonVariant& left, const CDDCommonVariant& right)
{
    return AssignTo(left, left + right);
}

CDDCommonVariant operator-=(CDDCommonVariant& left, const CDDCommonVariant& right)
{
    return AssignTo(left, left - right);
}

CDDCommonVariant operator*=(CDDCommonVariant& left, const CDDCommonVariant& right)
{
    return AssignTo(left, left * right);
}

CDDCommonVariant operator/=(CDDCommonVariant& left, const CDDCommonVariant& right)
{
    return AssignTo(left, left / right);
}

CDDCommonVariant operator%=(CDDCommonVariant& left, const CDDCommonVariant& right)
{
    return AssignTo(left, left % right);
}

CDDCommonVariant operator<<=(CDDCommonVariant& left, const CDDCommonVariant& right)
{
    return AssignTo(left, left << right);
}

CDDCommonVariant operator>>=(CDDCommonVariant& left, const CDDCommonVariant& right)
{
    return AssignTo(left, left >> right);
}

CDDCommonVariant operator&=(CDDCommonVariant& left, const CDDCommonVariant& right)
{
    return AssignTo(left, left & right);
}

CDDCommonVariant operator|=(CDDCommonVariant& left, const CDDCommonVariant& right)
{
    return AssignTo(left, left | right);
}

CDDCommonVariant operator^=(CDDCommonVariant& left, const CDDCommonVariant& right)
{
    return AssignTo(left, left ^ right);
}
