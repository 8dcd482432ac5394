/*
 * Tests the variable builtins of CBuiltinLibrary and the message helpers of CBuiltinSupport
 * against a CBuiltinBench, which holds an online store of variables and records every prompt,
 * model call, error and trace. Each VariableBuiltinsTest fills the store with PRESSURE (a double
 * with a post-read method), TAG (six-character ASCII) and COUNT (an int). It then has a library
 * made by the bench read, assign or prompt for values, and checks the stored variant, the prompts
 * shown and whether an abort was requested. BuiltinSupportTest binds a CBuiltinSupport to the
 * bench's context and checks how it formats messages and prompts and when its error reports
 * request an abort.
 */
#include "core/builtins/tests/BuiltinTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// Object ids under which the fixture stores its method and variables. kVariableMethodId also names
// the method that OnPressure binds, so a library made with Method() runs inside PRESSURE's
// post-read action.
constexpr std::int32_t kVariableMethodId = 900;
constexpr std::int32_t kVariablePressureId = 10;
constexpr std::int32_t kTagId = 11;
constexpr std::int32_t kCountId = 12;

// The method definition that SetUp registers as PRESSURE's post-read action. A library built with
// this same definition counts as running within that action; one built with another id, such as
// 950 below, does not.
CDDDefinition Method() { return CDDDefinition(kVariableMethodId, "method", ddoKMethodDef); }

// TAG's ASCII size of 6 is the limit the string builtins check: AssignStr accepts six characters
// and refuses seven, and StringValue needs a size of at least 6.
CDDVariable Tag(const char* text)
{
    CDDVariable tag = MakeVariable(kTagId, "TAG", ddvTASCII, CDDCommonVariant(text));
    tag.getTypeInfo()->putSize(6);
    return tag;
}

class VariableBuiltinsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // PRESSURE carries Method() as its only post-read action, which OnPressure and the
        // getval/setval tests rely on.
        CDDDefinitionList actions;
        actions.Add(Method());
        CDDVariable pressure = MakeVariable(kVariablePressureId, "PRESSURE", ddvTDouble, CDDCommonVariant(7.0));
        pressure.putPostReadActions(actions);
        const CDDVariable tag = Tag("ABCDEF");
        const CDDVariable count = MakeVariable(kCountId, "COUNT", ddvTInt, CDDCommonVariant(static_cast<long>(3)));
        m_bench.Fill({&pressure, &tag, &count});
    }

    // Reads the value straight from the online store rather than through a builtin, so tests see
    // what an assign really stored and in which variant type.
    CDDCommonVariant StoredValue(std::int32_t id) { return *m_bench.Variable(i_ddmaTOnline, id).getValue(); }

    // A library whose method runs on PRESSURE (as its post-read action
    // unless another method is given).
    std::unique_ptr<CBuiltinLibrary> OnPressure(const CDDDefinition& method = Method())
    {
        // Takes PRESSURE from the store as SetUp wrote it, post-read actions included, so the
        // library finds the method among them.
        CDDVariable pressure = m_bench.Variable(i_ddmaTOnline, kVariablePressureId);
        return m_bench.Library(i_ddmaTOnline, &pressure, method);
    }

    // The store, GUI recorder, error log, model and tracer shared by every library a test makes.
    CBuiltinBench m_bench;
};

