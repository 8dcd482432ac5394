// The help tooltip of a page item filled into the widget library's real
// rich-text tooltip: the runs and paragraphs of a variable with an error
// text and an enumeration, the hexadecimal value line, the response-code
// lines, a bit enumeration's list, and an action item's tooltip without
// value and state lines; over a stand-in tooltip, where a failure ends the
// fill. The stack, its panel and the items are stand-ins; the panel's
// DisplayToolTip hands out the tooltip.
#include "pages/stdparam/HelpToolTip.h"

#include "core/model/DDEnumerator.h"
#include "core/model/DDResponseCode.h"
#include "pages/stdparam/tests/PageTestObjects.h"
#include "platform/base/CodePage.h"
#include "platform/com/AutomationError.h"
#include "platform/loop/LoopVirtualClock.h"
#include "platform/ui/Painting.h"
#include "platform/ui/host/TopLevelSite.h"
#include "testsupport/platform/RunLoop.h"
#include "widgets/FieldwidgetsRegistration.h"
#include "widgets/edit/FieldwidgetsLib.h"
#include "widgets/edit/KVXToolTip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Exercises ToolsModule_ShowHelpToolTip against the widget library's real CKVXToolTip and, in a
// derived fixture, against a late-bound double whose FontItalic starts failing midway through the
// fill. SetUp chains the doubles so the code under test can walk from the stack's Pages to the
// panel, from the panel's Items to an item, and from the item's Control to its edit values. The
// panel's DisplayToolTip records its arguments and hands back the tooltip. Each test puts a
// data-dictionary object into an item's Tag, calls Show, and compares the tooltip's plain text and
// the paragraph-and-run rendering built by Runs. kBlue is the value colour that the state run is
// expected to take.
constexpr COLORREF kBlue = 0xFF0000;

std::string Utf8(std::u16string_view text)
{
    return plat::Utf16ToUtf8(text);
}

// "[bullet indent/hanging](run)(run bold italic #color)" per paragraph;
// the colour only where it is not black.
std::string Runs(const plat::CRichTextBox& box)
{
    std::string shown;
    // Each paragraph becomes one bracketed group, so an empty paragraph shows only its format, as
    // "[240/240]".
    for (const plat::SRichParagraph& paragraph : box.Document().Paragraphs()) {
        shown += "[";
        if (paragraph.format.bullet)
            shown += "bullet ";
        // Indent and hanging print as plain integers, so a bulleted line with no indent and a
        // hanging of 240 reads "[bullet 0/240".
        shown += std::to_string(paragraph.format.indent) + "/" + std::to_string(paragraph.format.hanging);
        for (const plat::SRichRun& run : paragraph.runs) {
            shown += "(" + Utf8(run.text);
            if (run.format.font.Bold())
                shown += " bold";
            if (run.format.font.italic)
                shown += " italic";
            // The window-text colour is left out as well as 0, so a run in the default text colour
            // renders the same on any colour scheme; kBlue, 0xFF0000, prints as #16711680.
            if (run.format.color != 0 && run.format.color != GetSysColor(COLOR_WINDOWTEXT))
                shown += " #" + std::to_string(run.format.color);
            shown += ")";
        }
        shown += "]";
    }
    return shown;
}

