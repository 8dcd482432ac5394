/*
 * Tests the array element builtins of CBuiltinLibrary against a bench store holding four arrays,
 * an element type variable and a plain variable. Reads and puts address an element by array name
 * and index. The typed reads are expected to scale by the element type's factor, found either on
 * the array itself or by looking up its type definition in the store. Failing typed calls return
 * i_BI_ABORT, show at most one prompt and set the library's abort request, while AssignArrayValue
 * passes a reported lookup error on as an ECommonException. StoredItem reads the array back from
 * the store to check what a put wrote and in which access mode.
 */
#include "core/builtins/tests/BuiltinTestSupport.h"
#include "core/values/CommonException.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t kScaledId = 20;
constexpr std::int32_t kPlainId = 21;
constexpr std::int32_t kTextsId = 22;
constexpr std::int32_t kOrphanId = 23;
// UNIT_TYPE is stored under this id, while kMissingTypeId is named by ORPHAN but stored nowhere.
constexpr std::int32_t kUnitTypeId = 30;
constexpr std::int32_t kMissingTypeId = 99;
constexpr std::int32_t kPressureId = 10;

// Builds a float variable to serve as an element type; only its scaling factor matters to the
// arrays.
CDDVariable TypeVariable(std::int32_t id, const char* name, double factor)
{
    CDDVariable type = MakeVariable(id, name, ddvTFloat, CDDCommonVariant(0.0F));
    type.getTypeInfo()->putScalingFactor(factor);
    return type;
}

// SCALED holds its element type (factor 0.5), PLAIN names a stored one
// (factor 1.0), TEXTS holds texts under the factor 2.0, ORPHAN names a type
// that no store knows.
class ArrayBuiltinsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CDDArray scaled = MakeArray(kScaledId, "SCALED", {10, -20, 30});
        scaled.putTypeVariable(TypeVariable(0, "half", 0.5));
        CDDArray plain = MakeArray(kPlainId, "PLAIN", {7, -1});
        plain.putType(CDDDefinition(kUnitTypeId, "UNIT_TYPE", ddoKVariableDef));
        // TEXTS is built by hand because its elements are strings, not the longs that MakeArray
        // takes.
        CDDArray texts(CDDDefinition(kTextsId, "TEXTS", ddoKArrayDef));
        texts.putNumberOfElements(2);
        texts.putItem(0, CDDCommonVariant("Pressure"));
        texts.putItem(1, CDDCommonVariant("42"));
        texts.putTypeVariable(TypeVariable(0, "double", 2.0));
        CDDArray orphan = MakeArray(kOrphanId, "ORPHAN", {5});
        orphan.putType(CDDDefinition(kMissingTypeId, "NO_TYPE", ddoKVariableDef));
        const CDDVariable unitType = TypeVariable(kUnitTypeId, "UNIT_TYPE", 1.0);
        const CDDVariable pressure = MakeVariable(kPressureId, "PRESSURE", ddvTDouble, CDDCommonVariant(7.0));
        // The two variables are stored as well, so PLAIN's type can be looked up and PRESSURE can
        // be tried as an array name.
        m_bench.Fill({&scaled, &plain, &texts, &orphan, &unitType, &pressure});
        m_library = m_bench.Library();
    }

    // Reads the array straight from the store of the given mode, bypassing the library, and
    // returns element `index` by value.
    CDDCommonVariant StoredItem(std::int32_t id, std::int32_t index, i_enumDDAccessType access = i_ddmaTOnline)
    {
        const std::unique_ptr<CDDObject> object = m_bench.Store(access).ReadObject(CDDDefinition(id, "", ddoKArrayDef));
        return *object->CastToArray()->getcItem(index);
    }

    CBuiltinBench m_bench;
    std::unique_ptr<CBuiltinLibrary> m_library;
};

TEST_F(ArrayBuiltinsTest, ScaledReadsApplyTheElementTypesFactorAndOthersDoNot)
{
    // With factor 0.5, GetFloatValue turns 10 into 5, GetSignedValue turns -20 into -10 and
    // GetUnsignedValue turns 30 into 15, while GetDoubleValue is expected to return 10 unchanged.
    float single = 0.0F;
    EXPECT_EQ(m_library->GetFloatValue("SCALED", 0, &single), 0);
    EXPECT_FLOAT_EQ(single, 5.0F);
    double twice = 0.0;
    EXPECT_EQ(m_library->GetDoubleValue("SCALED", 0, &twice), 0);
    EXPECT_DOUBLE_EQ(twice, 10.0);
    std::int32_t signedValue = 0;
    EXPECT_EQ(m_library->GetSignedValue("SCALED", 1, &signedValue), 0);
    EXPECT_EQ(signedValue, -10);
    std::uint32_t unsignedValue = 0;
    EXPECT_EQ(m_library->GetUnsignedValue("SCALED", 2, &unsignedValue), 0);
    EXPECT_EQ(unsignedValue, 15u);

    // Factor exactly 1, found through the element type's definition.
    EXPECT_EQ(m_library->GetSignedValue("PLAIN", 0, &signedValue), 0);
    EXPECT_EQ(signedValue, 7);
    // VAvalue returns the element as stored, the long 10, without the factor.
    CDDCommonVariant element;
    EXPECT_TRUE(m_library->VAvalue("SCALED", 0, element));
    EXPECT_EQ(element.getVariantType(), vtLong);
    EXPECT_EQ(element.getLong(), 10);
    // None of these reads shows a prompt or requests an abort.
    EXPECT_TRUE(m_bench.Prompts().empty());
    EXPECT_FALSE(m_library->getAbortRequested());
}

