// The response codes a transaction's outcome leaves on what it carries, and
// the readable PROFIBUS error text of a command response code.
#include "core/model/DDCommand.h"
#include "core/model/DDDataItem.h"
#include "core/model/DDObjectSet.h"
#include "core/model/DDReference.h"
#include "core/model/DDResponseCode.h"
#include "core/model/DDResponseCodeSet.h"
#include "core/model/DDResponseCodeSpecifier.h"
#include "core/model/DDResponseCodes.h"
#include "core/model/DDTransaction.h"
#include "core/model/DDTransactionDef.h"
#include "core/model/DDTransactionSet.h"
#include "core/processing/LibraryContext.h"
#include "core/processing/TransactionErrorInformation.h"
#include "testsupport/RecordingCoreTracer.h"
#include "testsupport/RecordingErrorHandler.h"
#include "testsupport/TransactionTestModel.h"
#include "testsupport/platform/TestClock.h"
#include "testsupport/platform/TestRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The code that both the command's specifier and the first variable's specifier list, and that the
// fixture's transaction returns unless a test changes it.
constexpr std::int32_t kDeviceCode = 0x0080B600;
const CDDDefinition kFirst(1, "First", ddoKVariableDef);
const CDDDefinition kSecond(2, "Second", ddoKVariableDef);
// The definition that the referenced-specifier test points at; an object carrying it is added to
// the transaction only in the second half of that test.
const CDDDefinition kCodes(9, "CODES", ddoKResponseCodesDef);

// Builds a response code with its value, kind and description set, ready to go into a set or onto
// a variable.
CDDResponseCode Code(std::int32_t value, enumDDResponseCodeType kind, const char* description)
{
    CDDResponseCode code(value);
    code.putKind(kind);
    code.putDescription(description);
    return code;
}

// Wraps one code in a set that the specifier holds directly, as opposed to the specifier that only
// names a definition in the last test.
CDDResponseCodeSpecifier Embedded(const CDDResponseCode& code)
{
    CDDResponseCodeSet set;
    set.Add(code);
    CDDResponseCodeSpecifier specifier;
    specifier.putResponseCodeSet(set);
    return specifier;
}

// An absent text becomes an empty string, so it never builds a std::string from a null pointer and
// compares equal to "".
std::string Text(const CStrPP& text)
{
    return text.ptr() ? std::string(text.ptr()) : std::string();
}

// Formats a bare code for the given operation in English, checks that formatting sets its kind to
// the miscellaneous-error kind, and returns the resulting description.
std::string Profibus(enumDDCommandOperationType operation, std::int32_t value)
{
    CDDResponseCode code(value);
    CTransactionErrorInformation::FormatProfibusError("en", operation, code);
    EXPECT_EQ(code.getKind(), ddrcTMISC_ERROR);
    return Text(code.getDescription());
}

// The texts are compared byte for byte, so their spacing and quotes are checked too. The header
// names the operation and, for some codes, a bracketed network. The code's bytes close the text in
// hex: 0x0080B000 shows as 80 B0 00 and 0x0012A100 as 12 A1 00, but 0x01FE4205 shows all four
// bytes.
TEST(ProfibusErrorText, IsBuiltFromTheDecodeTheClassAndTheBytes)
{
    EXPECT_EQ(Profibus(ddcoTRead, 0x0080B000),
              "Read Error (DP/DP E):\nResponse from Device: \"Access Error - Invalid Index (80 B0 00)\"");
    EXPECT_EQ(Profibus(ddcoTWrite, 0x01FE4205), "Write Error (PROFIBUS-FMS):\nUser Specific (01 FE 42 05)\"");
    EXPECT_EQ(Profibus(ddcoTWrite, 0x0012A100),
              "Write Error:\nResponse from Device:\"Application Error - Write Error (12 A1 00)\"");
    EXPECT_EQ(Profibus(ddcoTCommand, 0x0080A300), "Communication Error (DP/DP E):\n (80 A3 00)\"")
        << "a class without a text for its code";
    EXPECT_EQ(Profibus(ddcoTRead, 0x0080C200),
              "Read Error (DP/DP E):\nResponse from Device: \"Resource Error - Resource Busy (80 C2 00)\"");
}

