/*
 * Checks CErrorHandler, which reports object, evaluation, response-code and runtime errors to the
 * context's tracer. Depending on the error and on silent mode, it also shows one user message
 * through the context's GUI. A message is built from a caption chosen by the context's language, a
 * title for the object, the message text filtered to that language and the tracer's call stack as
 * help text. Each report returns a handler result chosen by the error. The tests also cover
 * ObjectTitle and a disconnected handler, which still answers but reaches neither the tracer nor
 * the GUI.
 */
#include "core/model/DDArray.h"
#include "core/model/DDBlock.h"
#include "core/model/DDCollection.h"
#include "core/model/DDDomain.h"
#include "core/model/DDEditDisplay.h"
#include "core/model/DDItemArray.h"
#include "core/model/DDMenu.h"
#include "core/model/DDMethod.h"
#include "core/model/DDRecord.h"
#include "core/model/DDResponseCode.h"
#include "core/model/DDTransactionDef.h"
#include "core/model/DDVariable.h"
#include "core/model/DDWriteAsOne.h"
#include "core/processing/ErrorHandler.h"
#include "core/processing/LibraryContext.h"
#include "testsupport/RecordingCoreGUI.h"
#include "testsupport/RecordingCoreTracer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using Texts = std::vector<std::string>;

namespace {

CDDDefinition Definition(const char* name, enumDDObjectKind kind)
{
    // Every definition shares ID 7; only the name and kind vary.
    return CDDDefinition(7, name, kind);
}

// The title only needs the definition for kinds without a text of their own.
std::unique_ptr<CDDObject> ObjectOfKind(const char* name, enumDDObjectKind kind)
{
    // A domain carries every kind, and putDefinition then swaps in a definition of the requested
    // kind.
    auto object = std::make_unique<CDDDomain>(Definition(name, ddoKDomainDef));
    object->putDefinition(Definition(name, kind));
    return object;
}

std::unique_ptr<CDDTransactionDef> Transaction(const char* name, std::int32_t number)
{
    // The number shows up in the title, e.g. "TRANSACTION T, 3".
    auto transaction = std::make_unique<CDDTransactionDef>(number);
    transaction->putDefinition(Definition(name, ddoKTransactionDefDef));
    return transaction;
}

// The kind is cast from a plain integer, so tables can also pass values outside the enum such as 7
// and -5.
std::unique_ptr<CDDResponseCode> ResponseCode(std::int32_t kind, const char* description = "Busy|de|Besetzt")
{
    auto code = std::make_unique<CDDResponseCode>(5);
    code->putKind(static_cast<enumDDResponseCodeType>(kind));
    code->putDescription(description);
    return code;
}

class ErrorHandlerTest : public ::testing::Test {
protected:
    ErrorHandlerTest()
    {
        m_context.putTracer(&m_tracer);
        m_context.putGUI(&m_gui);
        // The context's language can still be changed after this point and takes effect, as the
        // language tests show.
        m_handler.Initialize(&m_context);
    }

    // The arguments of the one message shown, or empty when none was.
    Texts Shown() const
    {
        // More than one message in a step is a failure, and Last gives null when no message was
        // shown.
        EXPECT_LE(m_gui.Count("ShowUserMessage"), 1u);
        const SRecordedCall* call = m_gui.Last("ShowUserMessage");
        return call ? call->arguments : Texts();
    }

    // The tracer calls other than the call-stack query every report makes.
    Texts Reports() const
    {
        Texts reports;
        for (const SRecordedCall& call : m_tracer.Calls())
            if (call.name != "StackInformation")
                reports.push_back(call.Text());
        return reports;
    }

    // Clears both recordings so each case of a table is checked on its own.
    void Reset()
    {
        m_gui.ClearCalls();
        m_tracer.ClearCalls();
    }

    CRecordingCoreTracer m_tracer;
    CRecordingCoreGUI m_gui;
    CLibraryContext m_context;
    // Declared last, so the handler is destroyed before the context, GUI and tracer.
    CErrorHandler m_handler;
};

} // namespace

