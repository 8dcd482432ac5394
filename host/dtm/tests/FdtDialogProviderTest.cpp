// The dialog provider against the real core (the Context over the sample
// device, its input variables read from the offline data set) and the
// recording frame with its schema folder, reached through a recording model
// provider: the documents the frame is given, the answers read back into
// the variable and the result, and the frame's failures.
#include "host/dtm/FdtDialogProvider.h"

#include "host/dtm/tests/DemoContextFixture.h"

#include "core/com/Context.h"
#include "core/processing/DeviceLibraryFolders.h"
#include "host/documents/Xml.h"
#include "platform/base/CodePage.h"
#include "platform/com/Bstr.h"
#include "platform/xml/XmlNodeList.h"
#include "testsupport/ContextVariable.h"
#include "testsupport/HostLanguageScope.h"
#include "testsupport/RecordingFrame.h"
#include "testsupport/RecordingModelProvider.h"
#include "testsupport/platform/ComTest.h"
#include "testsupport/platform/ScopedEnvironmentVariable.h"
#include "testsupport/platform/TestRegistry.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

// Drives clsFdtDialogProvider's ShowUserMessage against a CRecordingFrame, which acts as the
// recording model provider's parent container; the model also carries the system tag and the
// frame's schema folder. An edge-case table checks, per icon and language, the message document
// the frame is given, the response, the frame's error messages and the input variable's value
// after the scripted answer. A second table loads each document against the schema. Failure cases
// each build their own frame, model and provider and break one link. The last test covers the
// model provider and the private-dialog flag before and after Disconnect. kNoDialog is the error
// text the frame expects in several failure cases.
constexpr char kNoDialog[] = "Parent Container doesn't support IDtmDialog interface";
// A response outside the enumeration, set beforehand so that a call that never writes the result
// can be told apart from one that answers ABORT or SUCCESS.
constexpr i_enumDDBuiltinResponses kNotAnswered = static_cast<i_enumDDBuiltinResponses>(99);

// Holds ShowUserMessage's HRESULT together with the response it wrote; both keep their initial
// values unless the call overwrites them.
struct SShown {
    HRESULT code = E_UNEXPECTED;
    i_enumDDBuiltinResponses result = kNotAnswered;
};

// Builds the frame's answer for an int variable; the number is inserted as given, so callers pass
// plain digits.
std::string IntVariant(const char* number)
{
    return std::string("<fdt:Variant dataType=\"int\"><fdt:NumberData number=\"") + number + "\"/></fdt:Variant>";
}

// Builds the answer for an enumeration variable, selecting the entry with the given index; only
// the index matters to the expected values.
std::string EnumeratorVariant(const char* index)
{
    return std::string("<fdt:Variant dataType=\"enumerator\"><fdt:EnumeratorVariable><fdt:Variable>"
                       "<fdt:EnumeratorEntry index=\"")
           + index + "\" name=\"Entry\"/></fdt:Variable></fdt:EnumeratorVariable></fdt:Variant>";
}

// Builds the answer for a bit enumeration: entries holds the selected EnumeratorEntry elements,
// and an empty string selects no bit.
std::string BitsVariant(const std::string& entries)
{
    return "<fdt:Variant dataType=\"bitEnumerator\"><fdt:Variable>" + entries + "</fdt:Variable></fdt:Variant>";
}

// The text goes into an attribute unchanged, so callers pass it already XML-escaped, as the icons
// test does with &amp;.
std::string AsciiVariant(const char* text)
{
    return std::string("<fdt:Variant dataType=\"ascii\"><fdt:StringData string=\"") + text + "\"/></fdt:Variant>";
}

