/*
 * Checks CDDCommonVariant's operators over its twelve kinds. Tables give, for each operator and
 * each left and right kind, the result kind, a refusal (E) or how a comparison behaves.
 * Parameterized suites run every pair on Sample operands and read the expected cell with Cell.
 * Outcome turns the variant's exceptions into E, P (pointer value) or Z (division by zero), so
 * each cell compares as one string. Single tests then pin values: 32-bit wrapping, signedness,
 * precision, zero divisors, shift counts, NaN, strings, logical and compound operators. ReadKind
 * makes kind numbers outside the twelve.
 */
#include "core/values/DDVariantOperators.h"

#include "core/values/BinaryIO.h"
#include "core/values/VariantException.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Value = CDDCommonVariant;
using BinaryFn = std::function<Value(const Value&, const Value&)>;
using CompoundFn = std::function<Value(Value&, const Value&)>;
using PredicateFn = std::function<bool(const Value&, const Value&)>;

constexpr int kKinds = 12;
// Abbreviations in kind order from vtNull. KindName and Cell assume vtNull through
// vtUnsignedInteger are twelve consecutive numbers in this order.
const char* const kKindNames[kKinds] = {"Nu", "Bo", "In", "Lo", "Fl", "Do", "Cu", "DT", "St", "By", "UL", "UI"};

std::string KindName(int kind)
{
    // A kind outside that range shows as "?" and its number, e.g. "?13", which no table cell
    // matches.
    return (kind >= vtNull && kind <= vtUnsignedInteger) ? kKindNames[kind - vtNull] : "?" + std::to_string(kind);
}

std::string ShowOperand(const Value& value)
{
    // E.g. Integer 5 shows as "In:5".
    return KindName(value.getVariantType()) + ":" + static_cast<const char*>(value.ToString(1));
}

// A value of the given kind holding `number` (0 or 1); a Null holds nothing.
Value Sample(int kind, int number)
{
    // The String sample is the number's text, so String + String of ones gives "11"; a Null
    // ignores the number.
    switch (kind) {
    case vtBoolean:
        return Value(number != 0);
    case vtInteger:
        return Value(number);
    case vtLong:
        return Value(static_cast<long>(number));
    case vtFloat:
        return Value(static_cast<float>(number));
    case vtDouble:
        return Value(static_cast<double>(number));
    case vtCurrency:
        return Value(static_cast<long double>(number));
    case vtDateTime:
        return Value::FromDateTime(number);
    case vtString:
        return Value(CStrPP(number));
    case vtByte:
        return Value(static_cast<char>(number));
    case vtUnsignedLong:
        return Value(static_cast<unsigned long>(number));
    case vtUnsignedInteger:
        return Value(static_cast<unsigned int>(number));
    default:
        return Value();
    }
}

// A value of any kind number, as only the binary form can make it.
Value ReadKind(std::int32_t kind)
{
    // Writes signature, version 1 and the kind number, then a zero byte and a zero double, and
    // reads them back with ReadExpected. The constructors make only the twelve kinds, but this
    // frame carries any kind number.
    std::ostringstream out;
    binio::WriteInt32(out, enumDDVariantSign);
    binio::WriteInt32(out, 1);
    binio::WriteInt32(out, kind);
    binio::WriteUInt8(out, 0);
    binio::WriteDouble(out, 0.0);
    std::istringstream in(out.str());
    Value value;
    CDDPersistent::ReadExpected(in, value, "Deserialize", "Deserialize_Object");
    return value;
}

// The serialized form compares two values exactly, kind and payload, where == could refuse or
// treat NaN specially.
std::string Bytes(const Value& value)
{
    std::ostringstream out;
    value.Serialize(out);
    return out.str();
}

std::string Describe(const ECommonException& e)
{
    char number[16];
    // Eight hex digits, so an unexpected error number reads in full in a failure message.
    std::snprintf(number, sizeof number, "%08X", e.getErrorNumber());
    return std::string(number) + " [" + static_cast<const char*>(e.getErrorSource()) + "] [" +
           static_cast<const char*>(e.getErrorDescription()) + "]";
}

// "E" when `call` throws the refusal of a kind with `source`, "P" when it
// throws the refusal of a pointer value with `source`, "Z" for the division
// by zero; the thrown texts when it throws anything else; otherwise what
// `call` returns.
std::string Outcome(const std::function<std::string()>& call, const std::string& source)
{
    try {
        return call();
    } catch (const EVariantException& e) {
        // Only a kind refusal from the expected operator source shortens to E or P. A wrong source
        // falls through to the full texts and shows as a mismatch.
        if (e.getErrorNumber() == kVariantUnexpectedType && e.getErrorSource() == source.c_str()) {
            if (e.getErrorDescription() == kVariantUnexpectedTypeText)
                return "E";
            if (e.getErrorDescription() == kVariantPointerText)
                return "P";
        }
        return "EVariantException " + Describe(e);
    } catch (const ECommonException& e) {
        // Caught only here, after the variant handler, so a Z is never an EVariantException; its
        // source and text are fixed whatever `source` is.
        if (e.getErrorNumber() == 0xFFFF0000u && e.getErrorSource() == "CDDCommonVariant operator/()" &&
            e.getErrorDescription() == "Division by ZERO !!!")
            return "Z";
        return "ECommonException " + Describe(e);
    }
}

// The result of an expression as Kind:text, or the Outcome code of its refusal.
std::string Shown(const std::function<Value()>& call, const std::string& source = "")
{
    // With the default empty source, a refusal never shortens to E or P, but a division by zero
    // still shows as Z.
    return Outcome([&] { return ShowOperand(call()); }, source);
}

// A table of the operators' result kinds: twelve rows (left operand) of
// twelve cells (right operand), each a kind name or E for a refused pair.
using Matrix = std::array<const char*, kKinds>;

std::string Cell(const Matrix& matrix, int left, int right)
{
    // Reads the left operand's row word by word up to the right operand's column. Cell(kAddition,
    // vtInteger, vtLong) reads E, In, In, Lo and returns Lo.
    std::istringstream row(matrix[static_cast<std::size_t>(left - vtNull)]);
    std::string cell;
    for (int column = vtNull; column <= right; ++column)
        row >> cell;
    return cell;
}

// Among the integer kinds, a Long results only when the right operand is Long, and UnsignedLong
// wins on either side. Reals win over integers, Float gives way to Double and Currency, and
// between Double and Currency the left decides. DateTime is accepted only to the right of a Long,
// and Boolean only on the right, except Boolean + Boolean.
const Matrix kAddition = {
    //  Nu Bo In Lo Fl Do Cu DT St By UL UI
    "E  E  E  E  E  E  E  E  E  E  E  E ", // Nu
    "E  In E  E  E  E  E  E  E  E  E  E ", // Bo
    "E  In In Lo Fl Do Cu E  E  In UL In", // In
    "E  In In Lo Fl Do Cu Lo E  In UL In", // Lo
    "E  Fl Fl Fl Fl Do Cu E  E  Fl Fl Fl", // Fl
    "E  Do Do Do Do Do Do E  E  Do Do Do", // Do
    "E  Cu Cu Cu Cu Cu Cu E  E  Cu Cu Cu", // Cu
    "E  E  E  E  E  E  E  E  E  E  E  E ", // DT
    "E  E  E  E  E  E  E  E  St E  E  E ", // St
    "E  In In Lo Fl Do Cu E  E  In UL In", // By
    "E  UL UL UL Fl Do Cu E  E  UL UL UL", // UL
    "E  In In Lo Fl Do Cu E  E  In UL In", // UI
};