TEST_F(VariableBuiltinsTest, AssignmentsStoreTheValueInTheBuiltinsType)
{
    const std::unique_ptr<CBuiltinLibrary> library = m_bench.Library();
    // The builtin decides the variant type, not the variable's declared type: AssignInt stores a
    // vtLong, AssignFloat a vtFloat and AssignDouble2 a vtDouble.
    EXPECT_TRUE(library->AssignInt("COUNT", -4));
    EXPECT_EQ(StoredValue(kCountId).getVariantType(), vtLong);
    EXPECT_EQ(library->LongValue("COUNT"), -4);
    EXPECT_TRUE(library->AssignLong2("COUNT", 70000));
    EXPECT_EQ(library->IntValue2("COUNT"), 70000);
    EXPECT_TRUE(library->AssignFloat("PRESSURE", 2.5F));
    EXPECT_EQ(StoredValue(kVariablePressureId).getVariantType(), vtFloat);
    EXPECT_TRUE(library->AssignDouble2("PRESSURE", 3.25));
    EXPECT_EQ(StoredValue(kVariablePressureId).getVariantType(), vtDouble);
    EXPECT_DOUBLE_EQ(library->FloatValue2("PRESSURE"), 3.25);
    // AssignVar copies the source's value together with its variant type, so COUNT, declared int,
    // ends up holding the double 3.25.
    EXPECT_TRUE(library->AssignVar("COUNT", "PRESSURE"));
    EXPECT_EQ(StoredValue(kCountId).getVariantType(), vtDouble);
    EXPECT_DOUBLE_EQ(library->DvarValue("COUNT"), 3.25);
    EXPECT_TRUE(m_bench.Prompts().empty());
}

TEST_F(VariableBuiltinsTest, AssignStrAcceptsATextAsLongAsTheTypeAndNoLonger)
{
    const std::unique_ptr<CBuiltinLibrary> library = m_bench.Library();
    // Six characters match TAG's size and are stored. Seven exceed it, so AssignStr2 returns
    // false, keeps the old text and logs exactly one EvaluationError.
    EXPECT_TRUE(library->AssignStr("TAG", "UVWXYZ"));
    EXPECT_STREQ(StoredValue(kTagId).getString().ptr(), "UVWXYZ");
    EXPECT_FALSE(library->AssignStr2("TAG", "1234567"));
    EXPECT_STREQ(StoredValue(kTagId).getString().ptr(), "UVWXYZ");
    ASSERT_EQ(m_bench.m_errors.Count("EvaluationError"), 1u);
    EXPECT_EQ(m_bench.m_errors.Last("EvaluationError")->arguments.at(0), "Value length more then VARIABLE size.");
}

TEST_F(VariableBuiltinsTest, StringValueCopiesATextThatFitsTheSize)
{
    const std::unique_ptr<CBuiltinLibrary> library = m_bench.Library();
    char buffer[8];
    // The buffer is pre-filled with 'x' so that a copy that did not happen shows. With a size of
    // 6, equal to TAG's size, the six characters and a terminator are written, as the string
    // compare proves.
    std::memset(buffer, 'x', sizeof buffer);
    library->StringValue("TAG", buffer, 6);
    EXPECT_STREQ(buffer, "ABCDEF");

    std::memset(buffer, 'x', sizeof buffer);
    // A size of 5 is below TAG's size. Nothing is written, one 'Wrong VARIABLE(size).' prompt is
    // shown and the library requests an abort.
    library->StringValue("TAG", buffer, 5);
    EXPECT_EQ(buffer[0], 'x') << "nothing is copied";
    ASSERT_EQ(m_bench.Prompts().size(), 1u);
    EXPECT_EQ(m_bench.Prompts()[0], "Wrong VARIABLE(size).");
    EXPECT_TRUE(library->getAbortRequested());
}

TEST_F(VariableBuiltinsTest, TheNotANumberNameGivesAFloatNaNOfNoStore)
{
    const std::unique_ptr<CBuiltinLibrary> library = m_bench.Library();
    // This special name yields a float NaN without touching the store: the model records no
    // ReadVariable call and no abort is requested.
    EXPECT_TRUE(std::isnan(library->FloatValue("___KVX___NaN")));
    EXPECT_FALSE(library->getAbortRequested());
    EXPECT_EQ(m_bench.m_model.Count("ReadVariable"), 0u);
}

// One row per builtin called with an unknown name. The what field labels assertion failures, call
// runs the builtin, and boxes is how many prompts that builtin shows.
struct SMissingCase {
    const char* what;
    std::function<void(CBuiltinLibrary&)> call;
    std::size_t boxes;
};