TEST_F(ArrayBuiltinsTest, StringReadsShortenToTheGivenLengthAndWriteItBack)
{
    CStrPP text;
    // The length works both ways: on entry it caps the copied characters, on return it holds the
    // count copied, so 4 gives "Pres" and 20 gives all 8 characters of "Pressure".
    int length = 4;
    EXPECT_EQ(m_library->GetStringValue("TEXTS", 0, text, &length), 0);
    EXPECT_STREQ(static_cast<const char*>(text), "Pres");
    EXPECT_EQ(length, 4);
    length = 20;
    EXPECT_EQ(m_library->GetStringValue("TEXTS", 0, text, &length), 0);
    EXPECT_STREQ(static_cast<const char*>(text), "Pressure");
    EXPECT_EQ(length, 8);
}

TEST_F(ArrayBuiltinsTest, TypedPutsStoreTheirKindOfValue)
{
    struct SCase {
        const char* what;
        std::function<int(CBuiltinLibrary&)> put;
        enumVariantType type;
        std::string text;
    };
    // Each case writes element 1 of PLAIN, which is stored as a long, and the stored variant type
    // shows what the put wrote; PutStringValue copies at most its length, so "Temperature" with 3
    // stores "Tem".
    const std::vector<SCase> cases = {
        {"double", [](CBuiltinLibrary& l) { return l.PutDoubleValue("PLAIN", 1, 2.5); }, vtDouble, "2.5"},
        {"float", [](CBuiltinLibrary& l) { return l.PutFloatValue("PLAIN", 1, 0.5F); }, vtFloat, "0.5"},
        {"signed", [](CBuiltinLibrary& l) { return l.PutSignedValue("PLAIN", 1, -9); }, vtLong, "-9"},
        {"unsigned", [](CBuiltinLibrary& l) { return l.PutUnsignedValue("PLAIN", 1, 4000000000U); }, vtUnsignedLong,
         "4000000000"},
        {"string cut", [](CBuiltinLibrary& l) { return l.PutStringValue("PLAIN", 1, "Temperature", 3); }, vtString,
         "Tem"},
        {"string whole", [](CBuiltinLibrary& l) { return l.PutStringValue("PLAIN", 1, "Tem", 10); }, vtString, "Tem"},
    };
    for (const SCase& test : cases) {
        EXPECT_EQ(test.put(*m_library), 0) << test.what;
        const CDDCommonVariant stored = StoredItem(kPlainId, 1);
        EXPECT_EQ(stored.getVariantType(), test.type) << test.what;
        // Floats and doubles are compared as numbers, the others by their text.
        if (test.type == vtDouble || test.type == vtFloat)
            EXPECT_DOUBLE_EQ(stored.getDouble(), std::stod(test.text)) << test.what;
        else
            EXPECT_STREQ(static_cast<const char*>(stored.getString()), test.text.c_str()) << test.what;
        // The library works online, so the offline store's element still holds its long.
        EXPECT_EQ(StoredItem(kPlainId, 1, i_ddmaTOffline).getVariantType(), vtLong) << "other mode untouched";
    }
    // Element 0 is never touched by the puts to element 1.
    EXPECT_EQ(StoredItem(kPlainId, 0).getLong(), 7);
    EXPECT_FALSE(m_library->getAbortRequested());
}