// Subtraction and multiplication refuse String - String as well.
const Matrix kSubtraction = [] {
    // Copies the addition table and refuses the whole String row; multiplication uses this table
    // too.
    Matrix m = kAddition;
    m[vtString - vtNull] = "E  E  E  E  E  E  E  E  E  E  E  E ";
    return m;
}();

// A Null dividend takes any numeric divisor except Boolean and DateTime and gives the divisor's
// kind, so Nu / By is a Byte. A Boolean divisor is accepted only under a Boolean.
const Matrix kDivision = {
    //  Nu Bo In Lo Fl Do Cu DT St By UL UI
    "E  E  In Lo Fl Do Cu E  E  By UL UI", // Nu
    "E  In E  E  E  E  E  E  E  E  E  E ", // Bo
    "E  E  In Lo Fl Do Cu E  E  In UL In", // In
    "E  E  In Lo Fl Do Cu Lo E  In UL In", // Lo
    "E  E  Fl Fl Fl Do Cu E  E  Fl Fl Fl", // Fl
    "E  E  Do Do Do Do Do E  E  Do Do Do", // Do
    "E  E  Cu Cu Cu Cu Cu E  E  Cu Cu Cu", // Cu
    "E  E  E  E  E  E  E  E  E  E  E  E ", // DT
    "E  E  E  E  E  E  E  E  E  E  E  E ", // St
    "E  E  In Lo Fl Do Cu E  E  In UL In", // By
    "E  E  UL UL Fl Do Cu E  E  UL UL UL", // UL
    "E  E  In Lo Fl Do Cu E  E  In UL In", // UI
};

// Only integer kinds take a remainder, with a Boolean allowed on the right or as Boolean %
// Boolean. Any real, DateTime, String or Null operand is refused.
const Matrix kRemainder = {
    //  Nu Bo In Lo Fl Do Cu DT St By UL UI
    "E  E  E  E  E  E  E  E  E  E  E  E ", // Nu
    "E  In E  E  E  E  E  E  E  E  E  E ", // Bo
    "E  In In Lo E  E  E  E  E  In UL In", // In
    "E  In In Lo E  E  E  E  E  In UL In", // Lo
    "E  E  E  E  E  E  E  E  E  E  E  E ", // Fl
    "E  E  E  E  E  E  E  E  E  E  E  E ", // Do
    "E  E  E  E  E  E  E  E  E  E  E  E ", // Cu
    "E  E  E  E  E  E  E  E  E  E  E  E ", // DT
    "E  E  E  E  E  E  E  E  E  E  E  E ", // St
    "E  In In Lo E  E  E  E  E  In UL In", // By
    "E  UL UL UL E  E  E  E  E  UL UL UL", // UL
    "E  In In Lo E  E  E  E  E  In UL In", // UI
};

// The result kind follows the left operand alone: Integer, Byte and UnsignedInteger all give
// Integer. Booleans are refused on both sides.
const Matrix kShift = {
    //  Nu Bo In Lo Fl Do Cu DT St By UL UI
    "E  E  E  E  E  E  E  E  E  E  E  E ", // Nu
    "E  E  E  E  E  E  E  E  E  E  E  E ", // Bo
    "E  E  In In E  E  E  E  E  In In In", // In
    "E  E  Lo Lo E  E  E  E  E  Lo Lo Lo", // Lo
    "E  E  E  E  E  E  E  E  E  E  E  E ", // Fl
    "E  E  E  E  E  E  E  E  E  E  E  E ", // Do
    "E  E  E  E  E  E  E  E  E  E  E  E ", // Cu
    "E  E  E  E  E  E  E  E  E  E  E  E ", // DT
    "E  E  E  E  E  E  E  E  E  E  E  E ", // St
    "E  E  In In E  E  E  E  E  In In In", // By
    "E  E  UL UL E  E  E  E  E  UL UL UL", // UL
    "E  E  In In E  E  E  E  E  In In In", // UI
};

// The remainder table with every Boolean pair refused.
const Matrix kBitwise = {
    //  Nu Bo In Lo Fl Do Cu DT St By UL UI
    "E  E  E  E  E  E  E  E  E  E  E  E ", // Nu
    "E  E  E  E  E  E  E  E  E  E  E  E ", // Bo
    "E  E  In Lo E  E  E  E  E  In UL In", // In
    "E  E  In Lo E  E  E  E  E  In UL In", // Lo
    "E  E  E  E  E  E  E  E  E  E  E  E ", // Fl
    "E  E  E  E  E  E  E  E  E  E  E  E ", // Do
    "E  E  E  E  E  E  E  E  E  E  E  E ", // Cu
    "E  E  E  E  E  E  E  E  E  E  E  E ", // DT
    "E  E  E  E  E  E  E  E  E  E  E  E ", // St
    "E  E  In Lo E  E  E  E  E  In UL In", // By
    "E  E  UL UL E  E  E  E  E  UL UL UL", // UL
    "E  E  In Lo E  E  E  E  E  In UL In", // UI
};

// Comparison tables: cmp (the values are compared), false (false without
// comparing), isNull (true exactly when the right operand is Null), E.
const Matrix kEquality = {
    //  Nu     Bo    In    Lo    Fl    Do    Cu    DT    St    By    UL    UI
    "isNull isNull isNull isNull isNull isNull isNull isNull isNull isNull isNull isNull", // Nu
    "false  cmp   cmp   cmp   cmp   cmp   cmp   cmp   E     cmp   cmp   cmp", // Bo
    "false  cmp   cmp   cmp   cmp   cmp   cmp   cmp   E     cmp   cmp   cmp", // In
    "false  cmp   cmp   cmp   cmp   cmp   cmp   cmp   E     cmp   cmp   cmp", // Lo
    "false  cmp   cmp   cmp   cmp   cmp   cmp   cmp   E     cmp   cmp   cmp", // Fl
    "false  cmp   cmp   cmp   cmp   cmp   cmp   cmp   E     cmp   cmp   cmp", // Do
    "false  cmp   cmp   cmp   cmp   cmp   cmp   cmp   E     cmp   cmp   cmp", // Cu
    "false  cmp   cmp   cmp   cmp   cmp   cmp   cmp   E     cmp   cmp   cmp", // DT
    "false  false false false false false false false cmp   false false false", // St
    "false  cmp   cmp   cmp   cmp   cmp   cmp   cmp   E     cmp   cmp   cmp", // By
    "false  cmp   cmp   cmp   cmp   cmp   cmp   cmp   E     cmp   cmp   cmp", // UL
    "false  cmp   cmp   cmp   cmp   cmp   cmp   cmp   E     cmp   cmp   cmp", // UI
};