TEST_F(VariableBuiltinsTest, AnUnknownNameIsReportedOnceOrTwiceByTheBuiltin)
{
    char buffer[8] = "keep";
    // Builtins with 2 boxes add a 'Variable not found' prompt after the syntax-error prompt; the
    // rest show only the syntax error.
    const SMissingCase cases[] = {
        {"FloatValue", [](CBuiltinLibrary& l) { EXPECT_EQ(l.FloatValue("NOPE"), 0.0); }, 1},
        {"LongValue", [](CBuiltinLibrary& l) { EXPECT_EQ(l.LongValue("NOPE"), 0); }, 1},
        {"AssignFloat", [](CBuiltinLibrary& l) { EXPECT_FALSE(l.AssignFloat("NOPE", 1.0F)); }, 1},
        {"AssignVar", [](CBuiltinLibrary& l) { EXPECT_FALSE(l.AssignVar("PRESSURE", "NOPE")); }, 1},
        {"IntValue", [](CBuiltinLibrary& l) { EXPECT_EQ(l.IntValue("NOPE"), 0); }, 2},
        {"StringValue", [&buffer](CBuiltinLibrary& l) { l.StringValue("NOPE", buffer, 7); }, 2},
        {"GetDevVarValue", [](CBuiltinLibrary& l) { EXPECT_EQ(l.GetDevVarValue("p", nullptr, "NOPE"), i_BI_ERROR); },
         1},
    };
    // Each case gets a fresh library and a cleared GUI log, so prompts and abort state never carry
    // over from the previous case.
    for (const SMissingCase& test : cases) {
        m_bench.m_gui.ClearCalls();
        const std::unique_ptr<CBuiltinLibrary> library = m_bench.Library();
        // A registered abort method shows that the unknown name empties the abort-method list,
        // which the loop checks at its end.
        library->getAbortMethods()->Add(CDDDefinition(901, "cleanup", ddoKMethodDef));
        test.call(*library);
        const std::vector<std::string> prompts = m_bench.Prompts();
        ASSERT_EQ(prompts.size(), test.boxes) << test.what;
        EXPECT_EQ(prompts[0], "DD Syntax Error: Variable \"NOPE\" not defined!") << test.what;
        if (test.boxes == 2) {
            EXPECT_EQ(prompts[1], "Variable not found, NOPE") << test.what;
        }
        EXPECT_EQ(m_bench.m_gui.Last("ShowUserMessage")->arguments.at(1), "Syntax error") << test.what;
        EXPECT_TRUE(library->getAbortRequested()) << test.what;
        EXPECT_EQ(library->getAbortMethods()->getCount(), 0) << test.what;
    }
    // StringValue called with the unknown name leaves the caller's buffer untouched.
    EXPECT_STREQ(buffer, "keep");
}

TEST_F(VariableBuiltinsTest, AssignDoubleLetsTheErrorOfAnUnknownNamePass)
{
    const std::unique_ptr<CBuiltinLibrary> library = m_bench.Library();
    try {
        // Unlike the builtins above, AssignDouble shows no prompt for an unknown name. The
        // ECommonException raised in AccessVariable reaches the caller with its source and error
        // number.
        library->AssignDouble("NOPE", 1.0);
        FAIL() << "no error";
    } catch (const ECommonException& error) {
        EXPECT_STREQ(error.getErrorSource().ptr(), "CBuiltinLibrary::AccessVariable");
        EXPECT_EQ(error.getErrorNumber(), 0x80004001u);
    }
}