TEST_F(ArrayBuiltinsTest, AssignArrayValueStoresTheElementAndIgnoresAnIndexOutside)
{
    // AssignArrayValue stores the variant as given, replacing the long 30 by the double 1.5.
    EXPECT_TRUE(m_library->AssignArrayValue("SCALED", 2, CDDCommonVariant(1.5)));
    EXPECT_DOUBLE_EQ(StoredItem(kScaledId, 2).getDouble(), 1.5);
    EXPECT_TRUE(m_library->AssignArrayValue2("SCALED", 1, CDDCommonVariant("x")));
    EXPECT_EQ(StoredItem(kScaledId, 1).getVariantType(), vtString);
    // SCALED has three elements, so -1, 3 and 1000 are all outside; both calls still report
    // success, store nothing and show no prompt, as the later checks confirm.
    for (const int index : {-1, 3, 1000}) {
        EXPECT_TRUE(m_library->AssignArrayValue("SCALED", index, CDDCommonVariant(9.0))) << index;
        EXPECT_EQ(m_library->PutDoubleValue("SCALED", index, 9.0), 0) << index;
    }
    EXPECT_EQ(StoredItem(kScaledId, 0).getLong(), 10);
    EXPECT_TRUE(m_bench.Prompts().empty());
    EXPECT_FALSE(m_library->getAbortRequested());
}

TEST_F(ArrayBuiltinsTest, AssignArrayValueOfAnUnknownArrayPassesTheReportedError)
{
    // NOWHERE is unknown and PRESSURE is a variable, not an array; each is shown once and then
    // thrown as ECommonException.
    EXPECT_THROW(m_library->AssignArrayValue("NOWHERE", 0, CDDCommonVariant(1.0)), ECommonException);
    EXPECT_THROW(m_library->AssignArrayValue("PRESSURE", 0, CDDCommonVariant(1.0)), ECommonException);
    EXPECT_EQ(m_bench.Prompts().size(), 2u);
}

// Every failing typed operation reports what the method sees (or keeps
// quiet where the failure was reported already), returns -2 and leaves the
// abort requested.
TEST_F(ArrayBuiltinsTest, FailingTypedOperationsRequestAbort)
{
    struct SCase {
        const char* what;
        std::function<int(CBuiltinLibrary&)> call;
        std::vector<std::string> prompts;
    };
    // Outputs shared by the cases; only the two null-pointer cases leave one out.
    double d = 0.0;
    float f = 0.0F;
    std::int32_t s = 0;
    std::uint32_t u = 0;
    CStrPP text;
    int length = 10;
    const std::string wrongIndex = "Wrong array item index.";
    // SCALED has three elements, so index 3 is the first outside; TEXTS holds strings, so a double
    // read fails on the type and an unsigned read fails when scaling by 2.0; an unknown name shows
    // no prompt.
    const std::vector<SCase> cases = {
        {"index equal to the count", [&](CBuiltinLibrary& l) { return l.GetDoubleValue("SCALED", 3, &d); },
         {wrongIndex}},
        {"negative index", [&](CBuiltinLibrary& l) { return l.GetFloatValue("SCALED", -1, &f); }, {wrongIndex}},
        {"huge index", [&](CBuiltinLibrary& l) { return l.GetStringValue("TEXTS", 1 << 30, text, &length); },
         {wrongIndex}},
        {"unknown name", [&](CBuiltinLibrary& l) { return l.GetSignedValue("NOWHERE", 0, &s); }, {}},
        {"unknown name put", [&](CBuiltinLibrary& l) { return l.PutSignedValue("NOWHERE", 0, 1); }, {}},
        {"text as number", [&](CBuiltinLibrary& l) { return l.GetDoubleValue("TEXTS", 0, &d); },
         {"Array item type is not valid."}},
        {"text scaled", [&](CBuiltinLibrary& l) { return l.GetUnsignedValue("TEXTS", 0, &u); },
         {"Cannot scale value."}},
        {"no value pointer", [&](CBuiltinLibrary& l) { return l.GetSignedValue("SCALED", 0, nullptr); },
         {"GetSignedValue: Internal Error."}},
        {"no length pointer", [&](CBuiltinLibrary& l) { return l.GetStringValue("TEXTS", 0, text, nullptr); },
         {"GetStringValue: Internal Error."}},
    };
    for (const SCase& test : cases) {
        // A fresh library per case keeps one case's abort request out of the next, and clearing
        // the GUI's calls leaves only this case's prompts.
        const std::unique_ptr<CBuiltinLibrary> library = m_bench.Library();
        m_bench.m_gui.ClearCalls();
        EXPECT_EQ(test.call(*library), i_BI_ABORT) << test.what;
        EXPECT_EQ(m_bench.Prompts(), test.prompts) << test.what;
        EXPECT_TRUE(library->getAbortRequested()) << test.what;
    }
}