class FdtDialogProviderTest : public CDemoContextTest {
protected:
    // OpenContext comes first so that Variable can reach the Context's input variables. The model
    // then gets the tag, the frame as parent container and the schema folder before Initialize,
    // which must succeed.
    void SetUp() override
    {
        CDemoContextTest::SetUp();
        OpenContext();
        m_model->SetSystemTag(u"DTM_1");
        m_model->SetParentContainer(m_frame.As<IFdtContainer>().Get());
        m_model->SetSchemaPath(m_frame->CreateSchemaFolder());
        ASSERT_EQ(m_provider->Initialize(m_model.Get()), S_OK);
    }

    // Reads the variable's value and converts it to text with the invariant locale, so a number
    // comes out as "123" whatever the host language. Any failing step gives "(unreadable)", which
    // no expected value matches.
    static std::string ValueText(ICDDVariable* variable)
    {
        plat::CComPtr<ICDDCommonVariant> value;
        plat::CVariant stored;
        plat::CVariant text;
        if (FAILED(variable->get_Value(value.Out())) || FAILED(value->get_ValueAsVariant(&stored))
            || FAILED(VariantChangeTypeEx(&text, &stored, LOCALE_INVARIANT, 0, VT_BSTR)))
            return "(unreadable)";
        return plat::BstrToAnsi(text.bstrVal);
    }

    SShown Show(i_enumDDMessageIcons icon, std::u16string_view title, std::u16string_view prompt,
                ICDDVariable* variable = nullptr)
    {
        SShown shown;
        // Every call made through this helper passes the help text "help" and the context id -1.
        shown.code = m_provider->ShowUserMessage(icon, plat::CBstr(title).Get(), plat::CBstr(prompt).Get(), variable,
                                                 plat::CBstr(u"help").Get(), -1, &shown.result);
        return shown;
    }

    // These fixture-wide objects serve the edge-case, icon and model tests; the failure test
    // builds its own trio for each case instead.
    plat::CComPtr<CRecordingModelProvider> m_model = plat::CreateComObject<CRecordingModelProvider>();
    plat::CComPtr<clsFdtDialogProvider> m_provider = plat::CreateComObject<clsFdtDialogProvider>();
};

struct SAnswer {
    const char* button;
    std::string variant;
};

// One row of the edge-case table: the host language, an optional input variable with an optional
// starting value, an optional scripted answer, and what must follow.
struct SEdgeCase {
    const char* label;
    i_enumDDMessageIcons icon;
    std::u16string title;
    std::u16string prompt;
    std::u16string language;
    // The input variable, its value before the message, and the frame's answer.
    const char16_t* variable;
    std::optional<INT> before;
    std::optional<SAnswer> answer;
    i_enumDDBuiltinResponses result;
    // Texts of the document the frame is given; none when it is given none.
    std::optional<Texts> document;
    // Texts the frame's error output must have received, in order.
    Texts errors;
    // The variable's value afterwards.
    std::string value;
};