// A Null on the left gives false, and a Null on the right is refused. Against a String on the
// right, only Long, UnsignedLong and UnsignedInteger give false, and the rest refuse. A String
// orders only against a String.
const Matrix kOrdering = {
    //  Nu    Bo    In    Lo    Fl    Do    Cu    DT    St    By    UL    UI
    "false false false false false false false false false false false false", // Nu
    "E     cmp   cmp   cmp   cmp   cmp   cmp   cmp   E     cmp   cmp   cmp", // Bo
    "E     cmp   cmp   cmp   cmp   cmp   cmp   cmp   E     cmp   cmp   cmp", // In
    "E     cmp   cmp   cmp   cmp   cmp   cmp   cmp   false cmp   cmp   cmp", // Lo
    "E     cmp   cmp   cmp   cmp   cmp   cmp   cmp   E     cmp   cmp   cmp", // Fl
    "E     cmp   cmp   cmp   cmp   cmp   cmp   cmp   E     cmp   cmp   cmp", // Do
    "E     cmp   cmp   cmp   cmp   cmp   cmp   cmp   E     cmp   cmp   cmp", // Cu
    "E     cmp   cmp   cmp   cmp   cmp   cmp   cmp   E     cmp   cmp   cmp", // DT
    "E     E     E     E     E     E     E     E     cmp   E     E     E", // St
    "E     cmp   cmp   cmp   cmp   cmp   cmp   cmp   E     cmp   cmp   cmp", // By
    "E     cmp   cmp   cmp   cmp   cmp   cmp   cmp   false cmp   cmp   cmp", // UL
    "E     cmp   cmp   cmp   cmp   cmp   cmp   cmp   false cmp   cmp   cmp", // UI
};

// ---- result kinds -----------------------------------------------------------

struct ResultOperator {
    const char* name;
    BinaryFn apply;
    // The result-kind table, shared by an operator and its compound form.
    const Matrix* kinds;
    // The error source a refusal must report; compound forms report their plain operator's.
    const char* refusedSource;
    // The value of an accepted 1 op 1 (a Null dividend gives 0); for String + String, "11".
    double onOnes;
};

// Runs a compound assignment on a copy of the left operand: the returned
// value and the new left operand agree, and a refusal leaves the left
// operand as it was.
BinaryFn Compound(CompoundFn assign)
{
    // Works on a copy, so every table cell starts from a fresh left operand.
    return [assign](const Value& left, const Value& right) {
        Value target(left);
        try {
            const Value returned = assign(target, right);
            // Comparing serialized forms makes the kind agree too, not just the number.
            EXPECT_EQ(Bytes(returned), Bytes(target));
            return returned;
        } catch (...) {
            EXPECT_EQ(Bytes(target), Bytes(left)) << "the left operand is unchanged";
            // Rethrows so Outcome can still classify the refusal.
            throw;
        }
    };
}

// Lets the test framework print the operator's symbol when a parameterized test fails.
void PrintTo(const ResultOperator& op, std::ostream* out)
{
    *out << op.name;
}

std::string RefusedSource(const ResultOperator& op, int leftKind)
{
    // Every refused sum with a Boolean on the left reports the equality's source.
    if (std::string(op.name).starts_with("+") && leftKind == vtBoolean)
        return "CDDCommonVariant::operator==()";
    return op.refusedSource;
}

class ResultKindMatrix : public ::testing::TestWithParam<ResultOperator> {};

TEST_P(ResultKindMatrix, ResultKindOrRefusalForEveryKindPair)
{
    const ResultOperator& op = GetParam();
    for (int left = vtNull; left <= vtUnsignedInteger; ++left) {
        for (int right = vtNull; right <= vtUnsignedInteger; ++right) {
            const std::string pair = KindName(left) + " " + op.name + " " + KindName(right);
            Value result;
            const std::string kind = Outcome(
                [&] {
                    // Both operands hold 1, so each accepted cell also has a value to check.
                    result = op.apply(Sample(left, 1), Sample(right, 1));
                    return KindName(result.getVariantType());
                },
                RefusedSource(op, left));
            EXPECT_EQ(kind, Cell(*op.kinds, left, right)) << pair;
            if (kind == "St") {
                EXPECT_STREQ(result.getString(), "11") << pair;
            } else if (kind != "E" && kind.size() == 2) {
                EXPECT_EQ(result.getDouble(), left == vtNull ? 0.0 : op.onOnes) << pair;
            }
        }
    }
}

// A divisor is first compared with Integer 0, and the equality refuses it.
TEST_P(ResultKindMatrix, KindNumbersOutsideTheTablesAreRefused)
{
    const ResultOperator& op = GetParam();
    const bool divides = std::string(op.name).starts_with("/");
    // Integer 1 is the divisor in the second check, so only division reports the equality's source
    // there.
    const std::string rightSource = divides ? "CDDCommonVariant::operator==()" : op.refusedSource;
    for (const std::int32_t odd : {0, 13, -1, INT_MIN, INT_MAX}) {
        EXPECT_EQ(Outcome([&] { return ShowOperand(op.apply(ReadKind(odd), Value(1))); }, op.refusedSource), "E") << odd;
        EXPECT_EQ(Outcome([&] { return ShowOperand(op.apply(Value(1), ReadKind(odd))); }, rightSource), "E") << odd;
    }
}

// Each compound form reuses its plain operator's table, source and 1 op 1 value: 1 + 1 is 2, 1 <<
// 1 is 2, 1 ^ 1 is 0. The suffix is the index because the framework's parameter names must be
// alphanumeric, which the operator symbols are not.
INSTANTIATE_TEST_SUITE_P(
    Operators, ResultKindMatrix,
    ::testing::Values(
        ResultOperator{"+", [](const Value& l, const Value& r) { return l + r; }, &kAddition,
                       "CDDCommonVariant::operator+()", 2},
        ResultOperator{"-", [](const Value& l, const Value& r) { return l - r; }, &kSubtraction,
                       "CDDCommonVariant::operator-()", 0},
        ResultOperator{"*", [](const Value& l, const Value& r) { return l * r; }, &kSubtraction,
                       "CDDCommonVariant::operator*()", 1},
        ResultOperator{"/", [](const Value& l, const Value& r) { return l / r; }, &kDivision,
                       "CDDCommonVariant::operator/()", 1},
        ResultOperator{"%", [](const Value& l, const Value& r) { return l % r; }, &kRemainder,
                       "CDDCommonVariant::operator%()", 0},
        ResultOperator{"<<", [](const Value& l, const Value& r) { return l << r; }, &kShift,
                       "CDDCommonVariant::operator<<()", 2},
        ResultOperator{">>", [](const Value& l, const Value& r) { return l >> r; }, &kShift,
                       "CDDCommonVariant::operator>>()", 0},
        ResultOperator{"&", [](const Value& l, const Value& r) { return l & r; }, &kBitwise,
                       "CDDCommonVariant::operator&()", 1},
        ResultOperator{"|", [](const Value& l, const Value& r) { return l | r; }, &kBitwise,
                       "CDDCommonVariant::operator|()", 1},
        ResultOperator{"^", [](const Value& l, const Value& r) { return l ^ r; }, &kBitwise,
                       "CDDCommonVariant::operator^()", 0},
        ResultOperator{"+=", Compound([](Value& l, const Value& r) { return l += r; }), &kAddition,
                       "CDDCommonVariant::operator+()", 2},
        ResultOperator{"-=", Compound([](Value& l, const Value& r) { return l -= r; }), &kSubtraction,
                       "CDDCommonVariant::operator-()", 0},
        ResultOperator{"*=", Compound([](Value& l, const Value& r) { return l *= r; }), &kSubtraction,
                       "CDDCommonVariant::operator*()", 1},
        ResultOperator{"/=", Compound([](Value& l, const Value& r) { return l /= r; }), &kDivision,
                       "CDDCommonVariant::operator/()", 1},
        ResultOperator{"%=", Compound([](Value& l, const Value& r) { return l %= r; }), &kRemainder,
                       "CDDCommonVariant::operator%()", 0},
        ResultOperator{"<<=", Compound([](Value& l, const Value& r) { return l <<= r; }), &kShift,
                       "CDDCommonVariant::operator<<()", 2},
        ResultOperator{">>=", Compound([](Value& l, const Value& r) { return l >>= r; }), &kShift,
                       "CDDCommonVariant::operator>>()", 0},
        ResultOperator{"&=", Compound([](Value& l, const Value& r) { return l &= r; }), &kBitwise,
                       "CDDCommonVariant::operator&()", 1},
        ResultOperator{"|=", Compound([](Value& l, const Value& r) { return l |= r; }), &kBitwise,
                       "CDDCommonVariant::operator|()", 1},
        ResultOperator{"^=", Compound([](Value& l, const Value& r) { return l ^= r; }), &kBitwise,
                       "CDDCommonVariant::operator^()", 0}),
    [](const ::testing::TestParamInfo<ResultOperator>& info) { return "op" + std::to_string(info.index); });

