/*
 * Tests how failures in automation calls become HRESULTs and thread error information.
 * RuntimeErrorNumber turns a code into the number the run time reports. AutomationEntryPoint runs
 * a body and turns its result or exception into a code, recording a source and description for the
 * thread. TryStep does the same conversion but records nothing. TakeDetails and TakeRaised read
 * the record back, and CQueryAnswer is a fake object whose QueryInterface returns one fixed code
 * to drive QueryOptional.
 */
#include "platform/com/AutomationError.h"

#include "platform/com/ComErrors.h"
#include "platform/com/ErrorInfo.h"
#include "testsupport/platform/ComTest.h"

#include "platform/com/Dispatch.h"
#include "platform/com/EnumVariant.h"

#include <functional>
#include <stdexcept>
#include <vector>

using AutomationErrorTest = CComTest;

namespace {

// Moves the thread's recorded error details out and returns them, so each check reads only what
// the call just before it recorded; whether anything was recorded is ignored here.
plat::SErrorDetails TakeDetails()
{
    plat::SErrorDetails details;
    plat::TakeErrorDetails(details);
    return details;
}

struct SRaised {
    std::u16string source;
    std::u16string description;
    GUID interfaceId{};
};

// The thread's error information, taken; a marker identifier when none.
SRaised TakeRaised()
{
    SRaised raised;
    // A marker that no case expects, so a call that recorded no error information fails the
    // interface check instead of passing unnoticed.
    raised.interfaceId = plat::MakeGuid("FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF");
    plat::CComPtr<IErrorInfo> error;
    // GetErrorInfo hands over the thread's error object and clears it, so the next case never sees
    // this one.
    if (GetErrorInfo(0, error.Out()) != S_OK)
        return raised;
    plat::CBstr source, description;
    error->GetSource(source.Out());
    error->GetDescription(description.Out());
    error->GetGUID(&raised.interfaceId);
    raised.source = source.View();
    raised.description = description.View();
    return raised;
}

// An object whose every query answers the same code (with itself on success).
class CQueryAnswer final : public IUnknown {
public:
    explicit CQueryAnswer(HRESULT answer) : m_answer(answer) {}
    HRESULT QueryInterface(REFIID, void** object) override
    {
        *object = SUCCEEDED(m_answer) ? this : nullptr;
        return m_answer;
    }
    // Fixed counts and no deletion: the object lives on the test's stack, so releases from smart
    // pointers never free it.
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }

private:
    HRESULT m_answer;
};

} // namespace

TEST_F(AutomationErrorTest, TheRunTimeCountsItsOwnErrorsByNumberAndOthersAsSignedCodes)
{
    // Worked: 0x800A018A lies in the 0x800A range the run time counts by number, and its low word
    // 0x018A is 394. 0x80040003 is outside it and reads as a signed 32-bit value, 0x80040003 -
    // 2^32 = -2147221501. A success code keeps its own value even in that facility.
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
    // The unreachable return S_OK gives this lambda an HRESULT result type; the last checks show a
    // void body is accepted as well.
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
    // For a plain exception the source falls back to the module name handed to the entry point,
    // and the description is the exception's what().
    EXPECT_EQ(unexpected.source, u"Lib") << "the entry point's module";
    EXPECT_EQ(unexpected.description, u"broken") << "the exception's text";

    EXPECT_EQ(plat::AutomationEntryPoint(u"Lib", [] { throw std::bad_alloc(); }), E_OUTOFMEMORY) << "no memory";
    EXPECT_EQ(plat::AutomationEntryPoint(u"Lib", [] { return S_FALSE; }), S_FALSE) << "the body's own result";
    EXPECT_EQ(plat::AutomationEntryPoint(u"Lib", [] {}), S_OK) << "a body without a result";
}

TEST_F(AutomationErrorTest, AFailedCallNamesItsCodeAndInterfaceAndReportsFromTheEntryPoint)
{
    // Answers E_UNEXPECTED to every query, a failure other than E_NOINTERFACE, so QueryOptional
    // treats it as a failed call rather than an absent interface.
    CQueryAnswer unexpected(E_UNEXPECTED);
    // Failed calls are described by their hexadecimal code and carry the interface they were made
    // on; errors with their own text, and out-of-memory, carry no interface.
    const struct {
        const char* label;
        std::function<void()> body;
        HRESULT code;
        std::u16string source;
        std::u16string description;
        GUID interfaceId;
    } cases[] = {
        {"a failed call", [] { plat::ThrowIfCallFailed(E_FAIL, IDispatch::kIid); }, E_FAIL, u"Lib",
         u"Error 0x80004005", IDispatch::kIid},
        {"a thrown call error", [] { throw plat::FailedCallError(E_POINTER, IEnumVARIANT::kIid); }, E_POINTER,
         u"Lib", u"Error 0x80004003", IEnumVARIANT::kIid},
        {"a query that fails otherwise", [&] { plat::QueryOptional<IDispatch>(&unexpected); }, E_UNEXPECTED, u"Lib",
         u"Error 0x8000FFFF", IDispatch::kIid},
        {"an error with a source of its own",
         [] { throw plat::EAutomationError(VbError(394), u"KVXEdit", u"Get not supported at design time."); },
         VbError(394), u"KVXEdit", u"Get not supported at design time.", GUID_NULL},
        {"no memory", [] { throw std::bad_alloc(); }, E_OUTOFMEMORY, u"Lib", u"Out of memory", GUID_NULL},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(plat::AutomationEntryPoint(u"Lib", c.body), c.code) << c.label;
        const SRaised raised = TakeRaised();
        EXPECT_EQ(raised.source, c.source) << c.label << ": the source";
        EXPECT_EQ(raised.description, c.description) << c.label << ": the description";
        EXPECT_EQ(raised.interfaceId, c.interfaceId) << c.label << ": the interface";
    }
}

TEST_F(AutomationErrorTest, AnOptionalInterfaceIsNullWhereTheObjectLacksItAndSuccessPasses)
{
    CQueryAnswer lacking(E_NOINTERFACE);
    CQueryAnswer having(S_OK);
    EXPECT_EQ(plat::QueryOptional<IDispatch>(nullptr).Get(), nullptr) << "no object";
    EXPECT_EQ(plat::QueryOptional<IDispatch>(&lacking).Get(), nullptr) << "no such interface";
    EXPECT_NE(plat::QueryOptional<IDispatch>(&having).Get(), nullptr) << "the interface";
    EXPECT_NO_THROW(plat::ThrowIfCallFailed(S_FALSE, IDispatch::kIid)) << "S_FALSE is a success";
}

TEST_F(AutomationErrorTest, EveryStepRunsWhenTheOnesBeforeItFail)
{
    std::vector<int> ran;
    // A braced list is evaluated in order, so the steps run one to four, each even though the one
    // before threw or failed.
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
    // Unlike AutomationEntryPoint, TryStep only returns codes and leaves the thread's error record
    // empty.
    EXPECT_FALSE(plat::TakeErrorDetails(details)) << "a step sets no error information";
}

TEST_F(AutomationErrorTest, AnAutomationErrorCarriesItsNumberAndText)
{
    // Number gives the run-time number inside VbError(383), and what() gives the description as
    // narrow text.
    const plat::EAutomationError error(VbError(383), u"KVXDisplay", u"Let/Set not supported at design time.");
    EXPECT_EQ(error.Number(), 383) << "number";
    EXPECT_STREQ(error.what(), "Let/Set not supported at design time.") << "what";
}