TEST_F(VariableBuiltinsTest, AValueThatCannotBeConvertedIsReportedWithTheBuiltinsName)
{
    const std::unique_ptr<CBuiltinLibrary> library = m_bench.Library();
    // FloatValue on the ASCII TAG returns 0 silently. IntValue also returns 0, but it shows a
    // wrong-type prompt naming itself and the source type, and it requests an abort.
    EXPECT_EQ(library->FloatValue("TAG"), 0.0);
    EXPECT_TRUE(m_bench.Prompts().empty()) << "FloatValue keeps quiet";
    EXPECT_EQ(library->IntValue("TAG"), 0);
    ASSERT_EQ(m_bench.Prompts().size(), 1u);
    EXPECT_EQ(m_bench.Prompts()[0], "Wrong variable type.\r\nBuiltin Function: IntValue\r\nCannot convert ASCII");
    EXPECT_TRUE(library->getAbortRequested());
}

TEST_F(VariableBuiltinsTest, TheActionVariableIsReadAndSetWithinItsAction)
{
    // OnPressure binds the library to PRESSURE inside its post-read method, so the getval/setval
    // builtins act on PRESSURE itself.
    const std::unique_ptr<CBuiltinLibrary> library = OnPressure();
    EXPECT_DOUBLE_EQ(library->Fgetval(), 7.0);
    // Each setter stores its builtin's type, Fsetval a vtDouble and Lsetval a vtLong, and returns
    // the value set. The getters convert back, so Igetval reads 12 from the long.
    EXPECT_DOUBLE_EQ(library->Fsetval(8.5), 8.5);
    EXPECT_EQ(StoredValue(kVariablePressureId).getVariantType(), vtDouble);
    EXPECT_DOUBLE_EQ(StoredValue(kVariablePressureId).getDouble(), 8.5);
    EXPECT_EQ(library->Lsetval(12), 12);
    EXPECT_EQ(StoredValue(kVariablePressureId).getVariantType(), vtLong);
    EXPECT_EQ(library->Igetval(), 12);
    EXPECT_EQ(library->Isetval(-3), -3);
    EXPECT_EQ(library->Lgetval(), -3);
    double real = 0.0;
    float single = 0.0F;
    int whole = 0;
    std::uint32_t positive = 0;
    // Each Get* builtin returns 0 on success and writes the current value, -3, converted to its
    // out type. The Lsetval(5) before GetUnsigned gives it a non-negative value to read.
    EXPECT_EQ(library->GetDouble(&real), 0);
    EXPECT_EQ(library->GetFloat(&single), 0);
    EXPECT_EQ(library->GetSigned(&whole), 0);
    EXPECT_EQ(library->Lsetval(5), 5);
    EXPECT_EQ(library->GetUnsigned(&positive), 0);
    EXPECT_EQ(real, -3.0);
    EXPECT_EQ(single, -3.0F);
    EXPECT_EQ(whole, -3);
    EXPECT_EQ(positive, 5u);
    EXPECT_TRUE(m_bench.Prompts().empty());
}

TEST_F(VariableBuiltinsTest, OutsideItsActionsTheActionVariableAnswersTheFailureValues)
{
    // Method 950 is not among PRESSURE's actions, so every builtin shows a 'Wrong context' prompt
    // and answers its failure value: Fsetval returns the negated argument, the integer setters 0
    // and the Get* calls -1.
    const std::unique_ptr<CBuiltinLibrary> library = OnPressure(CDDDefinition(950, "menuMethod", ddoKMethodDef));
    double real = 9.0;
    float single = 9.0F;
    int whole = 9;
    char text[4] = "abc";
    EXPECT_EQ(library->Fgetval(), 0.0);
    EXPECT_EQ(library->Fsetval(2.5), -2.5);
    EXPECT_EQ(library->Isetval(4), 0);
    EXPECT_EQ(library->Lsetval(4), 0);
    EXPECT_EQ(library->GetDouble(&real), -1);
    EXPECT_EQ(library->GetFloat(&single), -1);
    EXPECT_EQ(library->GetSigned(&whole), -1);
    EXPECT_EQ(library->GetString(text, 3), -1);
    // On failure the out values differ by builtin: GetDouble zeroes its double, GetFloat keeps
    // 9.0, GetSigned writes -1 and GetString keeps the text. PRESSURE keeps its stored 7.0.
    EXPECT_EQ(real, 0.0);
    EXPECT_EQ(single, 9.0F);
    EXPECT_EQ(whole, -1);
    EXPECT_STREQ(text, "abc");
    EXPECT_DOUBLE_EQ(StoredValue(kVariablePressureId).getDouble(), 7.0);
    const std::vector<std::string> prompts = m_bench.Prompts();
    // Eight failing calls give eight prompts, one for each builtin.
    ASSERT_EQ(prompts.size(), 8u);
    EXPECT_EQ(prompts[0], "DD Syntax Error: Wrong context!");
    EXPECT_TRUE(library->getAbortRequested());

    m_bench.m_gui.ClearCalls();
    // A library bound to no action variable at all answers 0.0 from Fgetval and shows no prompt.
    const std::unique_ptr<CBuiltinLibrary> unbound = m_bench.Library();
    EXPECT_EQ(unbound->Fgetval(), 0.0);
    EXPECT_TRUE(m_bench.Prompts().empty()) << "no object, no message";
}