// ---- comparisons ------------------------------------------------------------

struct ComparisonOperator {
    const char* name;
    PredicateFn apply;
    const Matrix* cells;
    const char* refusedSource;
    // The results of a compared pair for 0 op 1, 1 op 1 and 1 op 0.
    const char* compared;
    // Set for != only: it flips the false and isNull cells, while its cmp results come from
    // compared.
    bool negated;
};

void PrintTo(const ComparisonOperator& op, std::ostream* out)
{
    *out << op.name;
}

// What the three comparisons 0 op 1, 1 op 1 and 1 op 0 give for a cell.
std::string Expected(const ComparisonOperator& op, const std::string& cell, int right)
{
    // E.g. for != a "false" cell holds, so it expects TTT. For == an isNull cell gives TTT in the
    // Null column and FFF elsewhere.
    if (cell == "E")
        return "EEE";
    if (cell == "cmp")
        return op.compared;
    const bool holds = (cell == "isNull" && right == vtNull) != op.negated;
    return holds ? "TTT" : "FFF";
}

class ComparisonMatrix : public ::testing::TestWithParam<ComparisonOperator> {};

TEST_P(ComparisonMatrix, CompareFalseOrRefusalForEveryKindPair)
{
    const ComparisonOperator& op = GetParam();
    // Left and right numbers of the three runs, in the order of compared: for < that is 0<1, 1<1,
    // 1<0, i.e. TFF.
    const std::pair<int, int> numbers[] = {{0, 1}, {1, 1}, {1, 0}};
    for (int left = vtNull; left <= vtUnsignedInteger; ++left) {
        for (int right = vtNull; right <= vtUnsignedInteger; ++right) {
            std::string results;
            for (const std::pair<int, int>& pair : numbers) {
                const std::string outcome = Outcome(
                    [&] {
                        return std::string(op.apply(Sample(left, pair.first), Sample(right, pair.second)) ? "T"
                                                                                                          : "F");
                    },
                    op.refusedSource);
                // One-letter outcomes are T, F, E, P or Z; longer texts are bracketed so a
                // mismatch shows them.
                results += outcome.size() == 1 ? outcome : "[" + outcome + "]";
            }
            EXPECT_EQ(results, Expected(op, Cell(*op.cells, left, right), right))
                << KindName(left) << " " << op.name << " " << KindName(right);
        }
    }
}

// != uses the equality table and reports its refusals from operator==.
INSTANTIATE_TEST_SUITE_P(
    Operators, ComparisonMatrix,
    ::testing::Values(
        ComparisonOperator{"==", [](const Value& l, const Value& r) { return l == r; }, &kEquality,
                           "CDDCommonVariant::operator==()", "FTF", false},
        ComparisonOperator{"!=", [](const Value& l, const Value& r) { return l != r; }, &kEquality,
                           "CDDCommonVariant::operator==()", "TFT", true},
        ComparisonOperator{"<", [](const Value& l, const Value& r) { return l < r; }, &kOrdering,
                           "CDDCommonVariant::operator<()", "TFF", false},
        ComparisonOperator{"<=", [](const Value& l, const Value& r) { return l <= r; }, &kOrdering,
                           "CDDCommonVariant::operator<=()", "TTF", false},
        ComparisonOperator{">", [](const Value& l, const Value& r) { return l > r; }, &kOrdering,
                           "CDDCommonVariant::operator>()", "FFT", false},
        ComparisonOperator{">=", [](const Value& l, const Value& r) { return l >= r; }, &kOrdering,
                           "CDDCommonVariant::operator>=()", "FTT", false}),
    [](const ::testing::TestParamInfo<ComparisonOperator>& info) { return "op" + std::to_string(info.index); });

// ---- values -----------------------------------------------------------------

struct Case {
    const char* name;
    std::function<Value()> compute;
    const char* expected;
};

// Each case goes through Shown with no source, so a refusal here would show as its full text,
// while a zero divisor shows as Z.
void ExpectCases(const std::vector<Case>& cases)
{
    for (const Case& c : cases)
        EXPECT_EQ(Shown(c.compute), c.expected) << c.name;
}

// One NaN for each real kind: Double, Float and Currency.
const Value kNaN(std::numeric_limits<double>::quiet_NaN());
const Value kFloatNaNValue(std::numeric_limits<float>::quiet_NaN());
const Value kCurrencyNaN(std::numeric_limits<long double>::quiet_NaN());

} // namespace

TEST(DDVariantOperators, ArithmeticKindsFollowTheSides)
{
    // A Byte 0xFF enters as -1 and becomes 4294967295 as an UnsignedLong. An UnsignedInteger of
    // 2^32-1 enters signed, so adding In 0 gives In -1.
    ExpectCases({
        {"In 7 + Lo 1", [] { return Value(7) + Value(1L); }, "Lo:8"},
        {"Lo 7 + In 1", [] { return Value(7L) + Value(1); }, "In:8"},
        {"In 7 + UL 1", [] { return Value(7) + Value(1ul); }, "UL:8"},
        {"UL 7 + In 1", [] { return Value(7ul) + Value(1); }, "UL:8"},
        {"Do 1.5 + Cu 1", [] { return Value(1.5) + Value(1.0L); }, "Do:2.5"},
        {"Cu 1.5 + Do 1", [] { return Value(1.5L) + Value(1.0); }, "Cu:2.5"},
        {"Fl 0.5 + Do 0.25", [] { return Value(0.5f) + Value(0.25); }, "Do:0.75"},
        {"In 1 + Bo true", [] { return Value(1) + Value(true); }, "In:2"},
        {"Bo true + Bo true", [] { return Value(true) + Value(true); }, "In:2"},
        {"Lo 100 + DT 5", [] { return Value(100L) + Value::FromDateTime(5); }, "Lo:105"},
        {"By -1 + UL 0", [] { return Value('\xFF') + Value(0ul); }, "UL:4294967295"},
        {"UI 2^32-1 + In 0", [] { return Value(0xFFFFFFFFu) + Value(0); }, "In:-1"},
        {"St ab + St cd", [] { return Value("ab") + Value("cd"); }, "St:abcd"},
        {"St empty + St x", [] { return Value("") + Value("x"); }, "St:x"},
        {"Lo 3 - In 5", [] { return Value(3L) - Value(5); }, "In:-2"},
        {"Fl 1.5 * UL 2", [] { return Value(1.5f) * Value(2ul); }, "Fl:3"},
    });
}

