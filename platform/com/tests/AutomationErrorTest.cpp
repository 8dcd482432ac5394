#include "platform/com/AutomationError.h"

#include "platform/com/ComErrors.h"
#include "platform/com/ErrorInfo.h"
#include "testsupport/platform/ComTest.h"

#include <stdexcept>
#include <vector>

using AutomationErrorTest = CComTest;

namespace {

plat::SErrorDetails TakeDetails()
{
    plat::SErrorDetails details;
    plat::TakeErrorDetails(details);
    return details;
}

} // namespace

TEST_F(AutomationErrorTest, TheRunTimeCountsItsOwnErrorsByNumberAndOthersAsSignedCodes)
{
    const struct {
        const char* label;
        HRESULT code;
        std::int32_t number;
    } cases[] = {
        {"394 raised by Visual Basic style code", MakeHResult(0x800A018Au), 394},
        {"overflow", VbError(6), 6},
        {"0x800A0000 itself", MakeHResult(0x800A0000u), 0},
        {"an object error", MakeHResult(0x80040003u), -2147221501},
        {"E_FAIL", E_FAIL, -2147467259},
        {"success", S_OK, 0},
        {"a success code of the same facility", MakeHResult(0x000A0005u), 0x000A0005},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plat::RuntimeErrorNumber(c.code), c.number) << c.label;
}

TEST_F(AutomationErrorTest, AnEntryPointAnswersEachExceptionAsItsFailure)
{
    EXPECT_EQ(plat::AutomationEntryPoint(u"Lib", [] {
                  throw plat::EAutomationError(VbError(394), u"KVXEdit", u"Get not supported at design time.");
                  return S_OK;
              }),
              VbError(394))
        << "an automation error";
    const plat::SErrorDetails raised = TakeDetails();
    EXPECT_EQ(raised.source, u"KVXEdit") << "its source";
    EXPECT_EQ(raised.description, u"Get not supported at design time.") << "its description";

    EXPECT_EQ(plat::AutomationEntryPoint(u"Lib", [] { throw std::runtime_error("broken"); }), E_FAIL)
        << "any other exception";
    const plat::SErrorDetails unexpected = TakeDetails();
    EXPECT_EQ(unexpected.source, u"Lib") << "the entry point's module";
    EXPECT_EQ(unexpected.description, u"broken") << "the exception's text";

    EXPECT_EQ(plat::AutomationEntryPoint(u"Lib", [] { throw std::bad_alloc(); }), E_OUTOFMEMORY) << "no memory";
    EXPECT_EQ(plat::AutomationEntryPoint(u"Lib", [] { return S_FALSE; }), S_FALSE) << "the body's own result";
    EXPECT_EQ(plat::AutomationEntryPoint(u"Lib", [] {}), S_OK) << "a body without a result";
}

TEST_F(AutomationErrorTest, EveryStepRunsWhenTheOnesBeforeItFail)
{
    std::vector<int> ran;
    const HRESULT results[] = {
        plat::TryStep([&] {
            ran.push_back(1);
            throw plat::EAutomationError(MakeHResult(0x80040003u), u"clsKVXCollection", u"Object not in collection.");
        }),
        plat::TryStep([&] {
            ran.push_back(2);
            return E_NOINTERFACE;
        }),
        plat::TryStep([&] {
            ran.push_back(3);
            throw std::logic_error("step three");
        }),
        plat::TryStep([&] { ran.push_back(4); }),
    };
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3, 4})) << "all four steps ran";
    EXPECT_EQ(results[0], MakeHResult(0x80040003u)) << "the automation error's code";
    EXPECT_EQ(results[1], E_NOINTERFACE) << "the step's own failure";
    EXPECT_EQ(results[2], E_FAIL) << "another exception";
    EXPECT_EQ(results[3], S_OK) << "a step that went well";
    plat::SErrorDetails details;
    EXPECT_FALSE(plat::TakeErrorDetails(details)) << "a step sets no error information";
}

TEST_F(AutomationErrorTest, AnAutomationErrorCarriesItsNumberAndText)
{
    const plat::EAutomationError error(VbError(383), u"KVXDisplay", u"Let/Set not supported at design time.");
    EXPECT_EQ(error.Number(), 383) << "number";
    EXPECT_STREQ(error.what(), "Let/Set not supported at design time.") << "what";
}