// A read transaction carrying two variables; the first has its own code for
// the device's answer, the command one for the same value.
class TransactionErrorInformationTest : public ::testing::Test {
protected:
    // Wires the recording handler and tracer into the context before the model is initialised with
    // it. It then records, for each ResponseCodeError report, the description of the call's second
    // object and whether silent mode was on at that moment.
    TransactionErrorInformationTest()
    {
        m_context.putErrorHandler(&m_errors);
        m_context.putTracer(&m_tracer);
        m_model.Initialize(&m_context);
        // call.objects.at(1) is read as the reported code; at() throws if a call carries fewer
        // than two objects.
        m_errors.OnCall("ResponseCodeError", [this](const SRecordedCall& call) {
            m_reported.push_back(Text(static_cast<CDDResponseCode*>(call.objects.at(1))->getDescription()));
            m_silentWhenReported.push_back(m_errors.getSilentMode());
        });

        // The command's own specifier lists kDeviceCode as a mode error, so a variable without a
        // specifier of its own falls back to this entry.
        CDDCommand command(CDDDefinition(50, "READ", ddoKCommandDef));
        command.putOperation(ddcoTRead);
        command.putResponseCodes(Embedded(Code(kDeviceCode, ddrcTMODE_ERROR, "command")));
        CDDTransaction transaction(0);
        CDDDataItemList reply;
        // Each variable starts with error code 99 and text "old", which lets a test see whether
        // processing overwrote those values, cleared them or left them.
        for (const CDDDefinition& definition : {kFirst, kSecond}) {
            CDDVariable variable(definition);
            // Only the first variable gets its own specifier, which marks the same code as a
            // data-entry warning.
            if (definition == kFirst)
                variable.putResponseCodes(Embedded(Code(kDeviceCode, ddrcTDATA_ENTRY_WARNING, "own")));
            variable.putErrorCode(99);
            variable.putErrorText("old");
            CDDDataItem item;
            item.putReference(CDDReference(definition));
            item.putReferencedObject(variable);
            reply.Add(item);
        }
        transaction.putReply(reply);
        CDDTransactionSet transactions;
        transactions.Add(transaction);
        command.putTransactionSet(transactions);
        // The transaction definition is built from the finished command, so the reply and
        // transaction set must already be in place.
        m_transaction = std::make_unique<CDDTransactionDef>(command, 0);
        m_transaction->putCommandResponseCode(kDeviceCode);
    }

    // Walks from the definition to its first transaction's reply and returns the variable at that
    // position, dereferencing each step unchecked, so the position must exist.
    CDDObjectVariable& Carried(std::int32_t position)
    {
        CDDDataItem* item = m_transaction->getTransactionSet()->getItem(0)->getReply()->getItem(position);
        return *item->getReferencedObject()->CastToObjectVariable();
    }

    // Each run builds a fresh processor but reuses the same transaction and carried variables, so
    // codes, texts and stamps from an earlier run are still there.
    void Run(enumDDBuiltinResponses result)
    {
        m_transaction->putCommunicationResult(result);
        CTransactionErrorInformation(m_model).SetErrorInformation(i_ddmaTOnline, *m_transaction);
    }

    // Declared first, so it is built before and destroyed after every other member.
    CTestRegistry m_registry;
    CRecordingErrorHandler m_errors;
    CRecordingCoreTracer m_tracer;
    CTransactionTestModel m_model;
    // Every member is constructed before the constructor body runs, so the body can hand the model
    // this context even though the context is declared after the model.
    CLibraryContext m_context;
    std::unique_ptr<CDDTransactionDef> m_transaction;
    std::vector<std::string> m_reported;
    std::vector<bool> m_silentWhenReported;
};

TEST_F(TransactionErrorInformationTest, AVariablesOwnCodeComesBeforeTheCommandsAndErrorsAreReportedSilently)
{
    // With success and kDeviceCode, the first variable takes its own warning entry and the second
    // takes the command's mode error. Only the error is reported.
    Run(BI_SUCCESS);
    EXPECT_EQ(Text(Carried(0).getcLastResponseCode()->getDescription()), "own");
    EXPECT_EQ(Carried(0).getErrorCode(), 99) << "a warning leaves the error";
    EXPECT_EQ(Text(Carried(1).getcLastResponseCode()->getDescription()), "command");
    EXPECT_EQ(Carried(1).getErrorCode(), kDeviceCode);
    EXPECT_TRUE(Carried(0).getAvailable());
    EXPECT_EQ(m_reported, (std::vector<std::string> {"command"}));
    EXPECT_EQ(m_silentWhenReported, (std::vector<bool> {true}));
    EXPECT_FALSE(m_errors.getSilentMode()) << "silent mode restored";
}

TEST_F(TransactionErrorInformationTest, ACodeNoSpecifierKnowsClearsTheErrors)
{
    // 0x1234 is in neither specifier, so both variables lose the 99 and "old" they started with.
    m_transaction->putCommandResponseCode(0x1234);
    Run(BI_SUCCESS);
    for (const std::int32_t position : {0, 1}) {
        EXPECT_EQ(Carried(position).getcLastResponseCode()->getValue(), 0);
        EXPECT_EQ(Carried(position).getErrorCode(), 0);
        EXPECT_EQ(Text(Carried(position).getErrorText()), "");
        EXPECT_TRUE(Carried(position).getAvailable());
    }
    EXPECT_TRUE(m_reported.empty());
}