TEST(DDVariantOperators, RefusalsNameTheOperator)
{
    // A Boolean on the left of + is refused from the equality's source, as RefusedSource expects.
    EXPECT_EQ(Shown([] { return Value(true) + Value(1); }, "CDDCommonVariant::operator==()"), "E");
    EXPECT_EQ(Shown([] { return Value(true) + Value("s"); }, "CDDCommonVariant::operator==()"), "E");
    // Only a Long accepts a DateTime on its right; an Integer does not, and a DateTime is refused
    // on the left.
    EXPECT_EQ(Shown([] { return Value(100) + Value::FromDateTime(5); }, "CDDCommonVariant::operator+()"), "E");
    EXPECT_EQ(Shown([] { return Value::FromDateTime(5) + Value(100L); }, "CDDCommonVariant::operator+()"), "E");
    EXPECT_EQ(Shown([] { return Value("a") + Value(1); }, "CDDCommonVariant::operator+()"), "E");
    EXPECT_EQ(Shown([] { return Value("ab") - Value("cd"); }, "CDDCommonVariant::operator-()"), "E");
    EXPECT_EQ(Shown([] { return Value("ab") * Value("cd"); }, "CDDCommonVariant::operator*()"), "E");
    EXPECT_EQ(Shown([] { return Value() / Value("s"); }, "CDDCommonVariant::operator/()"), "E");
    EXPECT_EQ(Shown([] { return Value(5) / Value(true); }, "CDDCommonVariant::operator/()"), "E");
    EXPECT_EQ(Shown([] { return Value(5L) % Value::FromDateTime(5); }, "CDDCommonVariant::operator%()"), "E");
    EXPECT_EQ(Shown([] { return Value(true) << Value(1); }, "CDDCommonVariant::operator<<()"), "E");
    EXPECT_EQ(Shown([] { return Value(1.0) & Value(1); }, "CDDCommonVariant::operator&()"), "E");
}

TEST(DDVariantOperators, IntegerArithmeticWrapsOnThirtyTwoBits)
{
    // Long wraps on 32 bits as well: 65536 * 65536 is 2^32, which leaves 0. As UnsignedLongs, -1
    // times 2^32-1 leaves 1.
    ExpectCases({
        {"INT_MAX + 1", [] { return Value(INT_MAX) + Value(1); }, "In:-2147483648"},
        {"INT_MIN - 1", [] { return Value(INT_MIN) - Value(1); }, "In:2147483647"},
        {"INT_MIN * -1", [] { return Value(INT_MIN) * Value(-1); }, "In:-2147483648"},
        {"65536 * 65536", [] { return Value(65536L) * Value(65536L); }, "Lo:0"},
        {"UL max + 1", [] { return Value(0xFFFFFFFFul) + Value(1); }, "UL:0"},
        {"UL 0 - 1", [] { return Value(0ul) - Value(1); }, "UL:4294967295"},
        {"-1 * UL max", [] { return Value(-1) * Value(0xFFFFFFFFul); }, "UL:1"},
    });
}

TEST(DDVariantOperators, RealResultsTakeTheirKindsPrecision)
{
    const Value sum = Value(0.1f) + Value(0.2f);
    // The expected sum adds the two floats as doubles and then rounds to float.
    EXPECT_EQ(sum.getFloat(), static_cast<float>(static_cast<double>(0.1f) + static_cast<double>(0.2f)));
    const Value mixed = Value(0.1f) + Value(0.2);
    EXPECT_EQ(mixed.getDouble(), static_cast<double>(0.1f) + 0.2);
    // The quotient equals 1.0 / 3.0 computed in double and widened to long double.
    EXPECT_EQ((Value(1) / Value(3.0L)).getCurrency(), static_cast<long double>(1.0 / 3.0));
    EXPECT_EQ((Value(0xFFFFFFFFul) * Value(1.0)).getDouble(), 4294967295.0) << "an UnsignedLong enters unsigned";
    EXPECT_EQ((Value(0xFFFFFFFFu) * Value(1.0)).getDouble(), -1.0) << "an UnsignedInteger enters signed";
    EXPECT_EQ((Value('\x80') + Value(0.5)).getDouble(), -127.5) << "a Byte enters sign-extended";
    EXPECT_EQ((Value(1) / Value(2.0f)).getFloat(), 0.5f);
}

TEST(DDVariantOperators, DivisionAndRemainderTruncateWithTheirSignedness)
{
    // Quotients truncate toward zero, and remainders take the dividend's sign. With an
    // UnsignedLong side both work unsigned, so -7 enters as 4294967289 and % 2 gives 1. An
    // UnsignedInteger enters signed, so 2^32-1 / 2 is -1 / 2, which is 0.
    ExpectCases({
        {"-7 / 2", [] { return Value(-7) / Value(2); }, "In:-3"},
        {"-7 % 2", [] { return Value(-7) % Value(2); }, "In:-1"},
        {"7 % -2", [] { return Value(7) % Value(-2); }, "In:1"},
        {"UL 7 % In 2", [] { return Value(7ul) % Value(2); }, "UL:1"},
        {"In -7 % UL 2", [] { return Value(-7) % Value(2ul); }, "UL:1"},
        {"UI max / In 2", [] { return Value(0xFFFFFFFFu) / Value(2); }, "In:0"},
        {"UL max / In 2", [] { return Value(0xFFFFFFFFul) / Value(2); }, "UL:2147483647"},
        {"By -1 / UL 2", [] { return Value('\xFF') / Value(2ul); }, "UL:2147483647"},
        {"Lo 10 / DT 3", [] { return Value(10L) / Value::FromDateTime(3); }, "Lo:3"},
        {"Bo / Bo", [] { return Value(true) / Value(true); }, "In:1"},
        {"Bo % Bo", [] { return Value(true) % Value(true); }, "In:0"},
        {"In 7 % Bo true", [] { return Value(7) % Value(true); }, "In:0"},
        {"In 7 / Do 2", [] { return Value(7) / Value(2.0); }, "Do:3.5"},
        {"Nu / In 4", [] { return Value() / Value(4); }, "In:0"},
        {"Nu / Do 2", [] { return Value() / Value(2.0); }, "Do:0"},
        {"Nu / Do -2", [] { return Value() / Value(-2.0); }, "Do:0"},
        {"Nu / By 4", [] { return Value() / Value('\x04'); }, "By:"},
        {"Nu / UI 4", [] { return Value() / Value(4u); }, "UI:0"},
        {"Nu / Do NaN", [] { return Value() / kNaN; }, "Do:0"},
    });
    // A Null dividend yields +0.0; the IEEE quotient 0.0 / -2.0 would be -0.0.
    EXPECT_FALSE(std::signbit((Value() / Value(-2.0)).getDouble())) << "the zero is +0.0";
}