TEST_F(VariableBuiltinsTest, GetStringCutsTheTextToTheMaximumLength)
{
    CDDDefinitionList actions;
    actions.Add(Method());
    CDDVariable tag = m_bench.Variable(i_ddmaTOnline, kTagId);
    // TAG gets Method() as a pre-edit action and is written back under a lock. A library bound to
    // TAG within Method() therefore counts as running inside TAG's action.
    tag.putPreEditActions(actions);
    m_bench.Store(i_ddmaTOnline).AddObject(CDDVariable(CDDDefinition(13, "UNUSED", ddoKVariableDef)));
    const std::unique_ptr<CObjectLock> lock = m_bench.Store(i_ddmaTOnline).LockObject(*tag.getcDefinition());
    m_bench.Store(i_ddmaTOnline).WriteObject(*lock, tag);
    const std::unique_ptr<CBuiltinLibrary> library = m_bench.Library(i_ddmaTOnline, &tag, Method());
    char buffer[8] = "zzzzzzz";
    // A maximum length of 3 keeps 'ABC' and terminates it. With 7, TAG's six characters fit whole.
    EXPECT_EQ(library->GetString(buffer, 3), 0);
    EXPECT_STREQ(buffer, "ABC");
    EXPECT_EQ(library->GetString(buffer, 7), 0);
    EXPECT_STREQ(buffer, "ABCDEF");
}

TEST_F(VariableBuiltinsTest, GetLocalVarValueAsksForALocalVariableOfTheValuesKind)
{
    const std::unique_ptr<CBuiltinLibrary> library = m_bench.Library();
    std::vector<std::pair<enumDDVariableType, std::int32_t>> asked;
    // The GUI hook plays the user. It records the kind and size of the local variable offered for
    // input, checks that the variable is of the local class and enters 42.0.
    m_bench.m_gui.OnCall("ShowUserMessage", [&](const SRecordedCall& call) {
        auto* input = static_cast<CDDVariable*>(call.objects.at(0));
        asked.emplace_back(input->getcTypeInfo()->getKind(), input->getcTypeInfo()->getSize());
        EXPECT_TRUE(input->getClass()->getClassInfo(ddvCLocal));
        input->putValue(CDDCommonVariant(42.0));
    });
    CDDCommonVariant single(1.5F);
    CDDCommonVariant text("abc");
    CDDCommonVariant whole(7);
    // The value's kind picks the local variable: a float asks for a double, a text for an ASCII
    // variable and an int for an int of size 4. The entered 42.0 is written back into the caller's
    // variant.
    EXPECT_EQ(library->GetLocalVarValue("Value?", nullptr, single), i_BI_SUCCESS);
    EXPECT_EQ(library->GetLocalVarValue("Value?", nullptr, text), i_BI_SUCCESS);
    EXPECT_EQ(library->GetLocalVarValue("Value?", nullptr, whole), i_BI_SUCCESS);
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0].first, ddvTDouble);
    EXPECT_EQ(asked[1].first, ddvTASCII);
    EXPECT_EQ(asked[2], std::make_pair(ddvTInt, 4));
    EXPECT_DOUBLE_EQ(single.getDouble(), 42.0);
    const SRecordedCall* shown = m_bench.m_gui.Last("ShowUserMessage");
    EXPECT_EQ(shown->arguments.at(0), "80");
    EXPECT_EQ(shown->arguments.at(1), "Message");
    EXPECT_EQ(shown->arguments.at(5), "-1");

    // A queued abort answer from the box is returned as i_BI_ABORT and requests an abort of the
    // library.
    m_bench.m_gui.Queue("ShowUserMessage", i_BI_ABORT);
    EXPECT_EQ(library->GetLocalVarValue("Value?", nullptr, whole), i_BI_ABORT);
    EXPECT_TRUE(library->getAbortRequested());
}