// Members are constructed in declaration order, so the virtual clock is installed and the widget
// library registered before SetUp creates the tooltip by its ProgID.
class HelpToolTipTest : public CPageTest {
protected:
    void SetUp() override
    {
        CPageTest::SetUp();
        // The tooltip is made through the site by ProgID, and the cast reaches its native class so
        // that tests can read Box() and Text().
        ASSERT_EQ(m_site.Create(CKVXToolTip::kProgId, 6000, 3000), S_OK) << "the tooltip";
        m_tip = dynamic_cast<CKVXToolTip*>(m_site.Control());
        ASSERT_NE(m_tip, nullptr) << "a KVXToolTip";
        m_site.Show();
        RunLoop();

        // Item coerces its index to VT_I4 and answers the parameter double for 1 and the action
        // double for any other index, so Show(1) reaches the variable row and Show(2) the action.
        m_items->AnswerWith(u"Item", [this](const std::vector<plat::CVariant>& arguments) {
            plat::CVariant index = arguments.at(0);
            index.ChangeType(VT_I4);
            return plat::CVariant(static_cast<IDispatch*>(index.lVal == 1 ? m_parameter.Get() : m_action.Get()));
        });
        m_panel->SetObject(u"Items", m_items.Get());
        // Every argument is journaled through JournalText before the real tooltip's object is
        // returned; the first test expects {"1", "9"}, the item and its line count.
        m_panel->AnswerWith(u"DisplayToolTip", [this](const std::vector<plat::CVariant>& arguments) {
            for (const plat::CVariant& argument : arguments)
                m_tipArguments.push_back(JournalText(argument));
            return plat::CVariant(m_site.Object().Get());
        });
        // Pages ignores its arguments and always answers the panel, so the page number given to
        // ToolsModule_ShowHelpToolTip selects nothing here.
        m_stack->AnswerWith(u"Pages",
                            [this](const auto&) { return plat::CVariant(static_cast<IDispatch*>(m_panel.Get())); });

        m_parameter->SetObject(u"Control", m_edit.Get());
        m_parameter->Set(u"ParamState", plat::CVariant(INT{0}));
        m_edit->Set(u"ValueText", plat::CVariant(u"12.5"));
        m_edit->Set(u"ValueType", plat::CVariant(INT{kvxTypeDouble}));
        // The first test expects the state run in this colour, #16711680, so the state follows the
        // value's foreground colour.
        m_edit->Set(u"ValueForeColor", plat::CVariant(static_cast<INT>(kBlue)));
        m_edit->Set(u"Icon2ToolTip", plat::CVariant(u"click the icon or press <F1>"));
        m_action->SetObject(u"Control", CLateBoundDouble::Create().Get());
        // Refusing ParamState makes name lookup on the action double fail with DISP_E_UNKNOWNNAME;
        // the action test then expects no value or state lines.
        m_action->Refuse(u"ParamState");
    }
    void TearDown() override
    {
        m_site.Destroy();
        RunLoop();
        // The stand-ins hold wrappers and texts, which the leak checks count.
        for (plat::CComPtr<CLateBoundDouble>* double_ :
             {&m_stack, &m_panel, &m_items, &m_parameter, &m_edit, &m_action})
            double_->Reset();
        CPageTest::TearDown();
    }

    // A pressure variable: an enumeration with help on one entry.
    CDDVariable* Pressure()
    {
        // Entry 1 "Low" has no help and entry 2 "High" has some, giving the list lines "1:\tLow"
        // and "2:\tHigh" and then the italic "\tabove 10 bar".
        CDDType type(ddvTEnumerator);
        CDDEnumerator low(1);
        low.putDescription("Low");
        type.getEnumeratorSet()->Insert(low);
        CDDEnumerator high(2);
        high.putDescription("High");
        high.putHelp("above 10 bar");
        type.getEnumeratorSet()->Insert(high);
        auto* variable = new CDDVariable(VariableDefinition("Pressure"));
        variable->putTypeInfo(type);
        // Help in the "text|de|text" form; in these tests the tooltip shows only the part before
        // the marker, "The pressure".
        variable->putHelp("The pressure|de|Der Druck");
        return variable;
    }

    // Page 1 and the given item go to the page function, and the result is the tooltip's rich text
    // as rendered by Runs; Text gives the plain text with CR-LF line ends.
    std::string Show(std::int32_t item)
    {
        ToolsModule_ShowHelpToolTip(*m_stack, 1, item);
        return Runs(*m_tip->Box());
    }
    std::string Text() const { return Utf8(m_tip->Text()); }

    plat::CLoopVirtualClock m_clock{1000};
    plat::CScopedClock m_clockScope{m_clock};
    CFieldwidgetsRegistration m_registration;
    plat::CTopLevelSite m_site;
    CKVXToolTip* m_tip = nullptr;
    plat::CComPtr<CLateBoundDouble> m_stack = CLateBoundDouble::Create();
    plat::CComPtr<CLateBoundDouble> m_panel = CLateBoundDouble::Create();
    plat::CComPtr<CLateBoundDouble> m_items = CLateBoundDouble::Create();
    plat::CComPtr<CLateBoundDouble> m_parameter = CLateBoundDouble::Create();
    plat::CComPtr<CLateBoundDouble> m_edit = CLateBoundDouble::Create();
    plat::CComPtr<CLateBoundDouble> m_action = CLateBoundDouble::Create();
    std::vector<std::string> m_tipArguments;
};