TEST_F(FdtDialogProviderTest, EdgeCases)
{
    // Worked example, the "bit indices 1 and 4" row: the expected value 5 is 1 + 4, so the
    // selected indices are added as mask values. The "no bits" row starts at 5, and its empty
    // selection clears the value to 0. A Cancel on the enumeration still stores 2 while the result
    // is ABORT. Question and exclamation default to Cancel, information to OK.
    const SEdgeCase cases[] = {
        {"question answered with Cancel", i_ddmIQuestion, u"Q", u"Go on?", u"en", nullptr, {},
         SAnswer{"buttonCancel", ""}, i_BI_ABORT,
         Texts{"messageType=\"messageQuestion\"", "buttons=\"buttonsOkCancel\"", "defaultButton=\"buttonCancel\""},
         {}, ""},
        {"exclamation answered with OK", i_ddmIExclamation, u"E", u"Careful", u"en", nullptr, {},
         SAnswer{"buttonOk", ""}, i_BI_SUCCESS,
         Texts{"messageType=\"messageExclamation\"", "buttons=\"buttonsOkCancel\"", "defaultButton=\"buttonCancel\""},
         {}, ""},
        {"information answered with OK", i_ddmIInformation, u"I", u"Done", u"en", nullptr, {},
         SAnswer{"buttonOk", ""}, i_BI_SUCCESS,
         Texts{"messageType=\"messageInformation\"", "buttons=\"buttonsOkCancel\"", "defaultButton=\"buttonOk\""},
         {}, ""},
        {"input int 123", i_ddmIInput, u"Channel", u"Enter the channel", u"en", u"AI_CHANNEL", {},
         SAnswer{"buttonOk", IntVariant("123")}, i_BI_SUCCESS,
         Texts{"messageType=\"messageQuestion\"", "defaultButton=\"buttonCancel\"",
               "<TextLine  fdt:string=\"Enter the channel\"/><fdt:DtmVariable name=\"AI_CHANNEL\">"},
         {}, "123"},
        {"input int 70000 is taken as its text", i_ddmIInput, u"Channel", u"Enter", u"en", u"SERVICE_NOTE", {},
         SAnswer{"buttonOk", IntVariant("70000")}, i_BI_SUCCESS, Texts{"name=\"SERVICE_NOTE\""}, {}, "70000"},
        {"enumeration index 2 with Cancel", i_ddmIInput, u"Lock", u"Choose", u"en", u"WRITE_LOCKING", {},
         SAnswer{"buttonCancel", EnumeratorVariant("2")}, i_BI_ABORT, Texts{"name=\"WRITE_LOCKING\""}, {}, "2"},
        {"bit indices 1 and 4", i_ddmIInput, u"Bits", u"Choose", u"en", u"DIAGNOSIS", {},
         SAnswer{"buttonOk", BitsVariant("<fdt:EnumeratorEntry index=\"1\"/><fdt:EnumeratorEntry index=\"4\"/>")},
         i_BI_SUCCESS, Texts{"name=\"DIAGNOSIS\""}, {}, "5"},
        {"no bits", i_ddmIInput, u"Bits", u"Choose", u"en", u"DIAGNOSIS", INT{5},
         SAnswer{"buttonOk", BitsVariant("")}, i_BI_SUCCESS, Texts{"name=\"DIAGNOSIS\""}, {}, "0"},
        {"critical", i_ddmICritical, u"Stop", u"Broken & gone", u"en", nullptr, {}, {}, i_BI_SUCCESS, std::nullopt,
         Texts{"Broken & gone"}, ""},
        {"German title and prompt", i_ddmIInformation, u"Title|de|Titel", u"Go|de|Los", u"de", nullptr, {},
         SAnswer{"buttonOk", ""}, i_BI_SUCCESS, Texts{"title=\"Titel\"", "fdt:string=\"Los\""}, {}, ""},
        {"title and prompt escaped", i_ddmIQuestion, u"Pump & valve <1>", u"Open \"A\" & B?", u"en", nullptr, {},
         SAnswer{"buttonOk", ""}, i_BI_SUCCESS,
         Texts{"title=\"Pump &amp; valve &lt;1&gt;\"", "fdt:string=\"Open &quot;A&quot; &amp; B?\""}, {}, ""},
    };
    // The critical row scripts no answer, expects no document and sends the raw prompt to the
    // error output. The German row expects the text after "|de|" while the language is de.
    for (const SEdgeCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Clearing the recorder before each row keeps the checks below to this row's calls.
        m_frame->Recorder().ClearCalls();
        // Held until the end of the iteration, so Show runs under the row's host language.
        const CHostLanguageScope language(c.language);
        const plat::CComPtr<ICDDVariable> variable = c.variable ? Variable(c.variable) : plat::CComPtr<ICDDVariable>();
        if (c.before) {
            // Sets the starting value, 5 in the "no bits" row, so that the answer must overwrite
            // it.
            ASSERT_EQ(variable->put_ValueAsVariant(plat::CVariant(*c.before)), S_OK);
        }
        // Rows without an answer script nothing.
        if (c.answer)
            m_frame->AnswerDialog(c.answer->button, c.answer->variant);

        const SShown shown = Show(c.icon, c.title, c.prompt, variable.Get());

        EXPECT_EQ(shown.code, S_OK);
        EXPECT_EQ(shown.result, c.result);
        const Texts documents = m_frame->DialogDocuments();
        // A row without a document expects the frame to be given none; otherwise it expects
        // exactly one, and each listed text must appear somewhere in it as a substring.
        ASSERT_EQ(documents.size(), c.document ? 1u : 0u) << "documents given to the frame";
        for (const std::string& text : c.document.value_or(Texts{}))
            EXPECT_NE(documents.front().find(text), std::string::npos) << text << " in " << documents.front();
        EXPECT_EQ(m_frame->ErrorMessages(), c.errors);
        // Only rows that pass a variable check its value afterwards.
        if (variable) {
            EXPECT_EQ(ValueText(variable.Get()), c.value);
        }
    }
}

