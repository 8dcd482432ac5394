// The frame's dialog on a terminal: the DTM's user messages, made from the
// host's own template, are shown and answered; the answers read back with
// the host's reader of answer documents.
#include "frame/TerminalDialog.h"

#include "host/dtm/UserMessageDocument.h"
#include "platform/base/CodePage.h"
#include "platform/com/Bstr.h"
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlNodeList.h"
#include "platform/xml/XmlSchemaCollection.h"
#include "testsupport/platform/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// A float variable holding 12.5 whose unit is an enumerator entry named "bar"; the dialog prints
// that name after the value, which is why the first test expects "CAL_POINT_LO = 12.5 bar".
constexpr char16_t kFloatVariable[] =
    u"<fdt:DtmVariable name=\"CAL_POINT_LO\"><fdt:Value><fdt:Variant dataType=\"float\">"
    u"<fdt:NumberData number=\"12.5\"/></fdt:Variant></fdt:Value>"
    u"<fdt:Unit><fdt:EnumeratorVariable><fdt:Variable><fdt:EnumeratorEntry index=\"1137\" name=\"bar\" "
    u"descriptor=\"\"/></fdt:Variable></fdt:EnumeratorVariable></fdt:Unit></fdt:DtmVariable>";
// An int variable whose unit entry is named "unknown"; the dialog leaves such a unit out, so the
// case that keeps this value expects "COUNT = 7" with no unit after it.
constexpr char16_t kIntVariable[] =
    u"<fdt:DtmVariable name=\"COUNT\"><fdt:Value><fdt:Variant dataType=\"int\">"
    u"<fdt:NumberData number=\"7\"/></fdt:Variant></fdt:Value>"
    u"<fdt:Unit><fdt:EnumeratorVariable><fdt:Variable><fdt:EnumeratorEntry index=\"0\" name=\"unknown\" "
    u"descriptor=\"\"/></fdt:Variable></fdt:EnumeratorVariable></fdt:Unit></fdt:DtmVariable>";
// An ascii variable without a unit; its string data is what the dialog shows as the current value
// ("TAG_DESC = old").
constexpr char16_t kTextVariable[] = u"<fdt:DtmVariable name=\"TAG_DESC\"><fdt:Value><fdt:Variant dataType=\"ascii\">"
                                     u"<fdt:StringData string=\"old\"/></fdt:Variant></fdt:Value></fdt:DtmVariable>";
// The current entry is index 0 and the entries list holds two choices; that list is what the
// dialog prints after "choices:" and what a typed name or index is matched against.
constexpr char16_t kEnumeratorVariable[] =
    u"<fdt:DtmVariable name=\"LOCK\"><fdt:Value><fdt:Variant dataType=\"enumerator\"><fdt:EnumeratorVariable>"
    u"<fdt:Variable><fdt:EnumeratorEntry index=\"0\" name=\"Locked\"/></fdt:Variable>"
    u"<fdt:EnumeratorEntries><fdt:EnumeratorEntry index=\"0\" name=\"Locked\"/>"
    u"<fdt:EnumeratorEntry index=\"2457\" name=\"Unlocked\"/></fdt:EnumeratorEntries>"
    u"</fdt:EnumeratorVariable></fdt:Variant></fdt:Value></fdt:DtmVariable>";
// Two set entries, indexes 1 and 4; the dialog lists both names but asks for no new value, and the
// answer carries them combined as 5 in a VT_I4.
constexpr char16_t kBitsVariable[] =
    u"<fdt:DtmVariable name=\"ALARMS\"><fdt:Value><fdt:Variant dataType=\"bitEnumerator\">"
    u"<fdt:Variable><fdt:EnumeratorEntry index=\"1\" name=\"High\"/>"
    u"<fdt:EnumeratorEntry index=\"4\" name=\"Low\"/></fdt:Variable>"
    u"</fdt:Variant></fdt:Value></fdt:DtmVariable>";

std::u16string TemplateText()
{
    // Reads the host's template bytes and converts them from UTF-8 on every call, so each question
    // is built from the same template file the host itself fills.
    return plat::Utf8ToUtf16(ReadFileBytes(std::filesystem::path(HOSTLINK_TEMPLATE_FOLDER) / "FdtDialogMessage.xml"));
}