TEST_F(HelpToolTipTest, AVariableWithAnErrorTextShowsABoldHeadingItsLinesARedItalicErrorAndItsEntries)
{
    CDDVariable* pressure = Pressure();
    // An error text adds an "Error:" bullet line after the state, in red italics, ahead of the
    // description.
    pressure->putErrorText("too high|de|zu hoch");
    m_parameter->SetObject(u"Tag", Wrap(pressure).Get());

    const std::string runs = Show(1);
    EXPECT_EQ(m_tipArguments, (std::vector<std::string>{"1", "9"})) << "the panel's tooltip for item 1, 9 lines";
    EXPECT_EQ(Text(), "Parameter 'Pressure'\r\nValue: 12.5\r\nStatus: normal\r\nError: too high\r\nDescription:\r\n"
                      "The pressure\r\n\r\n1:\tLow\r\n2:\tHigh\r\n\tabove 10 bar\r\n")
        << "the whole text";
    // Expected layout: a bold heading, four bulleted lines at hanging 240, the description at
    // indent 480 without a bullet, an empty separator, the list at 240/240 and a closing empty
    // paragraph.
    EXPECT_EQ(runs, "[0/0(Parameter 'Pressure' bold)]"
                    "[bullet 0/240(Value: 12.5)]"
                    "[bullet 0/240(Status: )(normal italic #16711680)]"
                    "[bullet 0/240(Error: )(too high italic #255)]"
                    "[bullet 0/240(Description:)]"
                    "[480/0(The pressure)]"
                    "[240/240]"
                    "[240/240(1:\tLow)]"
                    "[240/240(2:\tHigh)]"
                    "[240/240(\tabove 10 bar italic)]"
                    "[240/240]")
        << "bold heading, state in the row's colour, red italic error, help indented, entry help in italics";
    // The heading is the first run of paragraph 0, in Arial at 10 points; the description,
    // paragraph 5, is at 8 points.
    const plat::SRichRun& heading = m_tip->Box()->Document().Paragraphs().front().runs.front();
    EXPECT_EQ(Utf8(heading.format.font.face), "Arial") << "heading face";
    EXPECT_EQ(heading.format.font.pointSize, 10.0f) << "heading size";
    const plat::SRichRun& help = m_tip->Box()->Document().Paragraphs().at(5).runs.front();
    EXPECT_EQ(help.format.font.pointSize, 8.0f) << "description size";
}

TEST_F(HelpToolTipTest, AHexadecimalRowShowsItsValueInUpperCaseHexAndAResponseCodeItsDescription)
{
    auto* variable = new CDDVariable(VariableDefinition("Mask"));
    variable->putTypeInfo(CDDType(ddvTInt));
    CDDResponseCode code(7);
    code.putKind(ddrcTMISC_WARNING);
    code.putDescription("Busy|de|Besetzt");
    variable->putLastResponseCode(code);
    m_parameter->SetObject(u"Tag", Wrap(variable).Get());
    // With the hexadecimal type, ValueText "255" shows as "0xFF" in upper-case hex.
    m_edit->Set(u"ValueType", plat::CVariant(INT{kvxTypeHexadecimal}));
    m_edit->Set(u"ValueText", plat::CVariant(u"255"));
    m_edit->Set(u"Icon2ToolTip", plat::CVariant(u"Response Code Warning"));

    const std::string runs = Show(1);
    EXPECT_EQ(Text(),
              "Parameter 'Mask'\r\nValue: 0xFF\r\nStatus: Response Code Warning\r\nResponse Code Warning: Busy\r\n")
        << "hex value, a warning's description, no description or list";
    // No colour follows "Busy italic", so a warning's description keeps the text colour, where an
    // error code's carries #255.
    EXPECT_NE(runs.find("(Response Code Warning: )(Busy italic)]"), std::string::npos)
        << "a warning in italics in the text colour: " << runs;

    // "-1" comes out as 0xFFFFFFFF, its 32-bit two's complement, and an empty text, which is no
    // number, shows as it is.
    m_edit->Set(u"ValueText", plat::CVariant(u"-1"));
    Show(1);
    EXPECT_NE(Text().find("Value: 0xFFFFFFFF\r\n"), std::string::npos) << "negative: 32-bit two's complement";
    m_edit->Set(u"ValueText", plat::CVariant(u""));
    Show(1);
    EXPECT_NE(Text().find("Value: \r\n"), std::string::npos) << "no number: the plain text";
}