TEST_F(FdtDialogProviderTest, EveryIconsDocumentLoadsAndEveryAnswerComesBack)
{
    // Icon 0 and the acknowledge icon both expect the literal "$(TYPE)" as message type, and a Yes
    // answer to acknowledge gives ABORT.
    const struct {
        i_enumDDMessageIcons icon;
        const char* messageType;
        SAnswer answer;
        i_enumDDBuiltinResponses result;
    } cases[] = {
        {i_ddmIQuestion, "messageQuestion", {"buttonOk", ""}, i_BI_SUCCESS},
        {i_ddmIExclamation, "messageExclamation", {"buttonCancel", ""}, i_BI_ABORT},
        {i_ddmIInformation, "messageInformation", {"buttonOk", ""}, i_BI_SUCCESS},
        {i_ddmIInput, "messageQuestion", {"buttonOk", AsciiVariant("Serviced &amp; sealed")}, i_BI_SUCCESS},
        {static_cast<i_enumDDMessageIcons>(0), "$(TYPE)", {"buttonOk", ""}, i_BI_SUCCESS},
        {i_ddmIDDAcknowledge, "$(TYPE)", {"buttonYes", ""}, i_BI_ABORT},
    };
    // Only the input row passes this SERVICE_NOTE variable, so only that row's answer can change
    // it; the check after the loop relies on this.
    const plat::CComPtr<ICDDVariable> note = Variable(u"SERVICE_NOTE");
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "icon " << c.icon);
        m_frame->Recorder().ClearCalls();
        // The answer is queued before the call, so the frame replies with it to this row's dialog.
        m_frame->AnswerDialog(c.answer.button, c.answer.variant);
        ICDDVariable* variable = c.icon == i_ddmIInput ? note.Get() : nullptr;

        // The title and prompt contain <, >, & and quotes, which the document must escape for it
        // to load at all.
        const SShown shown = Show(c.icon, u"Service <7> & more", u"Note \"this\"", variable);
        ASSERT_EQ(shown.code, S_OK);
        EXPECT_EQ(shown.result, c.result);
        ASSERT_EQ(m_frame->DialogDocuments().size(), 1u);

        clsXml document;
        document.putSchemaPath(m_frame->CreateSchemaFolder());
        // The frame's text is converted from code page 1252 to UTF-16 before loading; the
        // assertion fails if putXmlStream throws.
        ASSERT_NO_THROW(document.putXmlStream(plat::Cp1252ToUtf16(m_frame->DialogDocuments().front())));
        const plat::CXmlElement message = document.FindElements(u"FDTUserMessage").Item(0).AsElement();
        ASSERT_TRUE(message);
        EXPECT_EQ(plat::Utf16ToUtf8(*message.GetAttribute(u"messageType")), c.messageType);
        EXPECT_EQ(*message.GetAttribute(u"title"), u"Service <7> & more");
        const plat::CXmlElement line = document.FindElements(u"TextLine").Item(0).AsElement();
        ASSERT_TRUE(line);
        EXPECT_EQ(*line.GetAttribute(u"fdt:string"), u"Note \"this\"");
        // The DtmVariable element appears once when a variable is passed, and not at all
        // otherwise.
        EXPECT_EQ(document.FindElements(u"fdt:DtmVariable").Length(), variable ? 1 : 0);
    }
    // The parser unescapes the answer's &amp; once, so the stored note has a plain &.
    EXPECT_EQ(ValueText(note.Get()), "Serviced & sealed");
}