// -2147483648 / -1 overflows the signed division, which traps on x86-64.
TEST(DDVariantOperators, SmallestIntegerByMinusOneWraps)
{
    // An UnsignedInteger 2^31 enters as INT_MIN and wraps the same way. With an UnsignedLong, the
    // -1 becomes 4294967295, so 2^31 divided by it is 0, remainder 2^31.
    ExpectCases({
        {"INT_MIN / -1", [] { return Value(INT_MIN) / Value(-1); }, "In:-2147483648"},
        {"INT_MIN % -1", [] { return Value(INT_MIN) % Value(-1); }, "In:0"},
        {"Lo INT_MIN / Lo -1", [] { return Value(static_cast<long>(INT_MIN)) / Value(-1L); }, "Lo:-2147483648"},
        {"Lo INT_MIN % By -1", [] { return Value(static_cast<long>(INT_MIN)) % Value('\xFF'); }, "In:0"},
        {"UI 2^31 / In -1", [] { return Value(0x80000000u) / Value(-1); }, "In:-2147483648"},
        {"UL 2^31 / In -1", [] { return Value(0x80000000ul) / Value(-1); }, "UL:0"},
        {"UL 2^31 % In -1", [] { return Value(0x80000000ul) % Value(-1); }, "UL:2147483648"},
        {"INT_MIN / 2", [] { return Value(INT_MIN) / Value(2); }, "In:-1073741824"},
    });
}

TEST(DDVariantOperators, AZeroDivisorThrowsTheDivisionByZero)
{
    // A zero divisor throws before the kind table: String by Byte is refused otherwise, yet St /
    // By 0 gives Z.
    ExpectCases({
        {"Nu / In 0", [] { return Value() / Value(0); }, "Z"},
        {"In / Bo false", [] { return Value(5) / Value(false); }, "Z"},
        {"In / Fl 0", [] { return Value(5) / Value(0.0f); }, "Z"},
        {"Do / Do -0", [] { return Value(1.0) / Value(-0.0); }, "Z"},
        {"Lo / DT 0", [] { return Value(5L) / Value::FromDateTime(0); }, "Z"},
        {"Nu / DT 0", [] { return Value() / Value::FromDateTime(0); }, "Z"},
        {"St / By 0", [] { return Value("s") / Value('\0'); }, "Z"},
        {"UL / UI 0", [] { return Value(5ul) / Value(0u); }, "Z"},
        // A remainder has no zero test before its table; a zero divisor it
        // accepts is still a division by zero.
        {"In % In 0", [] { return Value(5) % Value(0); }, "Z"},
        {"UL % UL 0", [] { return Value(5ul) % Value(0ul); }, "Z"},
        {"By % Bo false", [] { return Value('\x05') % Value(false); }, "Z"},
        {"Bo % Bo false", [] { return Value(true) % Value(false); }, "Z"},
        {"INT_MIN % 0", [] { return Value(INT_MIN) % Value(0); }, "Z"},
    });
    // Refused pairs stay refusals: only the division tests for zero first.
    EXPECT_EQ(Shown([] { return Value() % Value(0); }, "CDDCommonVariant::operator%()"), "E");
    // A Null divisor does not equal Integer 0 (Null row of kEquality), so Nu / Nu reaches the
    // table and is refused.
    EXPECT_EQ(Shown([] { return Value() / Value(); }, "CDDCommonVariant::operator/()"), "E");
    // A real remainder is refused before any division.
    EXPECT_EQ(Shown([] { return Value(1.0) % Value(0.0); }, "CDDCommonVariant::operator%()"), "E");

    // Not an EVariantException: a handler for that alone does not catch it.
    bool caughtAsVariantError = false;
    bool caughtAsCommonError = false;
    try {
        // The variant handler comes first, so reaching the common one shows the division error is
        // not an EVariantException.
        Value(5) / Value(0);
    } catch (const EVariantException&) {
        caughtAsVariantError = true;
    } catch (const ECommonException&) {
        caughtAsCommonError = true;
    }
    EXPECT_FALSE(caughtAsVariantError);
    EXPECT_TRUE(caughtAsCommonError);

    Value left(5);
    EXPECT_EQ(Outcome([&] { return ShowOperand(left %= Value(0)); }, ""), "Z");
    EXPECT_EQ(Outcome([&] { return ShowOperand(left /= Value(false)); }, ""), "Z");
    // Neither throwing compound form changed the left operand.
    EXPECT_EQ(ShowOperand(left), "In:5");
}

TEST(DDVariantOperators, ShiftsTakeTheCountModuloThirtyTwo)
{
    // The count is taken modulo 32: 33 shifts by 1, a Byte 0xFF is 0xFFFFFFFF and so 31, and 63 is
    // 31. Right shifts keep the sign for signed results and fill zeros for UnsignedLong. An
    // UnsignedInteger enters signed, so 2^31 >> 31 gives -1. Lo 3 << 30 is 0xC0000000, read back
    // as -1073741824.
    ExpectCases({
        {"1 << 33", [] { return Value(1) << Value(33); }, "In:2"},
        {"1 << 32", [] { return Value(1) << Value(32ul); }, "In:1"},
        {"1 << By -1", [] { return Value(1) << Value('\xFF'); }, "In:-2147483648"},
        {"-1 << 1", [] { return Value(-1) << Value(1); }, "In:-2"},
        {"Lo 3 << UI 30", [] { return Value(3L) << Value(30u); }, "Lo:-1073741824"},
        {"By FF >> 1", [] { return Value('\xFF') >> Value(1); }, "In:-1"},
        {"By FF << 4", [] { return Value('\xFF') << Value(4); }, "In:-16"},
        {"UL 2^31 >> 31", [] { return Value(0x80000000ul) >> Value(31); }, "UL:1"},
        {"UL max >> 4", [] { return Value(0xFFFFFFFFul) >> Value(4L); }, "UL:268435455"},
        {"UI 2^31 >> 31", [] { return Value(0x80000000u) >> Value(31); }, "In:-1"},
        {"-8 >> 1", [] { return Value(-8) >> Value(1); }, "In:-4"},
        {"Lo INT_MIN >> 63", [] { return Value(static_cast<long>(INT_MIN)) >> Value(63); }, "Lo:-1"},
        {"In 5 >> UL 2", [] { return Value(5) >> Value(2ul); }, "In:1"},
        {"In -8 >> UL 1", [] { return Value(-8) >> Value(1ul); }, "In:-4"},
    });
}

