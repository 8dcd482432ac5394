// The status sink storage of CBaseDisplayCtrl: what the manager puts is
// handed back as copies, and each status classifies the operation.
#include "display/base/BaseDisplayCtrl.h"

#include <gtest/gtest.h>

#include <vector>

namespace display {
namespace {

// Reads the result through getResult, reports a failing code without stopping the test, and
// returns the variant as the getter left it.
plat::CVariant Result(CBaseDisplayCtrl& control)
{
    plat::CVariant result;
    EXPECT_EQ(control.GetAsyncResult(&result), S_OK) << "getResult";
    return result;
}

struct SStatusCase {
    const char* name;
    // All but the last status are put first, then the optional result, then the last status, whose
    // class is checked.
    std::vector<LONG> statuses; // put in order; the last one is classified
    bool resultBeforeLast;      // putResult(true) before the last status
    EAsyncOutcome expected;
};

TEST(AsyncStatusTest, EachStatusClassifiesTheOperation)
{
    // Taken together, the cases show the classes. Status 1 runs and drops an earlier result.
    // Statuses 3, 4 and -1 fail even with a true result. Statuses 5 and 6 succeed only with a true
    // result. Statuses 0, 2 and 77 leave the operation running.
    const SStatusCase cases[] = {
        {"started", {1}, false, kAsyncRunning},
        {"started after a true result clears it", {1}, true, kAsyncRunning},
        {"cancelled", {1, 3}, true, kAsyncFailed},
        {"aborted", {1, 4}, true, kAsyncFailed},
        {"error", {1, -1}, true, kAsyncFailed},
        {"finished 6 without a result", {1, 6}, false, kAsyncFailed},
        {"finished 5 without a result", {1, 5}, false, kAsyncFailed},
        {"finished 5 with a true result", {1, 5}, true, kAsyncSucceeded},
        {"finished 6 with a true result", {1, 6}, true, kAsyncSucceeded},
        {"an intermediate status", {1, 2}, true, kAsyncRunning},
        {"an unknown status", {1, 77}, true, kAsyncRunning},
        {"status 0", {0}, false, kAsyncRunning},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CBaseDisplayCtrl control;
        // The condition i + 1 < size leaves the last status out; for a single status, such as {1},
        // the loop puts nothing.
        for (size_t i = 0; i + 1 < c.statuses.size(); ++i)
            control.SetAsyncStatus(c.statuses[i]);
        if (c.resultBeforeLast)
            control.PutAsyncResult(plat::CVariant(true));
        // SetAsyncStatus returns the class, and getStatus then returns that same last status
        // whatever the class is.
        EXPECT_EQ(control.SetAsyncStatus(c.statuses.back()), c.expected) << "class";
        LONG status = 0;
        EXPECT_EQ(control.GetAsyncStatus(&status), S_OK) << "getStatus";
        EXPECT_EQ(status, c.statuses.back()) << "the last status is kept";
    }
}

// A true result is put during the first operation, which then succeeds with status 5. The new
// start with status 1 clears it, so a second 5 without its own result fails.
TEST(AsyncStatusTest, ANewStartResetsTheResultOfTheOperationBefore)
{
    CBaseDisplayCtrl control;
    control.SetAsyncStatus(1);
    control.PutAsyncResult(plat::CVariant(true));
    ASSERT_EQ(control.SetAsyncStatus(5), kAsyncSucceeded) << "first operation";
    EXPECT_EQ(control.SetAsyncStatus(1), kAsyncRunning) << "second start";
    EXPECT_EQ(Result(control).boolVal, VARIANT_FALSE) << "result cleared by the start";
    EXPECT_EQ(control.SetAsyncStatus(5), kAsyncFailed) << "second operation without its own result";
}

TEST(AsyncStatusTest, TheResultIsABooleanOrTheLow16BitsOfWhatDoesNotConvert)
{
    struct SCase {
        const char* name;
        plat::CVariant put;
        VARIANT_BOOL expected;
    };
    // A VT_ERROR variant cannot convert to a boolean. The control then keeps its low 16 bits, 4,
    // as boolVal, a value that is neither VARIANT_TRUE nor VARIANT_FALSE.
    VARIANT unconvertible;
    VariantInit(&unconvertible);
    unconvertible.vt = VT_ERROR;
    unconvertible.scode = static_cast<SCODE>(0x80020004); // low 16 bits 0x0004
    // The non-zero shorts 1 and -1 and the text "True" become VARIANT_TRUE, and the VT_I4 0
    // becomes VARIANT_FALSE; every result is read back as VT_BOOL.
    const SCase cases[] = {
        {"true", plat::CVariant(true), VARIANT_TRUE},
        {"false", plat::CVariant(false), VARIANT_FALSE},
        {"VT_I2 1", plat::CVariant(SHORT{1}), VARIANT_TRUE},
        {"VT_I2 -1", plat::CVariant(SHORT{-1}), VARIANT_TRUE},
        {"VT_I4 0", plat::CVariant(INT{0}), VARIANT_FALSE},
        {"text True", plat::CVariant(u"True"), VARIANT_TRUE},
        {"an error code", plat::CVariant(unconvertible), VARIANT_BOOL{4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CBaseDisplayCtrl control;
        EXPECT_EQ(control.PutAsyncResult(c.put), S_OK) << "putResult";
        const plat::CVariant result = Result(control);
        EXPECT_EQ(result.vt, VT_BOOL) << "type";
        EXPECT_EQ(result.boolVal, c.expected) << "value";
    }
}

TEST(AsyncStatusTest, PutsAreKeptAsCopiesAndGettersHandOutCopies)
{
    CBaseDisplayCtrl control;
    {
        plat::CVariant value(u"argument");
        plat::CVariant data(u"data");
        plat::CBstr text(u"text");
        EXPECT_EQ(control.PutAsyncValue(value), S_OK) << "putValue";
        EXPECT_EQ(control.PutAsyncData(data), S_OK) << "putData";
        EXPECT_EQ(control.PutAsyncText(text.Get()), S_OK) << "putText";
    } // the caller's values are gone; the control's copies remain
    plat::CVariant value;
    plat::CVariant data;
    plat::CBstr text;
    ASSERT_EQ(control.GetAsyncValue(&value), S_OK) << "getValue";
    ASSERT_EQ(control.GetAsyncData(&data), S_OK) << "getData";
    ASSERT_EQ(control.GetAsyncText(text.Out()), S_OK) << "getText";
    EXPECT_EQ(plat::BstrView(value.bstrVal), u"argument") << "value";
    EXPECT_EQ(plat::BstrView(data.bstrVal), u"data") << "data";
    EXPECT_EQ(text.View(), u"text") << "text";
    plat::CVariant again;
    ASSERT_EQ(control.GetAsyncValue(&again), S_OK) << "getValue again";
    // The two gets answer with different BSTR pointers, one fresh allocation each.
    EXPECT_NE(again.bstrVal, value.bstrVal) << "each get hands out its own copy";

    // A null BSTR is accepted and read back as null, not as an empty text.
    EXPECT_EQ(control.PutAsyncText(nullptr), S_OK) << "putText null";
    ASSERT_EQ(control.GetAsyncText(text.Out()), S_OK) << "getText after null";
    EXPECT_TRUE(text.IsNull()) << "a null text stays null";
}

TEST(AsyncStatusTest, GettersAnswerEPointerForANullPointerAndStartEmpty)
{
    CBaseDisplayCtrl control;
    EXPECT_EQ(control.GetAsyncValue(nullptr), E_POINTER) << "getValue";
    EXPECT_EQ(control.GetAsyncStatus(nullptr), E_POINTER) << "getStatus";
    EXPECT_EQ(control.GetAsyncText(nullptr), E_POINTER) << "getText";
    EXPECT_EQ(control.GetAsyncData(nullptr), E_POINTER) << "getData";
    EXPECT_EQ(control.GetAsyncResult(nullptr), E_POINTER) << "getResult";
    plat::CVariant value;
    EXPECT_EQ(control.GetAsyncValue(&value), S_OK) << "initial value";
    EXPECT_EQ(value.vt, VT_EMPTY) << "initial value empty";
    // The status is preset to 7 so the check sees the getter overwrite it with 0.
    LONG status = 7;
    control.GetAsyncStatus(&status);
    EXPECT_EQ(status, 0) << "initial status";
    // With no result ever put, getResult answers VARIANT_FALSE.
    EXPECT_EQ(Result(control).boolVal, VARIANT_FALSE) << "initial result";
}

} // namespace
} // namespace display