TEST_F(ErrorHandlerTest, ObjectErrorAnswersByCodeAndShowsAllButInvalidity)
{
    struct SCase {
        std::int32_t code;
        i_enumHandlerResult result;
        bool shown;
    };
    // The two cyclic-evaluation codes fire the error, and the three invalidity codes are neither
    // displayed nor shown. Every other code, including 0 and the unknown 99, is shown with the
    // standard result.
    const SCase cases[] = {
        {i_oeCyclicEvaluationOfCommand, i_ddhrFireError, true},
        {i_oecyclicEvaluationOfVariable, i_ddhrFireError, true},
        {0, i_ddhrStandard, true},
        {i_oeVariableIsNotValid, i_ddhrDoNotDisplay, false},
        {i_oeVariableIsNotValid2, i_ddhrDoNotDisplay, false},
        {i_oeMethodIsNotValid, i_ddhrDoNotDisplay, false},
        {i_oeUnknownMenuItem, i_ddhrStandard, true},
        {i_oeVariableCannotBeCurrentlyEdited, i_ddhrStandard, true},
        {99, i_ddhrStandard, true},
    };
    const auto object = ObjectOfKind("TEMP", ddoKRefreshDef);
    for (const SCase& test : cases) {
        Reset();
        EXPECT_EQ(m_handler.ObjectError(object.get(), test.code, "problem"), test.result) << test.code;
        // Every code is traced once with the object, the code and the message, whether it is shown
        // or not.
        EXPECT_EQ(Reports(), Texts{"ObjectError(" + ObjectArg(object.get()) + ", " + std::to_string(test.code) +
                                   ", problem)"});
        EXPECT_EQ(Shown().empty(), !test.shown) << test.code;
    }
}

TEST_F(ErrorHandlerTest, ObjectErrorMessageIsInTheContextsLanguage)
{
    CDDMethod method(Definition("M1", ddoKMethodDef));
    method.putLabel("Go|de|Los");
    m_context.putLanguage("de");
    m_gui.ClearCalls();
    m_handler.ObjectError(&method, i_oeVariableCannotBeWritten, "cannot be written|de|nicht schreibbar");
    // The message text is the object title, a newline and the German part of the message.
    EXPECT_EQ(Shown(), (Texts{"16", "DD-Objektfehler", "METHOD M1: Los\nnicht schreibbar", "null", "", "-1"}));
    EXPECT_EQ(m_tracer.Last("ObjectError")->arguments[2], "cannot be written|de|nicht schreibbar")
        << "the tracer gets the message unfiltered";
}

TEST_F(ErrorHandlerTest, CaptionFollowsTheLanguage)
{
    const auto object = ObjectOfKind("X", ddoKUnitDef);
    // Any language other than "de" gets the English caption, so "fr" matches "en".
    for (const auto& [language, caption] : {std::pair{"en", "DD-Object Error"}, std::pair{"fr", "DD-Object Error"},
                                            std::pair{"de", "DD-Objektfehler"}}) {
        m_context.putLanguage(language);
        m_gui.ClearCalls();
        m_handler.ObjectError(object.get(), 0, "x");
        ASSERT_FALSE(Shown().empty());
        EXPECT_EQ(Shown()[1], caption) << language;
    }
}

TEST_F(ErrorHandlerTest, SilentModeHidesAllButRuntimeErrors)
{
    const auto object = ObjectOfKind("X", ddoKUnitDef);
    const auto transaction = Transaction("T", 1);
    const auto code = ResponseCode(ddrcTMODE_ERROR);
    m_handler.putSilentMode(true);
    EXPECT_TRUE(m_handler.getSilentMode());

    EXPECT_EQ(m_handler.ObjectError(object.get(), i_oecyclicEvaluationOfVariable, "x"), i_ddhrFireError);
    EXPECT_EQ(m_handler.ObjectError(object.get(), i_oeVariableIsNotValid, "x"), i_ddhrDoNotDisplay);
    // In silent mode object errors keep their result but are neither traced nor shown.
    EXPECT_TRUE(Reports().empty()) << "object errors are not even traced";

    EXPECT_EQ(m_handler.EvaluationError("bad"), i_ddhrStandard);
    EXPECT_EQ(m_handler.ResponseCodeError(transaction.get(), code.get()), i_ddhrStandard);
    // Evaluation and response-code errors are still traced in silent mode, but not shown.
    EXPECT_EQ(Reports(), (Texts{"EvaluationError(bad)", "ResponseCodeError(" + ObjectArg(transaction.get()) + ", " +
                                                           ObjectArg(code.get()) + ")"}));
    EXPECT_TRUE(Shown().empty());

    // A runtime error is shown even in silent mode.
    EXPECT_EQ(m_handler.RuntimeError(1, "S", "D"), i_ddhrStandard);
    EXPECT_EQ(m_gui.Count("ShowUserMessage"), 1u);
}

TEST_F(ErrorHandlerTest, RuntimeErrorShowsTheNumberUnsigned)
{
    m_context.putLanguage("de");
    m_gui.ClearCalls();
    EXPECT_EQ(m_handler.RuntimeError(-1, "Src", "Failed|de|Fehlgeschlagen"), i_ddhrStandard);
    EXPECT_EQ(Shown(),
              (Texts{"16", "Laufzeitfehler", "Runtime Error 4294967295 in Src:\nFehlgeschlagen", "null", "", "-1"}));
    EXPECT_EQ(Reports(), Texts{"RuntimeError(-1, Src, Failed|de|Fehlgeschlagen)"});

    m_context.putLanguage("en");
    m_gui.ClearCalls();
    m_handler.RuntimeError(7, "Src", "Failed");
    EXPECT_EQ(Shown()[1], "Runtime Erro") << "the caption's typo is the system's text";
}