TEST(DDVariantOperators, BitwiseOperatorsOnThirtyTwoBits)
{
    // A Byte 0xF0 sign-extends to 0xFFFFFFF0, so & 0x0F gives 0 and & 0xFF gives 240. UL 5 ^ -1
    // flips all 32 bits, giving 4294967290.
    ExpectCases({
        {"0x0F & By F0", [] { return Value(0x0F) & Value('\xF0'); }, "In:0"},
        {"0xFF & By F0", [] { return Value(0xFF) & Value('\xF0'); }, "In:240"},
        {"1 | Lo 2", [] { return Value(1) | Value(2L); }, "Lo:3"},
        {"By 80 | In 0", [] { return Value('\x80') | Value(0); }, "In:-128"},
        {"UL 5 ^ In -1", [] { return Value(5ul) ^ Value(-1); }, "UL:4294967290"},
        {"UI 6 ^ UI 3", [] { return Value(6u) ^ Value(3u); }, "In:5"},
    });
}

TEST(DDVariantOperators, EqualityCases)
{
    int variable = 0;
    const Value sameKind(&variable);
    const Value alsoSameKind(&variable);
    // The same address as an unsigned int pointer compares unequal to sameKind in the cases below.
    const Value otherKind(reinterpret_cast<const unsigned int*>(&variable));
    // Integer kinds compare on 32 bits; against a real, UnsignedLong enters unsigned and
    // UnsignedInteger signed. A Float is widened, so 0.1f differs from 0.1 but 0.5f equals 0.5. A
    // NaN on the left is decided before the kind table: two NaNs are equal, and NaN against a
    // String, Null or number is false, though Double == String is otherwise refused.
    const struct {
        const char* name;
        std::function<bool()> compare;
        bool expected;
    } cases[] = {
        {"Nu == Nu", [] { return Value() == Value(); }, true},
        {"Nu == In 0", [] { return Value() == Value(0); }, false},
        {"In 0 == Nu", [] { return Value(0) == Value(); }, false},
        {"St a == In 1", [] { return Value("a") == Value(1); }, false},
        {"In 1 == Do 1", [] { return Value(1) == Value(1.0); }, true},
        {"UL max == In -1", [] { return Value(0xFFFFFFFFul) == Value(-1); }, true},
        {"UL max == Do -1", [] { return Value(0xFFFFFFFFul) == Value(-1.0); }, false},
        {"UI max == Do -1", [] { return Value(0xFFFFFFFFu) == Value(-1.0); }, true},
        {"By -1 == In -1", [] { return Value('\xFF') == Value(-1); }, true},
        {"By -1 == UL max", [] { return Value('\xFF') == Value(0xFFFFFFFFul); }, true},
        {"Bo true == In 1", [] { return Value(true) == Value(1); }, true},
        {"DT 5 == Lo 5", [] { return Value::FromDateTime(5) == Value(5L); }, true},
        {"Fl 0.1 == Do 0.1", [] { return Value(0.1f) == Value(0.1); }, false},
        {"Fl 0.5 == Do 0.5", [] { return Value(0.5f) == Value(0.5); }, true},
        {"Do 0 == Do -0", [] { return Value(0.0) == Value(-0.0); }, true},
        {"St Ab == St ab", [] { return Value("Ab") == Value("ab"); }, false},
        {"St ab == St ab", [] { return Value("ab") == Value("ab"); }, true},
        {"NaN == NaN", [] { return kNaN == kNaN; }, true},
        {"Fl NaN == Cu NaN", [] { return kFloatNaNValue == kCurrencyNaN; }, true},
        {"NaN == St", [] { return kNaN == Value("x"); }, false},
        {"NaN == Nu", [] { return kNaN == Value(); }, false},
        {"NaN == In 0", [] { return kNaN == Value(0); }, false},
        {"In 0 == NaN", [] { return Value(0) == kNaN; }, false},
        {"St == NaN", [] { return Value("x") == kNaN; }, false},
        {"Nu == NaN", [] { return Value() == kNaN; }, false},
        {"NaN != NaN", [] { return kNaN != kNaN; }, false},
        {"Fl NaN == Fl NaN", [] { return kFloatNaNValue == kFloatNaNValue; }, true},
        {"Fl NaN == Fl 1", [] { return kFloatNaNValue == Value(1.0f); }, false},
        {"Fl 1 == Fl NaN", [] { return Value(1.0f) == kFloatNaNValue; }, false},
        {"Fl 0 == Fl -0", [] { return Value(0.0f) == Value(-0.0f); }, true},
        {"Fl 0.1 == Fl 0.1", [] { return Value(0.1f) == Value(0.1f); }, true},
        {"Fl 0.1 == Fl 0.2", [] { return Value(0.1f) == Value(0.2f); }, false},
        {"Do 1 == Do NaN", [] { return Value(1.0) == kNaN; }, false},
        {"In 3 == In 4", [] { return Value(3) == Value(4); }, false},
        {"Lo -1 == Lo -1", [] { return Value(-1L) == Value(-1L); }, true},
        {"UL max == UL max", [] { return Value(0xFFFFFFFFul) == Value(0xFFFFFFFFul); }, true},
        {"UL 1 == UL 2", [] { return Value(1ul) == Value(2ul); }, false},
        {"UI max == UI 0", [] { return Value(0xFFFFFFFFu) == Value(0u); }, false},
        {"pointers, same kind", [&] { return sameKind == alsoSameKind; }, true},
        {"pointers, other kind", [&] { return sameKind == otherKind; }, false},
        {"pointers, != other kind", [&] { return sameKind != otherKind; }, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.compare(), c.expected) << c.name;

    EXPECT_EQ(Outcome([] { return std::to_string(Value(1) == Value("a")); }, "CDDCommonVariant::operator==()"), "E");
    // A pointer value is refused with its own text, from either side.
    EXPECT_EQ(Outcome([&] { return std::to_string(sameKind == Value(0)); }, "CDDCommonVariant::operator==()"), "P");
    EXPECT_EQ(Outcome([&] { return std::to_string(Value(0) != sameKind); }, "CDDCommonVariant::operator==()"), "P");
    // The Null row takes every known kind, but an unknown kind on the right is refused.
    EXPECT_EQ(Outcome([] { return std::to_string(Value() == ReadKind(13)); }, "CDDCommonVariant::operator==()"), "E");
}

TEST(DDVariantOperators, OrderingCases)
{
    // UnsignedInteger enters signed and UnsignedLong unsigned, so -1 < UI 0 holds but -1 < UL 0
    // does not, and By -1 is above UL 0. Strings compare case-sensitively by unsigned byte: a (97)
    // follows B (66), and 0xE9 follows a. Any NaN makes an ordering false.
    const struct {
        const char* name;
        std::function<bool()> compare;
        bool expected;
    } cases[] = {
        {"Nu < In 1", [] { return Value() < Value(1); }, false},
        {"Nu >= In 1", [] { return Value() >= Value(1); }, false},
        {"Lo 1 < St x", [] { return Value(1L) < Value("x"); }, false},
        {"UI 1 >= St x", [] { return Value(1u) >= Value("x"); }, false},
        {"In -1 < UI 0", [] { return Value(-1) < Value(0u); }, true},
        {"In -1 < UL 0", [] { return Value(-1) < Value(0ul); }, false},
        {"By -1 > UL 0", [] { return Value('\xFF') > Value(0ul); }, true},
        {"DT -1 < In 0", [] { return Value::FromDateTime(-1) < Value(0); }, true},
        {"UL max > Do 1", [] { return Value(0xFFFFFFFFul) > Value(1.0); }, true},
        {"Fl 0.1 < Do 0.1", [] { return Value(0.1f) < Value(0.1); }, false},
        {"Fl 0.1 > Do 0.1", [] { return Value(0.1f) > Value(0.1); }, true},
        {"St abc < St abd", [] { return Value("abc") < Value("abd"); }, true},
        {"St a < St B", [] { return Value("a") < Value("B"); }, false},
        {"St ab <= St ab", [] { return Value("ab") <= Value("ab"); }, true},
        {"St a < St ab", [] { return Value("a") < Value("ab"); }, true},
        {"St E9 > St a", [] { return Value("\xE9") > Value("a"); }, true},
        {"NaN < In 1", [] { return kNaN < Value(1); }, false},
        {"NaN >= In 1", [] { return kNaN >= Value(1); }, false},
        {"In 1 <= NaN", [] { return Value(1) <= kNaN; }, false},
        {"In 1 > NaN", [] { return Value(1) > kNaN; }, false},
        {"NaN <= NaN", [] { return kNaN <= kNaN; }, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.compare(), c.expected) << c.name;

    // A Null on the right is refused, unlike a Null on the left.
    EXPECT_EQ(Outcome([] { return std::to_string(Value(1) < Value()); }, "CDDCommonVariant::operator<()"), "E");
    EXPECT_EQ(Outcome([] { return std::to_string(Value(1) < Value("x")); }, "CDDCommonVariant::operator<()"), "E");
    EXPECT_EQ(Outcome([] { return std::to_string(Value("x") >= Value(1L)); }, "CDDCommonVariant::operator>=()"), "E");
}

TEST(DDVariantOperators, LogicalOperatorsTestAgainstIntegerZero)
{
    // An operand counts as true unless it equals Integer 0, so a Null, an empty String and a NaN
    // are all true.
    const struct {
        const char* name;
        std::function<bool()> compute;
        bool expected;
    } cases[] = {
        {"Nu && In 1", [] { return Value() && Value(1); }, true},
        {"St empty && In 1", [] { return Value("") && Value(1); }, true},
        {"In 0 && St x", [] { return Value(0) && Value("x"); }, false},
        {"Fl 0 || Bo false", [] { return Value(0.0f) || Value(false); }, false},
        {"DT 0 || UL 0", [] { return Value::FromDateTime(0) || Value(0ul); }, false},
        {"NaN && By 1", [] { return kNaN && Value('\x01'); }, true},
        {"In 0 || Do 0.5", [] { return Value(0) || Value(0.5); }, true},
        {"Bo true || In 0", [] { return Value(true) || Value(0); }, true},
        {"In 2 && UL 0", [] { return Value(2) && Value(0ul); }, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.compute(), c.expected) << c.name;

    // The left operand decides alone where it can: the right one is not compared.
    EXPECT_FALSE(Value(0) && ReadKind(13));
    EXPECT_TRUE(Value(1) || ReadKind(13));
    // When the left cannot decide alone, the unknown kind is compared with 0 and refused.
    EXPECT_EQ(Outcome([] { return std::to_string(Value(1) && ReadKind(13)); }, "CDDCommonVariant::operator==()"), "E");
}

TEST(DDVariantOperators, CompoundAssignments)
{
    Value left(5);
    // Integer += Long leaves a Long, as kAddition gives, and returns the new value.
    const Value returned = (left += Value(1L));
    EXPECT_EQ(ShowOperand(left), "Lo:6");
    EXPECT_EQ(ShowOperand(returned), "Lo:6");

    Value unchanged(5);
    EXPECT_EQ(Outcome([&] { return ShowOperand(unchanged += Value("x")); }, "CDDCommonVariant::operator+()"), "E");
    EXPECT_EQ(ShowOperand(unchanged), "In:5");

    Value text("ab");
    text += Value("cd");
    EXPECT_EQ(ShowOperand(text), "St:abcd");
    // Appending a string to itself doubles it.
    text += text;
    EXPECT_EQ(ShowOperand(text), "St:abcdabcd");

    Value shifted(1);
    // Kinds along the chain: 1 << 4 = 16, | 1 = 17 and ^ 3 = 18 are Integer. & Long gives Long 18,
    // - UnsignedInteger gives Integer 16, * Float gives Float 48, and / Double gives Double 24.
    shifted <<= Value(4);
    shifted |= Value(1);
    shifted ^= Value(3);
    shifted &= Value(0xFFL);
    shifted -= Value(2u);
    shifted *= Value(3.0f);
    shifted /= Value(2.0);
    EXPECT_EQ(ShowOperand(shifted), "Do:24");
}

TEST(DDVariantOperators, PointerValuesAreRefusedByEveryOperator)
{
    int variable = 3;
    const Value pointer(&variable);
    // Each row pairs an operator with the error source its pointer refusal must carry.
    const struct {
        const char* source;
        BinaryFn apply;
    } operators[] = {
        {"operator+(Value1, Value2)", [](const Value& l, const Value& r) { return l + r; }},
        {"operator-(Value1, Value2)", [](const Value& l, const Value& r) { return l - r; }},
        {"operator+(Value1, Value2)", [](const Value& l, const Value& r) { return l * r; }},
        {"operator+(Value1, Value2)", [](const Value& l, const Value& r) { return l / r; }},
        {"operator+(Value1, Value2)", [](const Value& l, const Value& r) { return l % r; }},
        {"operator<<(Value1, Value2)", [](const Value& l, const Value& r) { return l << r; }},
        {"operator>>(Value1, Value2)", [](const Value& l, const Value& r) { return l >> r; }},
        {"operator&(Value1, Value2)", [](const Value& l, const Value& r) { return l & r; }},
        {"operator|(Value1, Value2)", [](const Value& l, const Value& r) { return l | r; }},
        {"operator^(Value1, Value2)", [](const Value& l, const Value& r) { return l ^ r; }},
        {"operator<(Value1, Value2)", [](const Value& l, const Value& r) { return Value(l < r); }},
        {"operator<=(Value1, Value2)", [](const Value& l, const Value& r) { return Value(l <= r); }},
        {"operator>(Value1, Value2)", [](const Value& l, const Value& r) { return Value(l > r); }},
        {"operator>=(Value1, Value2)", [](const Value& l, const Value& r) { return Value(l >= r); }},
        {"operator&&(Value1, Value2)", [](const Value& l, const Value& r) { return Value(l && r); }},
        {"operator||(Value1, Value2)", [](const Value& l, const Value& r) { return Value(l || r); }},
        {"operator+(Value1, Value2)", Compound([](Value& l, const Value& r) { return l += r; })},
        {"operator>>(Value1, Value2)", Compound([](Value& l, const Value& r) { return l >>= r; })},
    };
    // Even pairs that would otherwise be refused or divide by zero report the pointer.
    for (const auto& op : operators) {
        EXPECT_EQ(Outcome([&] { return ShowOperand(op.apply(pointer, Value(1))); }, op.source), "P") << op.source;
        EXPECT_EQ(Outcome([&] { return ShowOperand(op.apply(Value(), pointer)); }, op.source), "P") << op.source;
        EXPECT_EQ(Outcome([&] { return ShowOperand(op.apply(pointer, pointer)); }, op.source), "P") << op.source;
    }
    // No operator wrote through the pointer.
    EXPECT_EQ(variable, 3);
}