// What fails inside the processing model while an array or its element
// type is fetched is the builtin's internal error, reported and aborted on.
TEST_F(ArrayBuiltinsTest, FailuresBelowTheArrayAccessAreInternalErrors)
{
    // Both a foreign exception and the model's own ECommonException are tried, and they must give
    // the same prompt.
    const auto throwsOther = [] { throw std::runtime_error("broken"); };
    const auto throwsCommon = [] { throw ECommonException(1, "Elsewhere", "broken"); };
    const struct {
        const char* what;
        std::function<void()> arrayReads;
        std::function<void()> variableReads;
        const char* prompt;
    } cases[] = {
        {"array read throws a foreign exception", throwsOther, nullptr, "GetArrayValue: Internal Error #1."},
        {"array read throws a model error", throwsCommon, nullptr, "GetArrayValue: Internal Error #1."},
        {"element type read throws a foreign exception", nullptr, throwsOther, "GetArrayValue: Internal Error #2."},
    };
    for (const auto& c : cases) {
        // A separate bench per case holds only PLAIN and UNIT_TYPE, so PLAIN's type must be
        // fetched from the store and the failing read is reached.
        CBuiltinBench bench;
        const CDDVariable unitType = TypeVariable(kUnitTypeId, "UNIT_TYPE", 1.0);
        CDDArray plain = MakeArray(kPlainId, "PLAIN", {7, -1});
        plain.putType(CDDDefinition(kUnitTypeId, "UNIT_TYPE", ddoKVariableDef));
        bench.Fill({&plain, &unitType});
        bench.m_model.FailArrayReads(c.arrayReads);
        bench.m_model.FailVariableReads(c.variableReads);
        const std::unique_ptr<CBuiltinLibrary> library = bench.Library();
        float value = 0.0F;
        EXPECT_EQ(library->GetFloatValue("PLAIN", 0, &value), i_BI_ABORT) << c.what;
        EXPECT_EQ(bench.Prompts(), std::vector<std::string>{c.prompt}) << c.what;
        EXPECT_TRUE(library->getAbortRequested()) << c.what;
    }
}

TEST_F(ArrayBuiltinsTest, MissingArraysAndTypesAreReportedOnceByTheirAccess)
{
    struct SCase {
        const char* what;
        std::function<int(CBuiltinLibrary&)> call;
    };
    float f = 0.0F;
    // PRESSURE exists but is not an array, and ORPHAN names type id 99, which no store holds; each
    // must fail with exactly one prompt.
    const std::vector<SCase> cases = {
        {"a variable's name", [&](CBuiltinLibrary& l) { return l.GetFloatValue("PRESSURE", 0, &f); }},
        {"a variable's name put", [&](CBuiltinLibrary& l) { return l.PutFloatValue("PRESSURE", 0, 1.0F); }},
        {"element type unknown", [&](CBuiltinLibrary& l) { return l.GetFloatValue("ORPHAN", 0, &f); }},
    };
    for (const SCase& test : cases) {
        const std::unique_ptr<CBuiltinLibrary> library = m_bench.Library();
        m_bench.m_gui.ClearCalls();
        EXPECT_EQ(test.call(*library), i_BI_ABORT) << test.what;
        EXPECT_EQ(m_bench.Prompts().size(), 1u) << test.what;
        EXPECT_TRUE(library->getAbortRequested()) << test.what;
    }
}

TEST_F(ArrayBuiltinsTest, VAvalueReportsAMissingArrayOrElementAndReturnsFalse)
{
    // The starting 1.0 shows that a failing VAvalue leaves the caller's value as it was.
    CDDCommonVariant value(1.0);
    EXPECT_FALSE(m_library->VAvalue("NOWHERE", 0, value));
    EXPECT_EQ(m_bench.Prompts(), std::vector<std::string>{"ARRAY not found, NOWHERE"});
    m_bench.m_gui.ClearCalls();
    // Index 3 is one past SCALED's last element, so the array is found but the element is not.
    EXPECT_FALSE(m_library->VAvalue("SCALED", 3, value));
    EXPECT_EQ(m_bench.Prompts(), std::vector<std::string>{"Wrong array item index."});
    EXPECT_DOUBLE_EQ(value.getDouble(), 1.0) << "the value stays the caller's";
}

TEST_F(ArrayBuiltinsTest, ElementAccessIsTracedUnderItsOwnScope)
{
    m_bench.EnableTracing();
    const std::unique_ptr<CBuiltinLibrary> library = m_bench.Library();
    double d = 0.0;
    EXPECT_EQ(library->PutDoubleValue("SCALED", 0, 1.0), 0);
    EXPECT_EQ(library->GetDoubleValue("SCALED", 0, &d), 0);
    CDDCommonVariant value;
    EXPECT_TRUE(library->VAvalue("SCALED", 0, value));
    // The first argument of each AddStack call is the name of the scope opened, one per call here.
    const std::vector<std::string> opened = m_bench.m_tracer.Arguments("AddStack", 0);
    // The typed operations run under the element access's scope only.
    EXPECT_EQ(opened, (std::vector<std::string>{"BuiltinMethod GetArrayValue", "BuiltinMethod GetArrayValue",
                                                "BuiltinMethod VAvalue"}));
}

} // namespace