// The document the DTM's dialog provider sends for the message.
std::u16string Question(i_enumDDMessageIcons icon, std::u16string_view prompt, std::u16string_view variable = {})
{
    // The title is always "Zero point", which is why every expected header ends in it; an empty
    // variable yields a message without one.
    return CUserMessageDocument::Fill(TemplateText(), icon, u"Zero point",
                                      CUserMessageDocument::Body(prompt, variable));
}

// One answer as the provider sees it: the button comes from the resultMessage attribute, and
// hasValue tells an answer with no variable apart from a default-constructed value.
struct SAnswer {
    std::u16string button;
    bool hasValue = false;
    plat::CVariant value;
};

// What the dialog provider reads out of the answer.
SAnswer Read(std::u16string_view answer)
{
    plat::CXmlDocument document;
    auto schemas = std::make_shared<plat::CXmlSchemaCollection>();
    // The schemas are registered under the x-schema names the messages' namespaces use, so loading
    // validates the answer against them.
    schemas->Add(u"x-schema:FDTUserMessageSchema.xml", FRAME_SCHEMA_FOLDER);
    schemas->Add(u"x-schema:FDTDataTypesSchema.xml", FRAME_SCHEMA_FOLDER);
    document.SetSchemas(schemas);
    // A document that fails to load fails the test with the parser's reason, but reading goes on
    // and yields an empty answer.
    EXPECT_TRUE(document.LoadXml(answer)) << plat::Utf16ToUtf8(document.ParseError().reason);
    SAnswer read;
    const plat::CXmlNodeList messages = document.GetElementsByTagName(u"FDTUserMessage");
    // The button stays empty when there is no FDTUserMessage element or it lacks resultMessage.
    if (messages.Length() > 0)
        read.button = messages.Item(0).AsElement().GetAttribute(u"resultMessage").value_or(u"");
    // Only the first fdt:Variant is read, so an answer is expected to carry at most one value.
    const plat::CXmlNodeList variants = document.GetElementsByTagName(u"fdt:Variant");
    read.hasValue = variants.Length() > 0;
    if (read.hasValue)
        read.value = CUserMessageDocument::ReadValue(variants.Item(0).AsElement());
    return read;
}

struct SDialogRun {
    std::string shown;
    SAnswer answer;
};

// The typed text is the person's input, one answer per line, and running out of it is end of
// input; everything the dialog prints is collected from out. Passing interactive as false stands
// for having no terminal.
SDialogRun Converse(const std::u16string& question, bool interactive, const std::string& typed = "")
{
    std::istringstream in(typed);
    std::ostringstream out;
    CTerminalDialog dialog(FRAME_SCHEMA_FOLDER, in, out, interactive);
    SDialogRun run;
    // The device tag "PT-101" is what prefixes the first shown line of every message.
    run.answer = Read(dialog.UserDialog(u"PT-101", question));
    run.shown = out.str();
    return run;
}

std::string Text(const VARIANT& value)
{
    // Anything other than a BSTR gives an empty string, so a value of the wrong type fails the
    // comparison instead of being misread.
    return value.vt == VT_BSTR ? plat::Utf16ToUtf8(plat::BstrView(value.bstrVal)) : "";
}

TEST(TerminalDialogTest, WithoutATerminalTheMessageIsShownAndAnsweredOk)
{
    // The prompt contains '&', which must reach the output as plain text after the round trip
    // through the XML template.
    const SDialogRun message = Converse(Question(i_ddmIQuestion, u"Vent the sensor & go on?"), false);
    // The layout: tag, icon kind and title on one line, each text line indented by two blanks,
    // then the note that OK is answered automatically.
    EXPECT_EQ(message.shown, "PT-101: Question: Zero point\n"
                             "  Vent the sensor & go on?\n"
                             "  (no terminal to answer on: answering OK)\n");
    EXPECT_EQ(message.answer.button, u"buttonOk");
    EXPECT_FALSE(message.answer.hasValue) << "a message without a variable is answered without a value";

    // Without a terminal an input message is still answered OK, and the variable's current value
    // is sent back unchanged.
    const SDialogRun prompt = Converse(Question(i_ddmIInput, u"Lower calibration point", kFloatVariable), false);
    EXPECT_THAT(prompt.shown, HasSubstr("  Lower calibration point\n  CAL_POINT_LO = 12.5 bar\n"));
    EXPECT_EQ(prompt.answer.button, u"buttonOk");
    ASSERT_TRUE(prompt.answer.hasValue) << "the provider needs the value back";
    EXPECT_EQ(prompt.answer.value.vt, VT_R8);
    EXPECT_EQ(prompt.answer.value.dblVal, 12.5) << "the shown value is kept";
}

