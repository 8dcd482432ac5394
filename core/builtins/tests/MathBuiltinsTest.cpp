/*
 * Tests the numeric builtins of the library that a CBuiltinBench hands out. These cover
 * text-to-number and number-to-text conversion, and math dispatch by function code in both the
 * double and the 32-bit integer form. They also cover the message and copy-to-offline functions
 * and unit table entries. Each test takes a library from the bench, calls it, and reads back the
 * result, the abort flag, the prompts the bench recorded or the stored variable values. A failing
 * builtin is expected to answer zero and set the abort flag, while math outside its domain gives
 * the IEEE result without aborting.
 */
#include "core/builtins/tests/BuiltinTestSupport.h"
#include "core/processing/ProcessingModel.h"
#include "testsupport/RecordingAttributeCalculation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// Identifier of the PRESSURE variable that StoredPressureTest adds to both the online and the
// offline store.
constexpr std::int32_t kPressureId = 10;
// Special values used as inputs and expected results; NaN never compares equal, so NaN results are
// checked with std::isnan.
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

class MathBuiltinsTest : public ::testing::Test {
protected:
    // Names of the scopes the tracer saw opened, compared in ConversionsTraceThemselves against
    // 'BuiltinMethod ...' strings.
    std::vector<std::string> OpenedScopes() const
    {
        return m_bench.m_tracer.Arguments("AddStack", 0);
    }

    // The fixture makes a new bench for each test, so recorded calls, prompts and store contents
    // do not carry over between tests.
    CBuiltinBench m_bench;
};