TEST_F(ErrorHandlerTest, EvaluationErrorShowsTheFilteredMessage)
{
    EXPECT_EQ(m_handler.EvaluationError("Division by zero|de|Division durch Null"), i_ddhrStandard);
    // With no language put, the English part of the text is shown.
    EXPECT_EQ(Shown(), (Texts{"16", "DD - Evaluation Error", "Division by zero", "null", "", "-1"}));
    EXPECT_EQ(Reports(), Texts{"EvaluationError(Division by zero|de|Division durch Null)"});
}

TEST_F(ErrorHandlerTest, ResponseCodeErrorShowsOnlyErrorKinds)
{
    struct SCase {
        std::int32_t kind;
        i_enumHandlerResult result;
    };
    // Only the four error kinds are shown. Undefined, success, the warnings and the out-of-range 7
    // and -5 are not displayed.
    const SCase cases[] = {
        {ddrcTUndefined, i_ddhrDoNotDisplay},       {ddrcTSUCCESS, i_ddhrDoNotDisplay},
        {ddrcTDATA_ENTRY_WARNING, i_ddhrDoNotDisplay}, {ddrcTMISC_WARNING, i_ddhrDoNotDisplay},
        {ddrcTDATA_ENTRY_ERROR, i_ddhrStandard},     {ddrcTMODE_ERROR, i_ddhrStandard},
        {ddrcTPROCESS_ERROR, i_ddhrStandard},        {ddrcTMISC_ERROR, i_ddhrStandard},
        {7, i_ddhrDoNotDisplay},                     {-5, i_ddhrDoNotDisplay},
    };
    const auto transaction = Transaction("T", 3);
    for (const SCase& test : cases) {
        Reset();
        const auto code = ResponseCode(test.kind);
        EXPECT_EQ(m_handler.ResponseCodeError(transaction.get(), code.get()), test.result) << test.kind;
        EXPECT_EQ(m_tracer.Count("ResponseCodeError"), 1u) << test.kind;
        // Each case is traced once with both the transaction and the code, whether it is shown or
        // not.
        EXPECT_EQ(m_tracer.Last("ResponseCodeError")->objects,
                  (std::vector<void*>{transaction.get(), code.get()}));
        if (test.result == i_ddhrStandard)
            EXPECT_EQ(Shown(), (Texts{"16", "Response Code Error", "TRANSACTION T, 3: \nBusy", "null", "", "-1"}));
        else
            EXPECT_TRUE(Shown().empty()) << test.kind;
    }
}

TEST_F(ErrorHandlerTest, ResponseCodeErrorWithoutCodeOrTransactionIsNotShown)
{
    // With neither object there is nothing to show, but the report is still traced with null for
    // both.
    EXPECT_EQ(m_handler.ResponseCodeError(nullptr, nullptr), i_ddhrDoNotDisplay);
    EXPECT_EQ(Reports(), Texts{"ResponseCodeError(null, null)"});
    const auto code = ResponseCode(ddrcTMISC_ERROR);
    EXPECT_EQ(m_handler.ResponseCodeError(nullptr, code.get()), i_ddhrStandard);
    // With a code but no transaction, the title is empty and the message starts with the newline.
    EXPECT_EQ(Shown()[2], "\nBusy");
}

TEST_F(ErrorHandlerTest, CallStackIsTheHelpText)
{
    // Queue sets the tracer's next call-stack answer, and a stack that is not empty gets the
    // heading in front of it.
    m_tracer.Queue("StackInformation", std::string("ReadVariable\n"));
    m_handler.EvaluationError("x");
    EXPECT_EQ(Shown()[4], "Call Stack Information:ReadVariable\n");
    m_gui.ClearCalls();
    m_handler.EvaluationError("x");
    EXPECT_EQ(Shown()[4], "") << "an empty stack gives no heading";
}

TEST_F(ErrorHandlerTest, WithoutContextReportsAnswerButReachNobody)
{
    const auto code = ResponseCode(ddrcTMISC_ERROR);
    const auto transaction = Transaction("T", 1);
    m_handler.Disconnect();
    // A disconnected handler returns the same results as a connected one, with no call reaching
    // the tracer or the GUI.
    EXPECT_EQ(m_handler.ObjectError(nullptr, i_oecyclicEvaluationOfVariable, "x"), i_ddhrFireError);
    EXPECT_EQ(m_handler.ResponseCodeError(transaction.get(), code.get()), i_ddhrStandard);
    EXPECT_EQ(m_handler.EvaluationError("x"), i_ddhrStandard);
    EXPECT_EQ(m_handler.RuntimeError(1, "S", "D"), i_ddhrStandard);
    EXPECT_TRUE(m_tracer.Calls().empty());
    EXPECT_TRUE(m_gui.Calls().empty());

    // A new handler from NewErrorHandler starts out of silent mode and answers before it is given
    // a context.
    std::unique_ptr<CErrorHandler> fresh = NewErrorHandler();
    EXPECT_FALSE(fresh->getSilentMode());
    EXPECT_TRUE(fresh->QueryDisconnect());
    EXPECT_EQ(fresh->EvaluationError("x"), i_ddhrStandard);
}