TEST(TerminalDialogTest, OnATerminalThePersonChoosesTheButton)
{
    struct SCase {
        const char* label;
        i_enumDDMessageIcons icon;
        std::string typed;
        std::u16string button;
        std::string shown;
    };
    // The shown text is checked only as a substring, so an empty one checks nothing beyond the
    // absence of the no-terminal note. The bracket shows the default that an empty line chooses.
    // Input is trimmed and case is ignored, as " Y " shows. An unrecognised answer is asked again.
    // The cast icon has no default, so an empty line is asked again and the prompt has no bracket.
    const SCase cases[] = {
        {"ok", i_ddmIQuestion, "ok\n", u"buttonOk", "OK or Cancel? [cancel]: "},
        {"y in capitals", i_ddmIQuestion, " Y \n", u"buttonOk", ""},
        {"cancel", i_ddmIInformation, "cancel\n", u"buttonCancel", "OK or Cancel? [ok]: "},
        {"empty: a question's default", i_ddmIQuestion, "\n", u"buttonCancel", ""},
        {"empty: a warning's default", i_ddmIExclamation, "\n", u"buttonCancel", "Warning: Zero point"},
        {"empty: information's default", i_ddmIInformation, "\n", u"buttonOk", "Information: Zero point"},
        {"something else is asked again", i_ddmIQuestion, "maybe\nok\n", u"buttonOk", "Please answer ok or cancel."},
        {"no default: asked again", static_cast<i_enumDDMessageIcons>(128), "\nok\n", u"buttonOk",
         "Message: Zero point\n  Vent the sensor.\n  OK or Cancel?: "},
        {"end of input", i_ddmIInformation, "", u"buttonCancel", "(end of input: answering Cancel)"},
    };
    // Each case builds a fresh dialog and fresh streams, so no case reads another's leftover
    // input.
    for (const SCase& test : cases) {
        const SDialogRun run = Converse(Question(test.icon, u"Vent the sensor."), true, test.typed);
        EXPECT_EQ(run.answer.button, test.button) << test.label;
        EXPECT_THAT(run.shown, HasSubstr(test.shown)) << test.label;
        // Runs on a terminal must never fall back to the automatic answer.
        EXPECT_THAT(run.shown, Not(HasSubstr("no terminal"))) << test.label;
    }
}