// A repeated outcome leaves a code that is no error as it is held, gives an
// error its text and code again, and stamps every object at the tick.
TEST_F(TransactionErrorInformationTest, ARepeatedOutcomeKeepsTheHeldCodeAndGivesAnErrorItsTextAgain)
{
    // The clock starts at 5000 and moves on by 250 between the runs, so every stamp after the
    // second run reads 5250.
    CTestClock<> clock(5000);
    Run(BI_SUCCESS);
    // The pointers are kept so the second run can be checked for identity, not just equal values.
    const CDDResponseCode* warning = Carried(0).getcLastResponseCode();
    const CDDResponseCode* error = Carried(1).getcLastResponseCode();
    // Clearing the error's text and code shows that the second run writes them again instead of
    // leaving them.
    Carried(1).putErrorText("");
    Carried(1).putErrorCode(0);
    clock.Advance(250);

    Run(BI_SUCCESS);
    EXPECT_EQ(Carried(0).getcLastResponseCode(), warning) << "the warning is kept as held";
    EXPECT_EQ(Carried(1).getcLastResponseCode(), error) << "the error is kept as held";
    EXPECT_EQ(Text(Carried(1).getErrorText()), "command") << "the error's text again";
    EXPECT_EQ(Carried(1).getErrorCode(), kDeviceCode) << "the error's code again";
    for (const std::int32_t position : {0, 1})
        EXPECT_EQ(Carried(position).getLastSetTime(), 5250u) << "stamp " << position;
}

TEST_F(TransactionErrorInformationTest, ACommunicationErrorWithAnUnknownCodeGivesThePROFIBUSCode)
{
    // 0x0080B000 is in neither specifier. After a communication error the second variable gets the
    // PROFIBUS text for a read, because the command's operation is read, and that text is what
    // gets reported.
    m_transaction->putCommandResponseCode(0x0080B000);
    Run(BI_COMM_ERR);
    const std::string text = "Read Error (DP/DP E):\nResponse from Device: \"Access Error - Invalid Index (80 B0 00)\"";
    EXPECT_EQ(Text(Carried(1).getcLastResponseCode()->getDescription()), text);
    EXPECT_EQ(Carried(1).getcLastResponseCode()->getKind(), ddrcTMISC_ERROR);
    EXPECT_EQ(m_reported, (std::vector<std::string> {text}));
}

TEST_F(TransactionErrorInformationTest, AFailedExchangeKeepsCodesAlreadyThereAndReportsOnce)
{
    // A code already on the first variable survives the failed exchange. The second variable,
    // which has none, receives kDeviceCode as a miscellaneous error.
    Carried(0).putLastResponseCode(Code(5, ddrcTMISC_WARNING, "earlier"));
    Run(BI_ERROR);
    EXPECT_EQ(Text(Carried(0).getcLastResponseCode()->getDescription()), "earlier");
    EXPECT_EQ(Carried(1).getcLastResponseCode()->getValue(), kDeviceCode);
    EXPECT_EQ(Carried(1).getcLastResponseCode()->getKind(), ddrcTMISC_ERROR);
    EXPECT_EQ(m_reported.size(), 1u);
    EXPECT_EQ(m_silentWhenReported, (std::vector<bool> {true}));
}

TEST_F(TransactionErrorInformationTest, AnAbortGoesToTheTracer)
{
    // An abort reports nothing to the error handler; its one ResponseCodeError goes to the tracer
    // instead.
    Run(BI_ABORT);
    EXPECT_TRUE(m_reported.empty());
    EXPECT_EQ(m_tracer.Count("ResponseCodeError"), 1u);
}

TEST_F(TransactionErrorInformationTest, AReferencedSpecifierNeedsItsObjectAmongTheTransactions)
{
    // A specifier that only names a definition is resolved through the transaction's
    // response-codes objects. While no such object is present, the second variable gets a zero
    // code, so the command's mode error is not used either.
    CDDResponseCodeSpecifier byReference;
    byReference.putDefinition(kCodes);
    m_transaction->putResponseCodes(byReference);
    Run(BI_SUCCESS);
    EXPECT_EQ(Carried(1).getcLastResponseCode()->getValue(), 0) << "the codes object is not there";

    // Once an object with that definition is among the transaction's codes objects, the second
    // variable takes its entry.
    CDDResponseCodes codes(kCodes);
    codes.AddResponseCode(Code(kDeviceCode, ddrcTPROCESS_ERROR, "referenced"));
    CDDObjectSet objects;
    objects.Insert(CDDObjectPtr(codes.GetObjectCopy()));
    m_transaction->putResponseCodesObjects(objects);
    Run(BI_SUCCESS);
    EXPECT_EQ(Text(Carried(1).getcLastResponseCode()->getDescription()), "referenced");
}

} // namespace