TEST_F(MathBuiltinsTest, TextsBecomeNumbers)
{
    const std::unique_ptr<CBuiltinLibrary> library = m_bench.Library();
    // Atoi and Atof read a leading number and ignore the rest: '  -7.25x' skips the blanks and
    // stops at the 'x', and text without a number gives zero. '1e3' is 1 as an integer, because
    // parsing stops at the 'e', but 1000 as a real. Integers saturate at the 32-bit limits, so
    // '99999999999' gives 2147483647 while Atof keeps the full value.
    const struct {
        const char* text;
        int integer;
        double real;
    } cases[] = {
        {"12abc", 12, 12.0},
        {"", 0, 0.0},
        {"  -7.25x", -7, -7.25},
        {"abc", 0, 0.0},
        {"1e3", 1, 1000.0},
        {"99999999999", 2147483647, 99999999999.0},
        {"-99999999999", -2147483647 - 1, -99999999999.0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(library->Atoi(c.text), c.integer) << c.text;
        EXPECT_DOUBLE_EQ(library->Atof(c.text), c.real) << c.text;
    }
    // None of these inputs, the malformed ones included, sets the abort flag.
    EXPECT_FALSE(library->getAbortRequested());
}

TEST_F(MathBuiltinsTest, NumbersBecomeTexts)
{
    const std::unique_ptr<CBuiltinLibrary> library = m_bench.Library();
    // Ftoa prints six decimals of the float's exact value, so large inputs show the nearest
    // representable float: 1e12f is stored as 999999995904, not as 10^12.
    const struct {
        float value;
        const char* text;
    } floats[] = {
        {1.5f, "1.500000"},
        {-0.25f, "-0.250000"},
        {1e12f, "999999995904.000000"},
        {1e13f, "9999999827968.000000"},
        {-1e11f, "-99999997952.000000"},
        {-3.0e38f, "-300000000549775575777803994281145270272.000000"},
    };
    for (const auto& c : floats)
        EXPECT_STREQ(library->Ftoa(c.value), c.text) << c.text;
    EXPECT_STREQ(library->Itoa(-42), "-42");
    // The most negative 32-bit integer comes out in full as -2147483648.
    EXPECT_STREQ(library->Itoa(-2147483647 - 1), "-2147483648");
}

TEST_F(MathBuiltinsTest, ConversionsTraceThemselves)
{
    m_bench.EnableTracing();
    const std::unique_ptr<CBuiltinLibrary> library = m_bench.Library();
    library->Atof("1");
    library->Atoi("1");
    library->Ftoa(1.0f);
    library->Itoa(1);
    library->CallMathFunction(1000, CDDCommonVariant(0.0));
    library->CallMathFunctionLong(3000, CDDCommonVariant("a"), CDDCommonVariant("b"));
    // Six calls yield five scopes: each of the four conversions opens one named after itself, and
    // the two math calls together add only the last entry.
    const std::vector<std::string> expected{"BuiltinMethod Atof", "BuiltinMethod Atoi", "BuiltinMethod Ftoa",
                                            "BuiltinMethod Itoa", "BuiltinMethod Acknowledge"};
    EXPECT_EQ(OpenedScopes(), expected);
}

TEST_F(MathBuiltinsTest, OneArgumentFunctions)
{
    const std::unique_ptr<CBuiltinLibrary> library = m_bench.Library();
    // Each case runs through CallMathFunction, checked within 1e-12, and through
    // CallMathFunctionLong, whose answer must equal the expected double cast to int32. That cast
    // truncates toward zero, so M_PI / 2 becomes 1 and -2.0 stays -2.
    const struct {
        int function;
        double x;
        // Under 1019, zero, negative zero and the smallest subnormal all give 4, while negative
        // infinity and NaN give other values. 2147483647.9 under 1017 still fits in an int32 once
        // truncated, the edge the failure test steps past. Codes 999 and 5000 give zero in both
        // forms without aborting.
        double expected;
    } cases[] = {
        {1000, 0.0, 1.0},
        {1001, M_PI / 2, 1.0},
        {1002, 0.0, 0.0},
        {1003, 1.0, 0.0},
        {1004, 1.0, M_PI / 2},
        {1005, 0.0, 1.0},
        {1006, 0.0, 0.0},
        {1007, 0.0, 0.0},
        {1008, 1.0, M_E},
        {1009, M_E, 1.0},
        {1010, 1000.0, 3.0},
        {1011, 8.0, 3.0},
        {1012, -2.5, 2.5},
        {1013, 16.0, 4.0},
        {1014, -27.0, -3.0},
        {1014, 0.0, 0.0},
        {1014, 8.0, 2.0},
        {1015, -2.7, -2.0},
        {1016, 2.125, 0.0},
        {1017, -2.7, -2.0},
        {1017, 2147483647.9, 2147483647.0},
        {1018, -2.7, -3.0},
        {1019, 1.5, 1.0},
        {1019, 0.0, 4.0},
        {1019, -0.0, 4.0},
        {1019, std::numeric_limits<double>::denorm_min(), 4.0},
        {1019, -kInfinity, 2.0},
        {1019, kNaN, 3.0},
        {1020, 2.5, 2.5},
        {1021, 0.5, 0.5},
        {999, 1.0, 0.0},
        {5000, 1.0, 0.0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(library->CallMathFunction(c.function, CDDCommonVariant(c.x)), c.expected, 1e-12)
            << c.function << " of " << c.x;
        EXPECT_EQ(library->CallMathFunctionLong(c.function, CDDCommonVariant(c.x)),
                  static_cast<std::int32_t>(c.expected))
            << c.function << " of " << c.x;
    }
    EXPECT_FALSE(library->getAbortRequested());
}

TEST_F(MathBuiltinsTest, ResultsOutsideTheDomainAreTheIeeeResults)
{
    const std::unique_ptr<CBuiltinLibrary> library = m_bench.Library();
    EXPECT_EQ(library->CallMathFunction(1009, CDDCommonVariant(0.0)), -kInfinity);
    EXPECT_TRUE(std::isnan(library->CallMathFunction(1013, CDDCommonVariant(-1.0))));
    EXPECT_TRUE(std::isnan(library->CallMathFunction(1003, CDDCommonVariant(2.0))));
    // Text arguments are parsed as numbers first, so '1e300' and '-1e300' reach the function as
    // doubles and overflow to infinities of the same sign. '12.5 bar' parses as 12.5 with the
    // trailing text ignored.
    EXPECT_EQ(library->CallMathFunction(1021, CDDCommonVariant("1e300")), kInfinity);
    EXPECT_EQ(library->CallMathFunction(1021, CDDCommonVariant("-1e300")), -kInfinity);
    EXPECT_DOUBLE_EQ(library->CallMathFunction(1020, CDDCommonVariant("12.5 bar")), 12.5);
    EXPECT_FALSE(library->getAbortRequested());
}

TEST_F(MathBuiltinsTest, OneArgumentFailuresAbortAndGiveZero)
{
    // No int32 can hold these values after truncation: one past each limit, a huge value, infinity
    // and NaN. The long form answers 0 for each and sets the abort flag.
    const double noInteger[] = {2147483648.0, -2147483649.0, 1e300, kInfinity, kNaN};
    for (const double x : noInteger) {
        // A fresh library for each value, so each abort flag reflects only that value's call.
        const std::unique_ptr<CBuiltinLibrary> library = m_bench.Library();
        EXPECT_EQ(library->CallMathFunctionLong(1017, CDDCommonVariant(x)), 0) << x;
        EXPECT_TRUE(library->getAbortRequested()) << x;
    }
    const std::unique_ptr<CBuiltinLibrary> library = m_bench.Library();
    // Text that holds no number cannot serve as the argument, so the call aborts and answers 0.0.
    EXPECT_EQ(library->CallMathFunction(1000, CDDCommonVariant("abc")), 0.0);
    EXPECT_TRUE(library->getAbortRequested());
}

TEST_F(MathBuiltinsTest, TwoArgumentFunctions)
{
    const std::unique_ptr<CBuiltinLibrary> library = m_bench.Library();
    const struct {
        int function;
        CDDCommonVariant first;
        CDDCommonVariant second;
        // Code 1016 with a digit count rounds to that many decimals, with halves going upward: 2.5
        // with 0 gives 3, but -2.5 gives -2. Seven digits round 1.123456789 to 1.1234568, while
        // eight or ten digits or a negative count return the value unchanged. Code 3000 compares
        // its arguments as text and gives -1, 0 or 1. The integer 12 equals the text '12', and a
        // byte above the ASCII range sorts after 'z'. A one-argument code called with two
        // arguments gives zero without aborting.
        double expected;
    } cases[] = {
        {1016, CDDCommonVariant(2.125), CDDCommonVariant(2), 2.13},
        {1016, CDDCommonVariant(2.125), CDDCommonVariant(10), 2.125},
        {1016, CDDCommonVariant(2.5), CDDCommonVariant(0), 3.0},
        {1016, CDDCommonVariant(-2.5), CDDCommonVariant(0), -2.0},
        {1016, CDDCommonVariant(1.123456789), CDDCommonVariant(7), 1.1234568},
        {1016, CDDCommonVariant(1.123456789), CDDCommonVariant(8), 1.123456789},
        {1016, CDDCommonVariant(125.5), CDDCommonVariant(-1), 125.5},
        {3000, CDDCommonVariant("abc"), CDDCommonVariant("abd"), -1.0},
        {3000, CDDCommonVariant("abd"), CDDCommonVariant("abc"), 1.0},
        {3000, CDDCommonVariant("abc"), CDDCommonVariant("abc"), 0.0},
        {3000, CDDCommonVariant("\xE4"), CDDCommonVariant("z"), 1.0},
        {3000, CDDCommonVariant(12), CDDCommonVariant("12"), 0.0},
        {1000, CDDCommonVariant(0.0), CDDCommonVariant(0.0), 0.0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(library->CallMathFunction(c.function, c.first, c.second), c.expected, 1e-12) << c.function;
        EXPECT_EQ(library->CallMathFunctionLong(c.function, c.first, c.second),
                  static_cast<std::int32_t>(c.expected))
            << c.function;
    }
    EXPECT_FALSE(library->getAbortRequested());
}

TEST_F(MathBuiltinsTest, TwoArgumentFailuresAbortAndGiveZero)
{
    // An integer array is an argument of the wrong kind for the text comparison below.
    const int table[] = {1, 2};
    const std::unique_ptr<CBuiltinLibrary> library = m_bench.Library();
    // The first argument of 1016 must be numeric; 'abc' aborts and answers zero.
    EXPECT_EQ(library->CallMathFunction(1016, CDDCommonVariant("abc"), CDDCommonVariant(2)), 0.0);
    EXPECT_TRUE(library->getAbortRequested());
    // A second library, so the abort flag checked next comes only from the comparison call.
    const std::unique_ptr<CBuiltinLibrary> other = m_bench.Library();
    EXPECT_EQ(other->CallMathFunctionLong(3000, CDDCommonVariant(table), CDDCommonVariant("a")), 0);
    EXPECT_TRUE(other->getAbortRequested());
}

TEST_F(MathBuiltinsTest, MessageFunctionShowsThePrompt)
{
    const int ids[] = {0};
    const long longIds[] = {0};
    // An empty variant, a plain integer, and both int and long arrays are all accepted as the
    // identifier list; none of them aborts.
    const CDDCommonVariant lists[] = {CDDCommonVariant(), CDDCommonVariant(5), CDDCommonVariant(ids),
                                      CDDCommonVariant(longIds)};
    for (const CDDCommonVariant& list : lists) {
        const std::unique_ptr<CBuiltinLibrary> library = m_bench.Library();
        EXPECT_EQ(library->CallMathFunction(CMathBuiltins::kShowMessage, CDDCommonVariant("Check it"), list), 0.0);
        EXPECT_FALSE(library->getAbortRequested());
    }
    // Each of the four calls shows the prompt once, and the bench keeps collecting prompts across
    // libraries.
    EXPECT_EQ(m_bench.Prompts(), std::vector<std::string>(4, "Check it"));
    const auto* call = m_bench.m_gui.Last("ShowUserMessage");
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->arguments.at(0), "16");
}

TEST_F(MathBuiltinsTest, MessageFunctionRefusesAListOfAnotherType)
{
    // A list of doubles is refused outright: the call aborts and no prompt is shown.
    const double ids[] = {1.0, 0.0};
    const std::unique_ptr<CBuiltinLibrary> library = m_bench.Library();
    EXPECT_EQ(library->CallMathFunction(CMathBuiltins::kShowMessage, CDDCommonVariant("Check it"),
                                        CDDCommonVariant(ids)),
              0.0);
    EXPECT_TRUE(library->getAbortRequested());
    EXPECT_TRUE(m_bench.Prompts().empty());
}

class StoredPressureTest : public MathBuiltinsTest {
protected:
    void SetUp() override
    {
        // Online and offline start with different values, 7.0 and 1.0, so a copy shows up as the
        // offline value turning 7.0.
        m_bench.m_online.AddObject(MakeVariable(kPressureId, "PRESSURE", ddvTDouble, CDDCommonVariant(7.0)));
        m_bench.m_offline.AddObject(MakeVariable(kPressureId, "PRESSURE", ddvTDouble, CDDCommonVariant(1.0)));
    }

    // Reads the offline store directly rather than through a library, so it shows what is actually
    // stored.
    double OfflineValue() { return m_bench.Variable(i_ddmaTOffline, kPressureId).getValue()->getDouble(); }
};

TEST_F(StoredPressureTest, CopiesTheOnlineValue)
{
    const std::unique_ptr<CBuiltinLibrary> library = m_bench.Library();
    EXPECT_EQ(library->CallMathFunction(CMathBuiltins::kCopyToOffline, CDDCommonVariant("PRESSURE")), 0.0);
    EXPECT_DOUBLE_EQ(OfflineValue(), 7.0);
    EXPECT_FALSE(library->getAbortRequested());
}

TEST_F(StoredPressureTest, TheCopySurvivesALaterOfflineMethodThatDiscardsItsChanges)
{
    // This library is a temporary, destroyed at the end of the statement and before the offline
    // library below is made.
    m_bench.Library()->CallMathFunction(CMathBuiltins::kCopyToOffline, CDDCommonVariant("PRESSURE"));
    {
        // The braces destroy the offline library before the stored value is checked again. The
        // copy must already be in the store to outlast that library's discarded changes.
        const std::unique_ptr<CBuiltinLibrary> offline = m_bench.Library(i_ddmaTOffline);
        EXPECT_DOUBLE_EQ(offline->FloatValue("PRESSURE"), 7.0);
    }
    EXPECT_DOUBLE_EQ(OfflineValue(), 7.0);
}

TEST_F(StoredPressureTest, MessageFunctionFillsPlaceholdersFromTheIdentifiers)
{
    // Long identifiers ended by 0. %{0} takes the first one and fills in its online value 7.0;
    // only 'P=7' is checked, so the number format beyond that is left open.
    const long ids[] = {kPressureId, 0};
    const std::unique_ptr<CBuiltinLibrary> library = m_bench.Library();
    library->CallMathFunction(CMathBuiltins::kShowMessage, CDDCommonVariant("P=%{0}"), CDDCommonVariant(ids));
    ASSERT_EQ(m_bench.Prompts().size(), 1u);
    EXPECT_NE(m_bench.Prompts().front().find("P=7"), std::string::npos) << m_bench.Prompts().front();
}

TEST_F(StoredPressureTest, DoesNothingOffline)
{
    // Called from a library opened on the offline side, the copy does nothing: it answers 0, keeps
    // 1.0 and does not abort.
    const std::unique_ptr<CBuiltinLibrary> library = m_bench.Library(i_ddmaTOffline);
    EXPECT_EQ(library->CallMathFunctionLong(CMathBuiltins::kCopyToOffline, CDDCommonVariant("PRESSURE")), 0);
    EXPECT_DOUBLE_EQ(OfflineValue(), 1.0);
    EXPECT_FALSE(library->getAbortRequested());
}

TEST_F(StoredPressureTest, WritesNothingWhileTheOfflineVariableIsLocked)
{
    // The lock lives until the end of the test and covers the copy attempt below.
    const std::unique_ptr<CObjectLock> held =
        m_bench.m_offline.LockObject(CDDDefinition(kPressureId, "PRESSURE", ddoKVariableDef));
    ASSERT_NE(held, nullptr);
    const std::unique_ptr<CBuiltinLibrary> library = m_bench.Library();
    library->CallMathFunction(CMathBuiltins::kCopyToOffline, CDDCommonVariant("PRESSURE"));
    EXPECT_DOUBLE_EQ(OfflineValue(), 1.0);
}

TEST_F(StoredPressureTest, AnUnknownNameAborts)
{
    const std::unique_ptr<CBuiltinLibrary> library = m_bench.Library();
    // An unknown name aborts and leaves the offline value untouched.
    EXPECT_EQ(library->CallMathFunction(CMathBuiltins::kCopyToOffline, CDDCommonVariant("NOTHING")), 0.0);
    EXPECT_TRUE(library->getAbortRequested());
    EXPECT_DOUBLE_EQ(OfflineValue(), 1.0);
}

TEST_F(MathBuiltinsTest, UnitTableEntriesReachTheProcessingModel)
{
    // A model with a recording attribute calculation keeps a unit table, unlike the bench's
    // default model.
    CProcessingModel model(std::make_unique<CRecordingAttributeCalculation>());
    m_bench.m_context.putProcessingModel(&model);
    const std::unique_ptr<CBuiltinLibrary> library = m_bench.Library();
    // Entries with factors 1 and 1000 and zero offsets let 2 bar convert to 2000 mbar.
    library->AddUnitTableEntry(7, 1.0, 0.0, "bar", "");
    library->AddUnitTableEntry(8, 1000.0, 0.0, "mbar", "");
    EXPECT_DOUBLE_EQ(model.ConvertByUnitMap(2.0, "bar", "mbar"), 2000.0);
    EXPECT_FALSE(library->getAbortRequested());
    // The bench's own model is put back before the local one goes out of scope, so the context is
    // not left pointing at a destroyed model.
    m_bench.m_context.putProcessingModel(&m_bench.m_model);
}

TEST_F(MathBuiltinsTest, UnitTableEntryWithoutAUnitTableIsReported)
{
    const std::unique_ptr<CBuiltinLibrary> library = m_bench.Library();
    // The bench's default model has no unit table, so the entry is refused with a prompt and an
    // abort.
    library->AddUnitTableEntry(7, 1.0, 0.0, "bar", "");
    EXPECT_TRUE(library->getAbortRequested());
    EXPECT_EQ(m_bench.Prompts(), std::vector<std::string>{"The processing model keeps no unit table."});
}

} // namespace