// arrange runs after Initialize, so it breaks something the provider set up or will use. dialogs
// is the number of UserDialog calls that must reach the frame.
struct SFailureCase {
    const char* label;
    std::function<void(CRecordingFrame&, CRecordingModelProvider&, clsFdtDialogProvider&)> arrange;
    i_enumDDMessageIcons icon;
    bool withVariable;
    // Failed calls answer a failure code and leave the result untouched.
    bool fails;
    i_enumDDBuiltinResponses result;
    Texts errors;
    std::size_t dialogs;
};

TEST_F(FdtDialogProviderTest, FramesThatCannotShowOrAnswerAMessage)
{
    // Queues raw text as the frame's next UserDialog reply, so malformed answers can be fed in.
    const auto answer = [](std::string text) {
        return [=](CRecordingFrame& frame, CRecordingModelProvider&, clsFdtDialogProvider&) {
            frame.Recorder().Queue("UserDialog", text);
        };
    };
    // Disconnects before the message is shown; its done flag is not checked here.
    const auto disconnect = [](CRecordingFrame&, CRecordingModelProvider&, clsFdtDialogProvider& provider) {
        VARIANT_BOOL done = VARIANT_FALSE;
        provider.Disconnect(&done);
    };
    // A missing dialog face, a failing UserDialog or an unreadable system tag do not fail the
    // call; they answer ABORT and send kNoDialog, which is absent when IDtmEvents is withheld too.
    // An answer lacking the button or the requested value fails the call and leaves kNotAnswered.
    // So does a critical message with no error output or after Disconnect.
    const SFailureCase cases[] = {
        {"no dialog face",
         [](CRecordingFrame& frame, CRecordingModelProvider&, clsFdtDialogProvider&) { frame.Withhold(IDtmDialog::kIid); },
         i_ddmIQuestion, false, false, i_BI_ABORT, Texts{kNoDialog}, 0},
        {"no dialog face and no error output",
         [](CRecordingFrame& frame, CRecordingModelProvider&, clsFdtDialogProvider&) {
             frame.Withhold(IDtmDialog::kIid);
             frame.Withhold(IDtmEvents::kIid);
         },
         i_ddmIQuestion, false, false, i_BI_ABORT, Texts{}, 0},
        {"the dialog call fails",
         [](CRecordingFrame& frame, CRecordingModelProvider&, clsFdtDialogProvider&) { frame.Fail("UserDialog"); },
         i_ddmIInformation, false, false, i_BI_ABORT, Texts{kNoDialog}, 1},
        {"the system tag cannot be read",
         [](CRecordingFrame&, CRecordingModelProvider& model, clsFdtDialogProvider&) { model.Fail("systemTag"); },
         i_ddmIInformation, false, false, i_BI_ABORT, Texts{kNoDialog}, 0},
        {"an answer without a user message",
         answer("<FDT xmlns=\"x-schema:FDTUserMessageSchema.xml\"><Other resultMessage=\"buttonOk\"/></FDT>"),
         i_ddmIInformation, false, false, i_BI_ABORT, Texts{}, 1},
        {"an answer without the button", answer("<FDT><FDTUserMessage/></FDT>"), i_ddmIInformation, false, true,
         kNotAnswered, Texts{}, 1},
        {"an answer without the value asked for", answer(CRecordingFrame::UserMessageAnswer("buttonOk")), i_ddmIInput,
         true, true, kNotAnswered, Texts{}, 1},
        {"a critical message without an error output",
         [](CRecordingFrame& frame, CRecordingModelProvider&, clsFdtDialogProvider&) { frame.Withhold(IDtmEvents::kIid); },
         i_ddmICritical, false, true, kNotAnswered, Texts{}, 0},
        {"a critical message after Disconnect", disconnect, i_ddmICritical, false, true, kNotAnswered, Texts{}, 0},
        {"a question after Disconnect", disconnect, i_ddmIQuestion, false, false, i_BI_ABORT, Texts{}, 0},
    };
    for (const SFailureCase& c : cases) {
        SCOPED_TRACE(c.label);
        // A new frame, model and provider per case, so a withheld interface, queued answer or
        // Disconnect cannot carry over into the next case.
        plat::CComPtr<CRecordingFrame> frame = plat::CreateComObject<CRecordingFrame>();
        plat::CComPtr<CRecordingModelProvider> model = plat::CreateComObject<CRecordingModelProvider>();
        plat::CComPtr<clsFdtDialogProvider> provider = plat::CreateComObject<clsFdtDialogProvider>();
        model->SetSystemTag(u"DTM_1");
        model->SetParentContainer(frame.As<IFdtContainer>().Get());
        model->SetSchemaPath(frame->CreateSchemaFolder());
        // Initialize's result is not checked here. The system-tag failure is arranged only after
        // Initialize, so it can only hit reads made later.
        provider->Initialize(model.Get());
        c.arrange(*frame, *model, *provider);
        const plat::CComPtr<ICDDVariable> variable = c.withVariable ? Variable(u"SERVICE_NOTE") : nullptr;

        i_enumDDBuiltinResponses result = kNotAnswered;
        // Passes a null help text and context 0, unlike the fixture's Show; result starts at
        // kNotAnswered so that an untouched result shows.
        const HRESULT code = provider->ShowUserMessage(c.icon, plat::CBstr(u"T").Get(), plat::CBstr(u"P").Get(),
                                                       variable.Get(), nullptr, 0, &result);
        // Only failure against success is compared; when it differs, the code is printed in hex.
        EXPECT_EQ(FAILED(code), c.fails) << std::hex << code;
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(frame->ErrorMessages(), c.errors);
        EXPECT_EQ(frame->Recorder().Count("UserDialog"), c.dialogs);
    }
}