TEST(TerminalDialogTest, OnATerminalAPromptTakesANewValueOfItsType)
{
    struct SCase {
        const char* label;
        const char16_t* variable;
        std::string typed;
        std::u16string button;
        VARTYPE type;
        std::string value;
        std::string shown;
    };
    // Each typed line answers one prompt: the value prompt repeats until a value is accepted, then
    // the OK/Cancel prompt follows. An empty line keeps the value shown in brackets. "1e2x" is
    // refused for its trailing characters, and "2.5" is refused for an int. Markup in text comes
    // back as the same characters. A choice is matched by name ignoring case or by index, and "5"
    // is refused as no index in the list. Cancel still returns the value typed, and the end of
    // input returns Cancel with the old value.
    const SCase cases[] = {
        {"a number", kFloatVariable, "3.25\nok\n", u"buttonOk", VT_R8, "3.25", "New value for CAL_POINT_LO [12.5]: "},
        {"no number, asked again", kFloatVariable, "abc\n1e2x\n-0.5\nok\n", u"buttonOk", VT_R8, "-0.5",
         "That is no number"},
        {"kept", kFloatVariable, "\nok\n", u"buttonOk", VT_R8, "12.5", ""},
        {"a value and Cancel", kFloatVariable, "4\ncancel\n", u"buttonCancel", VT_R8, "4", ""},
        {"the end while asking", kFloatVariable, "", u"buttonCancel", VT_R8, "12.5", "end of input"},
        {"an integer", kIntVariable, "2.5\n12\nok\n", u"buttonOk", VT_I2, "12", "That is no whole number"},
        {"an integer without its unknown unit", kIntVariable, "\nok\n", u"buttonOk", VT_I2, "7", "  COUNT = 7\n"},
        {"text with markup", kTextVariable, "new <tag> & \"co\"\nok\n", u"buttonOk", VT_BSTR, "new <tag> & \"co\"",
         "TAG_DESC = old"},
        {"a choice by name", kEnumeratorVariable, "unlocked\nok\n", u"buttonOk", VT_I2, "2457",
         "  LOCK = Locked (0)\n  choices: 0 Locked, 2457 Unlocked\n"},
        {"a choice by index", kEnumeratorVariable, "5\n0\ncancel\n", u"buttonCancel", VT_I2, "0",
         "Please give one of the choices"},
        {"a bit enumeration is kept", kBitsVariable, "ok\n", u"buttonOk", VT_I4, "5",
         "ALARMS = High (1), Low (4)\n  (the value of type bitEnumerator is kept)"},
    };
    for (const SCase& test : cases) {
        const SDialogRun run = Converse(Question(i_ddmIInput, u"Enter the value", test.variable), true, test.typed);
        EXPECT_EQ(run.answer.button, test.button) << test.label;
        EXPECT_THAT(run.shown, HasSubstr(test.shown)) << test.label;
        ASSERT_TRUE(run.answer.hasValue) << test.label;
        EXPECT_EQ(run.answer.value.vt, test.type) << test.label;
        plat::CVariant text;
        // Values are compared as text; non-string values are converted with LOCALE_INVARIANT, so
        // "3.25" and "-0.5" are written with a point whatever the machine's locale, and a value
        // that cannot be converted counts as a failure.
        if (test.type == VT_BSTR)
            EXPECT_EQ(Text(run.answer.value), test.value) << test.label;
        else if (SUCCEEDED(VariantChangeTypeEx(&text, &run.answer.value, LOCALE_INVARIANT, 0, VT_BSTR)))
            EXPECT_EQ(Text(text), test.value) << test.label;
        else
            ADD_FAILURE() << test.label << ": no value";
    }
}

TEST(TerminalDialogTest, WhatIsNoUserMessageIsAnsweredCancel)
{
    // Well-formed XML without a user message, truncated XML and an empty string are each answered
    // Cancel, even though "ok" is typed.
    for (const std::u16string& question :
         {std::u16string(u"<FDT><Other/></FDT>"), std::u16string(u"<FDT><FDTUserMessage"), std::u16string()}) {
        const SDialogRun run = Converse(question, true, "ok\n");
        EXPECT_EQ(run.answer.button, u"buttonCancel") << plat::Utf16ToUtf8(question);
        EXPECT_THAT(run.shown, HasSubstr("PT-101: the DTM's message is no FDT user message"))
            << plat::Utf16ToUtf8(question);
    }
}

// The question is written inline rather than from the template, so that the title and the text
// line can carry a C1 control character through a character reference.
TEST(TerminalDialogTest, TextsFromTheDeviceCannotSteerTheTerminal)
{
    // XML carries no C0 control but tab, CR and LF, which the parser makes
    // blanks in attributes; C1 controls it carries.
    const std::u16string question =
        u"<FDT xmlns=\"x-schema:FDTUserMessageSchema.xml\" xmlns:fdt=\"x-schema:FDTDataTypesSchema.xml\">"
        u"<FDTUserMessage messageType=\"messageInformation\" title=\"&#155;2J\">"
        u"<TextLine fdt:string=\"line one &#155;2J line two\"/></FDTUserMessage></FDT>";
    const SDialogRun run = Converse(question, false);
    // Each control character is shown as '?', so the device's text cannot put escape sequences on
    // the terminal.
    EXPECT_EQ(run.shown,
              "PT-101: Information: ?2J\n  line one ?2J line two\n  (no terminal to answer on: answering OK)\n");
}

} // namespace