TEST_F(VariableBuiltinsTest, GetDevVarValueStoresWhatTheUserEnteredUnlessCancelled)
{
    const std::unique_ptr<CBuiltinLibrary> library = m_bench.Library();
    m_bench.m_gui.OnCall("ShowUserMessage", [](const SRecordedCall& call) {
        static_cast<CDDVariable*>(call.objects.at(0))->putValue(CDDCommonVariant(11.0));
    });
    // The first box answers abort, so the value entered by the hook is dropped and PRESSURE keeps
    // 7.0. The shown prompt has a tab after its newline.
    m_bench.m_gui.Queue("ShowUserMessage", i_BI_ABORT);
    EXPECT_EQ(library->GetDevVarValue("Pressure\nnew value", nullptr, "PRESSURE"), i_BI_ABORT);
    EXPECT_DOUBLE_EQ(StoredValue(kVariablePressureId).getDouble(), 7.0);
    EXPECT_TRUE(library->getAbortRequested());
    EXPECT_EQ(m_bench.Prompts()[0], "Pressure\n\tnew value");

    // Without a queued answer the box succeeds and 11.0 is stored, yet PRESSURE is not left among
    // the variables to be written.
    EXPECT_EQ(library->GetDevVarValue("Pressure", nullptr, "PRESSURE"), i_BI_SUCCESS);
    EXPECT_DOUBLE_EQ(StoredValue(kVariablePressureId).getDouble(), 11.0);
    EXPECT_FALSE(m_bench.Store(i_ddmaTOnline).GetVariableToBeWritten(CDDDefinition(kVariablePressureId, "", ddoKVariableDef)));
}

TEST_F(VariableBuiltinsTest, DvarValueTracesItselfAndFloatValue)
{
    // With tracing on, DvarValue opens its own stack entry and then FloatValue's, which shows that
    // it reads through FloatValue.
    m_bench.EnableTracing();
    const std::unique_ptr<CBuiltinLibrary> library = m_bench.Library();
    EXPECT_DOUBLE_EQ(library->DvarValue("PRESSURE"), 7.0);
    const std::vector<std::string> opened = m_bench.m_tracer.Arguments("AddStack", 0);
    const std::vector<std::string> expected{"BuiltinMethod DvarValue", "BuiltinMethod FloatValue"};
    EXPECT_EQ(opened, expected);
}

class BuiltinSupportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The support is bound to the online store through the bench context, so FormatPrompt
        // reads PRESSURE as 7.5 and COUNT as 3.
        m_support.Bind(i_ddmaTOnline, &m_bench.m_context);
        const CDDVariable pressure = MakeVariable(kVariablePressureId, "PRESSURE", ddvTDouble, CDDCommonVariant(7.5));
        const CDDVariable count = MakeVariable(kCountId, "COUNT", ddvTInt, CDDCommonVariant(static_cast<long>(3)));
        m_bench.Fill({&pressure, &count});
    }

    CBuiltinBench m_bench;
    CBuiltinLibrary m_library;
    // Built from m_library, which is declared just before it and is therefore constructed first.
    CBuiltinSupport m_support{m_library};
};