TEST_F(HelpToolTipTest, AResponseCodeErrorIsRedAndABitEnumerationListsItsEntries)
{
    auto* variable = new CDDVariable(VariableDefinition("Alarms"));
    variable->putTypeInfo(EnumerationType(ddvTBitEnumerator, {{1, "Low"}, {4, "High"}}));
    CDDResponseCode code(9);
    code.putKind(ddrcTDATA_ENTRY_ERROR);
    code.putDescription("Out of range|de|Ausserhalb");
    variable->putLastResponseCode(code);
    // The core copies an error code's description into the error text,
    // which the tooltip shows first; without it the code's own line shows.
    variable->putErrorText("");
    m_parameter->SetObject(u"Tag", Wrap(variable).Get());
    m_edit->Set(u"Icon2ToolTip", plat::CVariant(u"Response Code Error"));

    const std::string runs = Show(1);
    EXPECT_EQ(Text(), "Parameter 'Alarms'\r\nValue: 12.5\r\nStatus: Response Code Error\r\n"
                      "Response Code Error: Out of range\r\n\r\n1:\tLow\r\n4:\tHigh\r\n")
        << "the error's description, then the bit entries in set order";
    EXPECT_NE(runs.find("(Response Code Error: )(Out of range italic #255)]"), std::string::npos)
        << "an error code in red italics: " << runs;
}

// The tooltip as a stand-in, so that one of its members can fail midway.
class HelpToolTipFailureTest : public HelpToolTipTest {
protected:
    void SetUp() override
    {
        HelpToolTipTest::SetUp();
        // Replaces the DisplayToolTip answer set by the base SetUp, so the fill goes to m_double
        // instead of the real tooltip.
        m_panel->AnswerWith(u"DisplayToolTip",
                            [this](const auto&) { return plat::CVariant(static_cast<IDispatch*>(m_double.Get())); });
        // Each added text is kept in its quoted JournalText form; when it equals m_failAfter,
        // every later FontItalic call on the double fails with E_FAIL while AddText keeps
        // succeeding.
        m_double->AnswerWith(u"AddText", [this](const std::vector<plat::CVariant>& arguments) {
            const std::string text = JournalText(arguments.at(0));
            m_added.push_back(text);
            if (text == m_failAfter)
                m_double->Fail(u"FontItalic", E_FAIL);
            return plat::CVariant();
        });
        m_parameter->SetObject(u"Tag", Wrap(Pressure()).Get());
    }
    void TearDown() override
    {
        m_double.Reset();
        HelpToolTipTest::TearDown();
    }

    plat::CComPtr<CLateBoundDouble> m_double = CLateBoundDouble::Create();
    std::vector<std::string> m_added;
    std::string m_failAfter;
};

TEST_F(HelpToolTipFailureTest, AFailureInTheListEndsItQuietlyAndOneBeforeItReachesTheCaller)
{
    // Once "1:\tLow" has been added, the list's next FontItalic fails; the call is expected to
    // return without throwing and to add nothing more.
    m_failAfter = "\"1:\tLow\"";
    EXPECT_NO_THROW(ToolsModule_ShowHelpToolTip(*m_stack, 1, 1)) << "a failing entry: quiet";
    ASSERT_FALSE(m_added.empty()) << "texts were added";
    EXPECT_EQ(m_added.back(), m_failAfter) << "the list ends at the failing entry";

    m_double->ClearJournal();
    m_added.clear();
    // Here the trigger is the value line, so the failure falls on the state line, where the state
    // value turns italic, and is expected to reach the caller as EAutomationError.
    m_failAfter = "\"Value: 12.5\"";
    EXPECT_THROW(ToolsModule_ShowHelpToolTip(*m_stack, 1, 1), plat::EAutomationError)
        << "a failing state line: to the caller";
    EXPECT_EQ(m_added.back(), "\"\r\nStatus: \"") << "it ends where the state turns italic";
}

TEST_F(HelpToolTipTest, AnActionItemHasAHeadingAndItsDescriptionButNoValueOrStateLines)
{
    // A menu object in the action item's Tag; its name gives the heading "Action 'Setup'" and its
    // help gives the description.
    auto* menu = new CDDMenu(CDDDefinition(2, "Setup", ddoKMenuDef));
    menu->putHelp("Opens the setup");
    m_action->SetObject(u"Tag", WrapObject<ICDDMenu>(menu).Get());

    const std::string runs = Show(2);
    EXPECT_EQ(Text(), "Action 'Setup'\r\nDescription:\r\nOpens the setup\r\n") << "heading and description only";
    // The action keeps the heading, the description paragraphs and the closing empty one, but gets
    // no bulleted value or state lines.
    EXPECT_EQ(runs, "[0/0(Action 'Setup' bold)][bullet 0/240(Description:)][480/0(Opens the setup)][240/240]")
        << "no value line for the action";
}

} // namespace