TEST(ErrorHandlerTitle, NamesTheKindTheNameAndTheText)
{
    struct SCase {
        std::function<std::unique_ptr<CDDObject>()> make;
        const char* title;
    };
    // A title is the kind in capitals, the name, a colon and the label filtered to "de". An object
    // without a label ends after the colon, and a transaction adds its number after the name.
    const SCase cases[] = {
        {[] {
             auto variable = std::make_unique<CDDVariable>(Definition("V", ddoKVariableDef));
             variable->putLabel("Level|de|Pegel");
             return variable;
         },
         "VARIABLE V: Pegel"},
        {[] {
             auto array = std::make_unique<CDDArray>(Definition("A", ddoKArrayDef));
             array->putLabel("Table");
             return array;
         },
         "ARRAY A: Table"},
        {[] {
             auto method = std::make_unique<CDDMethod>(Definition("M", ddoKMethodDef));
             method->putLabel("Zero|de|Null");
             return method;
         },
         "METHOD M: Null"},
        {[] {
             auto itemArray = std::make_unique<CDDItemArray>(Definition("I", ddoKItemArrayDef));
             itemArray->putLabel("Items");
             return itemArray;
         },
         "ITEM_ARRAY I: Items"},
        {[] {
             auto block = std::make_unique<CDDBlock>(Definition("B", ddoKBlockDef), ddbKPB);
             block->putLabel("Block");
             return block;
         },
         "BLOCK B: Block"},
        {[] {
             auto menu = std::make_unique<CDDMenu>(Definition("ME", ddoKMenuDef));
             menu->putLabel("Main|de|Haupt");
             return menu;
         },
         "MENU ME: Haupt"},
        {[] {
             auto editDisplay = std::make_unique<CDDEditDisplay>(Definition("E", ddoKEditDisplayDef));
             editDisplay->putLabel("Setup|de|Einstellung");
             return editDisplay;
         },
         "EDIT_DISPLAY E: Einstellung"},
        {[] { return std::make_unique<CDDWriteAsOne>(Definition("W", ddoKWriteAsOneDef)); }, "WRITE_AS_ONE W: "},
        {[] {
             auto collection = std::make_unique<CDDCollection>(Definition("CO", ddoKCollectionDef));
             collection->putLabel("Group");
             return collection;
         },
         "COLLECTION CO: Group"},
        {[] {
             auto record = std::make_unique<CDDRecord>(Definition("RE", ddoKRecordDef));
             record->putLabel("Status");
             return record;
         },
         "RECORD RE: Status"},
        {[] { return Transaction("T", 3); }, "TRANSACTION T, 3: "},
        {[] { return ObjectOfKind("C", ddoKCommandDef); }, "COMMAND C: "},
        {[] { return ObjectOfKind("R", ddoKRefreshDef); }, "REFRESH R: "},
        {[] { return ObjectOfKind("U", ddoKUnitDef); }, "UNIT U: "},
        {[] { return ObjectOfKind("N", ddoKConnectionDef); }, "CONNECTION N: "},
        {[] { return ObjectOfKind("D", ddoKDomainDef); }, "DOMAIN D: "},
        {[] { return ObjectOfKind("L", ddoKVariableListDef); }, "VARIABLE_LIST L: "},
        {[] { return ObjectOfKind("P", ddoKProgramDef); }, "PROGRAM P: "},
        {[] { return ObjectOfKind("RC", ddoKResponseCodesDef); }, "RESPONSE_CODES RC: "},
        {[] { return ObjectOfKind("X", ddoKUndefined); }, ""},
        // A kind whose class the object is not of has no text to show.
        {[] { return ObjectOfKind("V", ddoKVariableDef); }, "VARIABLE V: "},
        {[] { return ObjectOfKind("T", ddoKTransactionDefDef); }, "TRANSACTION T: "},
    };
    for (const SCase& test : cases) {
        const std::unique_ptr<CDDObject> object = test.make();
        EXPECT_STREQ(CErrorHandler::ObjectTitle(object.get(), "de").ptr(), test.title);
    }
    // A null object gives an empty title.
    EXPECT_STREQ(CErrorHandler::ObjectTitle(nullptr, "de").ptr(), "");
}