TEST_F(BuiltinSupportTest, TheLocalVariablesServeOneFormattedMessage)
{
    auto locals = std::make_unique<CVBCollection>();
    locals->Add(CStrPP("v"), CDDCommonVariant("first"));
    m_support.putLocalVariables(std::move(locals));
    // Locals set by putLocalVariables serve one formatting only. The second call no longer finds v
    // and marks the placeholder as BAD_VALUE<v>.
    EXPECT_STREQ(m_support.FormatBuiltinMessage("value %{v}", nullptr).ptr(), "value first");
    EXPECT_STREQ(m_support.FormatBuiltinMessage("value %{v}", nullptr).ptr(), "value %{BAD_VALUE<v>}");

    CVBCollection given;
    given.Add(CStrPP("v"), CDDCommonVariant("given"));
    // A collection passed by the caller is used instead of the empty locals, and only the text
    // before '|de|' appears in the result.
    m_support.putLocalVariables(std::make_unique<CVBCollection>());
    EXPECT_STREQ(m_support.FormatBuiltinMessage("value %{v}|de|Wert %{v}", &given).ptr(), "value given");
}

TEST_F(BuiltinSupportTest, APromptShowsTheValuesOfTheVariablesItsPlaceholdersName)
{
    // %{n} names the n-th id of the array, which ends with 0: %{0} is PRESSURE and %{1} is COUNT.
    // A newline in the prompt is followed by a tab in the output.
    const std::int32_t ids[] = {kVariablePressureId, kCountId, 0};
    EXPECT_STREQ(m_support.FormatPrompt("P=%{0}, C=%{1}", ids).ptr(), "P=7.5, C=3");
    EXPECT_STREQ(m_support.FormatPrompt("C=%{1}\nend", ids).ptr(), "C=3\n\tend");
    EXPECT_TRUE(m_bench.Prompts().empty());

    // An unknown id leaves an empty value, and an unclosed placeholder stays as written. Each
    // shows a syntax-error prompt, and the support requests an abort.
    const std::int32_t unknown[] = {99, 0};
    EXPECT_STREQ(m_support.FormatPrompt("X=%{0}.", unknown).ptr(), "X=.");
    EXPECT_STREQ(m_support.FormatPrompt("X=%{0", ids).ptr(), "X=%{0");
    const std::vector<std::string> expected{"DD Syntax Error: Invalid VARID 99!",
                                            "DD Syntax Error: Message string \"X=%{0\" has a wrong format!"};
    EXPECT_EQ(m_bench.Prompts(), expected);
    EXPECT_TRUE(m_support.getAbortRequested());
}

TEST_F(BuiltinSupportTest, ALightReportRequestsAnAbortOnlyWhenTheUserCancels)
{
    // A report at level 1 shows a box but requests an abort only when the box answers i_BI_ABORT.
    // In both cases the registered abort method stays in the list.
    m_support.getAbortMethods()->Add(CDDDefinition(901, "cleanup", ddoKMethodDef));
    m_support.ReportBuiltinError("light", 1);
    EXPECT_FALSE(m_support.getAbortRequested());
    m_bench.m_gui.Queue("ShowUserMessage", i_BI_ABORT);
    m_support.ReportBuiltinError("light", 1);
    EXPECT_TRUE(m_support.getAbortRequested());
    EXPECT_EQ(m_support.getAbortMethods()->getCount(), 1);
    const SRecordedCall* shown = m_bench.m_gui.Last("ShowUserMessage");
    EXPECT_EQ(shown->arguments.at(4), "Syntax error in DDL declaration");
    EXPECT_EQ(shown->arguments.at(5), "-1");
}

} // namespace