TEST_F(FdtDialogProviderTest, ModelProviderAndPrivateDialogs)
{
    VARIANT_BOOL enabled = VARIANT_FALSE;
    plat::CComPtr<IFdtModelProvider> held;
    const plat::CComPtr<IFdtDialogProvider> face = m_provider.As<IFdtDialogProvider>();
    ASSERT_TRUE(face);
    m_model->SetPrivateDialogsEnabled(false);
    // With a model attached, the flag is the model's, set to false just above.
    EXPECT_EQ(face->get_PrivateDialogsEnabled(&enabled), S_OK);
    EXPECT_EQ(enabled, VARIANT_FALSE) << "the model's flag";
    EXPECT_EQ(face->get_ModelProvider(held.Out()), S_OK);
    // Compared as void pointers of the IFdtModelProvider face: the provider returns the same model
    // it was initialized with.
    EXPECT_EQ(static_cast<void*>(held.Get()), static_cast<void*>(static_cast<IFdtModelProvider*>(m_model.Get())));

    VARIANT_BOOL done = VARIANT_FALSE;
    // held is reset before the second read, so the check below sees only what get_ModelProvider
    // writes after Disconnect.
    EXPECT_EQ(m_provider->Disconnect(&done), S_OK);
    EXPECT_EQ(done, VARIANT_TRUE);
    held.Reset();
    EXPECT_EQ(face->get_ModelProvider(held.Out()), S_OK);
    EXPECT_FALSE(held) << "dropped by Disconnect";
    EXPECT_EQ(face->get_PrivateDialogsEnabled(&enabled), S_OK);
    // Without a model, PrivateDialogsEnabled reports TRUE.
    EXPECT_EQ(enabled, VARIANT_TRUE) << "without a model";
}

} // namespace
