// The rich-text tooltip on its own top-level window, through its
// automation face as the panels call it: text built from attributes and
// AddText, the whole content, RTF templates and placeholders, Redraw and
// the first Show, Escape, and the application's deactivation while the tip
// holds the focus.
#include "widgets/edit/KVXToolTip.h"

#include "platform/base/CodePage.h"
#include "platform/com/Bstr.h"
#include "platform/com/ErrorInfo.h"
#include "platform/ui/InputSimulator.h"
#include "platform/ui/PaintRecord.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/host/TopLevelSite.h"
#include "testsupport/platform/ScriptClient.h"
#include "testsupport/platform/TempFolder.h"
#include "widgets/FieldwidgetsRegistration.h"
#include "widgets/edit/HookMe.h"
#include "widgets/edit/tests/WidgetTest.h"

#include <algorithm>
#include <string>
#include <vector>

using plat::CVariant;

namespace {

// The document's runs: "[(A)(B bold)]", a paragraph per bracket.
std::u16string Runs(const plat::CRichTextBox& box)
{
    std::u16string shown;
    for (const auto& paragraph : box.Document().Paragraphs()) {
        shown += u"[";
        for (const auto& run : paragraph.runs)
            shown += u"(" + run.text + (run.format.font.Bold() ? u" bold" : u"") + u")";
        shown += u"]";
    }
    return shown;
}

// Each test calls Create first, which fills m_tip and wires the two journals that the expectations
// read.
class KVXToolTipTest : public CWidgetTest {
protected:
    void TearDown() override
    {
        // The site goes before the base teardown, and the error details that refusing calls leave
        // behind are taken and dropped so none carries into the next test.
        m_site.Destroy();
        plat::SErrorDetails details;
        plat::TakeErrorDetails(details);
        CWidgetTest::TearDown();
    }

    // A tip of 200 × 100 pixels filling a top-level window; its events and the box's key events journaled.
    CKVXToolTip& Create(bool show = true)
    {
        EXPECT_EQ(m_site.Create(CKVXToolTip::kProgId, 3000, 1500), S_OK) << "created";
        m_tip = dynamic_cast<CKVXToolTip*>(m_site.Control());
        EXPECT_NE(m_tip, nullptr) << "a tooltip";
        // Every site event name is appended in order; tests compare the whole vector, so any extra
        // or repeated event fails them.
        m_site.OnAnyEvent([this](plat::CEventInfo& event) { m_events.push_back(event.Name()); });
        if (plat::CExtender* box = m_tip->RichTextControl())
            box->OnAnyEvent([this](plat::CExtender&, plat::CEventInfo& event) {
                // Box events without parameters are skipped; the first parameter is coerced to a
                // 32-bit integer and joined to the name, so Escape's KeyDown reads "KeyDown 27"
                // and 'A' reads "KeyDown 65".
                if (event.Count() == 0)
                    return;
                CVariant key = event.Parameter(0);
                key.ChangeType(VT_I4);
                m_boxKeys.push_back(event.Name() + u" " + plat::Utf8ToUtf16(std::to_string(key.lVal)));
            });
        // Create(false) leaves the window hidden so a test can inspect the state before the first
        // Show.
        if (show)
            m_site.Show();
        Pump();
        return *m_tip;
    }
    CScriptObject Script() const { return CScriptObject(m_site.Object()); }
    // Only the HRESULT is kept; the position goes through as a raw variant so the tip's own
    // conversion of it is what gets tested.
    HRESULT AddText(const char16_t* text) const { return Script().Call(u"AddText", {CVariant(text)}).hr; }
    HRESULT AddText(const char16_t* text, CVariant at) const
    {
        return Script().Call(u"AddText", {CVariant(text), std::move(at)}).hr;
    }
    std::u16string Replaced(const char16_t* richText, const char16_t* variable, const char16_t* value) const
    {
        // RTFReplace rewrites its first argument in place, so it goes by reference to a BSTR slot
        // inside text, and the result is read back from text after the call.
        plat::CBstr text(richText);
        CVariant reference;
        reference.vt = VT_BYREF | VT_BSTR;
        reference.pbstrVal = text.Out();
        *reference.pbstrVal = plat::AllocBstr(richText);
        const SScriptResult call = Script().Call(u"RTFReplace", {reference, CVariant(variable), CVariant(value)});
        EXPECT_EQ(call.hr, S_OK) << "RTFReplace";
        return text.Text();
    }

    // Declared first, so it is constructed before the site and destroyed after it.
    CFieldwidgetsRegistration m_registration;
    plat::CTopLevelSite m_site;
    CKVXToolTip* m_tip = nullptr;
    std::vector<std::u16string> m_events;
    std::vector<std::u16string> m_boxKeys;
    // Sends simulated keys to whichever window holds the focus, which is why the key tests move
    // the focus into the box first.
    plat::CInputSimulator m_user;
};

} // namespace

TEST_F(KVXToolTipTest, AttributesSetBeforeEachAddedTextGiveItsRunsAndAPositionInsertsThere)
{
    CKVXToolTip& tip = Create();
    const CScriptObject script = Script();
    ASSERT_EQ(AddText(u"A"), S_OK) << "appended";
    ASSERT_EQ(script.Put(u"FontBold", CVariant(true)), S_OK) << "bold on";
    ASSERT_EQ(AddText(u"B"), S_OK) << "appended";
    EXPECT_EQ(Runs(*tip.Box()), u"[(A)(B bold)]") << "each text in the attributes set just before it";

    // Position 0 on "AB" puts "<" ahead of everything, giving "<AB".
    ASSERT_EQ(AddText(u"<", CVariant(0)), S_OK) << "at 0";
    EXPECT_EQ(tip.Text(), u"<AB") << "position 0 inserts first";
    // 2.5 rounds to 2, and index 2 of "<AB" lies between A and B, so the text becomes "<A|B".
    ASSERT_EQ(AddText(u"|", CVariant(2.5)), S_OK) << "at 2.5";
    EXPECT_EQ(tip.Text(), u"<A|B") << "a position rounds half to even, as a 32-bit conversion does";

    // Each refusal is a distinct error: -1 gives 380, a string 13 and 1e10, which overflows 32
    // bits, 6.
    EXPECT_EQ(AddText(u"x", CVariant(-1)), VbError(380)) << "the box refuses a negative position";
    EXPECT_EQ(AddText(u"x", CVariant(u"here")), VbError(13)) << "a position that is no number";
    EXPECT_EQ(AddText(u"x", CVariant(1e10)), VbError(6)) << "a position beyond 32 bits";
    EXPECT_EQ(tip.Text(), u"<A|B") << "nothing inserted by a failing call";
}

TEST_F(KVXToolTipTest, TheAttributeMembersPassValuesAndTheBoxsRefusalsUnchanged)
{
    Create();
    const CScriptObject tip = Script();
    struct Case {
        const char16_t* name;
        CVariant value;
        HRESULT expected;
    } cases[] = {
        {u"FontName", CVariant(u"Courier New"), S_OK},
        {u"FontSize", CVariant(12.5f), S_OK},
        {u"FontItalic", CVariant(true), S_OK},
        {u"FontUnderline", CVariant(true), S_OK},
        {u"FontStrikethru", CVariant(true), S_OK},
        {u"FontCharOffset", CVariant(-60), S_OK},
        {u"FontColor", CVariant(static_cast<INT>(RGB(255, 0, 0))), S_OK},
        {u"ParagraphAlignment", CVariant(2), S_OK},
        {u"ParagraphIndent", CVariant(300), S_OK},
        {u"ParagraphHangingIndent", CVariant(150), S_OK},
        {u"ParagraphRightIndent", CVariant(90), S_OK},
        {u"ParagraphBullet", CVariant(true), S_OK},
        {u"FontSize", CVariant(0.0f), VbError(380)},
        {u"ParagraphAlignment", CVariant(3), VbError(380)},
        {u"FontName", CVariant::Null(), VbError(94)},
        {u"FontBold", CVariant(u"heavy"), VbError(13)},
    };
    // Each case is written; refused cases skip the read-back, and accepted ones must read back as
    // the same setting.
    for (const Case& c : cases) {
        SCOPED_TRACE(plat::Utf16ToUtf8(c.name));
        EXPECT_EQ(tip.Put(c.name, c.value), c.expected) << "let";
        if (FAILED(c.expected))
            continue;
        const SScriptResult read = tip.Get(c.name);
        EXPECT_TRUE(plat::SameSetting(read.value, c.value)) << "read back unchanged";
    }
    // Meaningful only because no case before it sets FontBold, so false is the value the fresh tip
    // started with.
    EXPECT_EQ(Script().Get(u"FontBold").value.boolVal, VARIANT_FALSE) << "a refused value changes nothing";
}

TEST_F(KVXToolTipTest, TextAndTextRtfAreTheWholeContentAndRichTextControlIsTheBox)
{
    CKVXToolTip& tip = Create();
    const CScriptObject script = Script();
    // The \b group makes "Pump" a bold run, and " running" outside it stays plain.
    ASSERT_EQ(script.Put(u"TextRTF", CVariant(u"{\\rtf1 {\\b Pump} running}")), S_OK);
    EXPECT_EQ(std::u16string(script.Get(u"Text").value.bstrVal), u"Pump running") << "the plain text";
    EXPECT_EQ(Runs(*tip.Box()), u"[(Pump bold)( running)]") << "the formatting";
    ASSERT_EQ(script.Put(u"Text", CVariant(u"plain")), S_OK);
    EXPECT_EQ(Runs(*tip.Box()), u"[(plain)]") << "Text replaces it all";

    const CScriptObject box = script.Get(u"RichTextControl").Object();
    ASSERT_FALSE(box.IsEmpty());
    EXPECT_EQ(std::u16string(box.Get(u"Name").value.bstrVal), u"rtfInfo") << "the box as code sees it";
    EXPECT_EQ(std::u16string(box.Get(u"Text").value.bstrVal), u"plain") << "with the box's own members";

    const CScriptObject related = CScriptObject::Create(CKVXToolTip::kProgId);
    // Put performs a property let, so setting an object needs an explicit PROPERTYPUTREF through
    // the member's dispatch id.
    ASSERT_EQ(script.Invoke(script.IdOf(u"RelatedControl"), DISPATCH_PROPERTYPUTREF, {CVariant(related.Get())}).hr,
              S_OK);
    EXPECT_EQ(script.Get(u"RelatedControl").value.pdispVal, related.Get()) << "set: the object";
    ASSERT_EQ(script.Put(u"RelatedControl", CVariant(7)), S_OK);
    EXPECT_EQ(script.Get(u"RelatedControl").value.lVal, 7) << "let: the value";
}

// An empty variable matches nothing, and the matching is case-sensitive.
TEST_F(KVXToolTipTest, RtfReplaceEscapesBothSidesAndReplacesInOnePass)
{
    CKVXToolTip& tip = Create();
    struct Case {
        const char16_t* richText;
        const char16_t* variable;
        const char16_t* value;
        const char16_t* expected;
    } cases[] = {
        {u"A \\{N\\} B", u"{N}", u"x}y\\z", u"A x\\}y\\\\z B"},
        {u"PP", u"P", u"PP", u"PPPP"},
        {u"a%V%b%V%", u"%V%", u"", u"ab"},
        {u"case %v%", u"%V%", u"x", u"case %v%"},
        {u"unchanged", u"", u"x", u"unchanged"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Replaced(c.richText, c.variable, c.value), c.expected) << plat::Utf16ToUtf8(c.richText);

    // The value's braces and backslash are escaped, so once parsed as RTF they read as literal
    // characters instead of groups or control words.
    const std::u16string filled = Replaced(u"{\\rtf1 Set \\{N\\} now}", u"{N}", u"x}y\\z {");
    tip.SetTextRTF(filled);
    EXPECT_EQ(tip.Text(), u"Set x}y\\z { now") << "the value reads literally";
}

TEST_F(KVXToolTipTest, GetFileAsStringReadsWindows1252AndAnswersEmptyForWhatItCannotRead)
{
    Create();
    CTempFolder folder("tooltip");
    const CScriptObject tip = Script();
    const auto read = [&tip](const std::u16string& name) {
        const SScriptResult result = tip.Call(u"GetFileAsString", {CVariant(std::u16string_view(name))});
        EXPECT_EQ(result.hr, S_OK) << "never an error";
        // A non-string answer turns into "?", so a wrong variant type fails the comparison visibly
        // instead of reading as empty.
        return result.value.vt == VT_BSTR ? std::u16string(plat::BstrView(result.value.bstrVal)) : u"?";
    };
    // The single byte 0xE4 decodes through Windows-1252 to U+00E4.
    EXPECT_EQ(read(PathUtf16(folder.Write("umlaut.rtf", "{\\rtf1 \xE4}"))), u"{\\rtf1 \u00E4}") << "0xE4 reads as ä";
    // An empty file, a missing file, an empty name and a folder all return S_OK with an empty
    // string.
    EXPECT_EQ(read(PathUtf16(folder.Write("empty.rtf", ""))), u"") << "an empty file";
    EXPECT_EQ(read(PathUtf16(folder.File("missing.rtf"))), u"") << "a missing file";
    EXPECT_EQ(read(u""), u"") << "no name";
    EXPECT_EQ(read(PathUtf16(folder.Path())), u"") << "a folder";
}

TEST_F(KVXToolTipTest, TheFirstShowRevealsTheBoxAndLaysItsTextOutAndRedrawSwitchesIt)
{
    CKVXToolTip& tip = Create(false);
    const CScriptObject script = Script();
    plat::CExtender& box = *tip.RichTextControl();
    EXPECT_FALSE(box.Visible()) << "hidden from creation";
    RECT client;
    GetClientRect(box.hWnd(), &client);
    EXPECT_NE(GetWindowLongW(tip.hWnd(), GWL_STYLE) & WS_BORDER, 0) << "the tip's frame";
    // 200 × 100 minus one pixel of frame on each side leaves a 198 × 98 client area.
    EXPECT_EQ(client, (RECT{0, 0, 198, 98})) << "over the whole tip inside its one-pixel frame";
    ASSERT_EQ(AddText(u"Shown at last"), S_OK);
    EXPECT_EQ(script.Get(u"Redraw").value.boolVal, VARIANT_FALSE) << "off at creation";

    m_site.Show();
    Pump();
    EXPECT_TRUE(box.Visible()) << "shown";
    EXPECT_EQ(script.Get(u"Redraw").value.boolVal, VARIANT_TRUE) << "switched on by Show";
    const auto record = plat::GetPaintRecord(box.hWnd());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->Texts(), std::vector<std::u16string>{u"Shown at last"}) << "laid out and painted";

    ASSERT_EQ(script.Put(u"Redraw", CVariant(false)), S_OK);
    EXPECT_FALSE(box.Visible()) << "off: hidden";
    ASSERT_EQ(script.Put(u"Redraw", CVariant(true)), S_OK);
    EXPECT_TRUE(box.Visible()) << "on: shown";

    // The site window and the tip are both shrunk to 120 × 50, so the box should shrink to 118 ×
    // 48.
    MoveWindow(m_site.Window(), 0, 0, 120, 50, TRUE);
    MoveWindow(tip.hWnd(), 0, 0, 120, 50, TRUE);
    GetClientRect(box.hWnd(), &client);
    EXPECT_EQ(client, (RECT{0, 0, 118, 48})) << "follows a resize";
}

TEST_F(KVXToolTipTest, RedrawIsRunTimeOnly)
{
    // Set before Create, so the tip starts with the ambient user mode off, the design-time state
    // in which Redraw is unavailable.
    m_site.Ambient().userMode = false;
    Create();
    EXPECT_EQ(Script().Get(u"Redraw").hr, VbError(394)) << "get";
    plat::SErrorDetails details;
    // The refusal must also leave error details naming the tip as their source.
    ASSERT_TRUE(plat::TakeErrorDetails(details));
    EXPECT_EQ(details.source, u"KVXToolTip") << "source";
    EXPECT_EQ(Script().Put(u"Redraw", CVariant(true)), VbError(383)) << "let";
}

TEST_F(KVXToolTipTest, PlainEscapeClosesTheTipAndNeverReachesTheBoxWhileOtherKeysDo)
{
    CKVXToolTip& tip = Create();
    tip.RichTextControl()->SetFocus();
    Pump();
    // With Shift held, Escape is not treated as the closing key.
    m_user.KeyDown(VK_SHIFT);
    m_user.PressKey(VK_ESCAPE);
    m_user.KeyUp(VK_SHIFT);
    EXPECT_TRUE(m_events.empty()) << "Shift+Escape does not close";
    EXPECT_NE(std::find(m_boxKeys.begin(), m_boxKeys.end(), u"KeyDown 27"), m_boxKeys.end())
        << "Shift+Escape reaches the box";

    // Cleared so the check below sees only keys from the plain Escape press.
    m_boxKeys.clear();
    m_user.PressKey(VK_ESCAPE);
    EXPECT_EQ(m_events, std::vector<std::u16string>{u"TTClose"}) << "plain Escape closes";
    EXPECT_EQ(std::find(m_boxKeys.begin(), m_boxKeys.end(), u"KeyDown 27"), m_boxKeys.end())
        << "and the box never sees it";

    m_boxKeys.clear();
    m_user.PressKey('A');
    EXPECT_EQ(m_boxKeys.front(), u"KeyDown 65") << "other keys go on to the box";
    // The 'A' press reaches the box as a key event but adds no character to the text.
    EXPECT_EQ(tip.Text(), u"") << "which shows text but takes none";
}

TEST_F(KVXToolTipTest, TheApplicationsDeactivationWhileTheTipHasTheFocusRaisesAppLostFocus)
{
    CKVXToolTip& tip = Create();
    // A second focus target in the bottom strip, used to move the focus out of the tip while
    // staying inside the application.
    HWND other = CreateChild(m_site.Window(), RECT{0, 90, 50, 100});
    tip.RichTextControl()->SetFocus();
    Pump();
    // Focus inside the box starts the watch on the application's activation.
    EXPECT_TRUE(tip.WatchesTheApplication()) << "the focus inside: watching";
    plat::CInputSimulator::ActivateApplication(false);
    Pump();
    EXPECT_EQ(m_events, std::vector<std::u16string>{u"AppLostFocus"}) << "deactivated";
    // Reactivated so the next steps begin with the application active.
    plat::CInputSimulator::ActivateApplication(true);
    Pump();

    m_events.clear();
    SetFocus(other);
    Pump();
    // Moving the focus out ends the watch and removes the hook from the site window.
    EXPECT_FALSE(tip.WatchesTheApplication()) << "the focus moved on: the watch released";
    EXPECT_EQ(MHookMe_Find(m_site.Window()), nullptr) << "the window unhooked";
    EXPECT_TRUE(m_events.empty()) << "a move inside the application is no loss";
    plat::CInputSimulator::ActivateApplication(false);
    Pump();
    // With the focus outside the tip, deactivation raises no event.
    EXPECT_TRUE(m_events.empty()) << "deactivated without the focus in the tip";
    plat::CInputSimulator::ActivateApplication(true);

    tip.RichTextControl()->SetFocus();
    Pump();
    ASSERT_NE(MHookMe_Find(m_site.Window()), nullptr) << "watching again";
    // Closing while the focus is still inside must remove the hook as well.
    m_site.Control()->Close();
    EXPECT_EQ(MHookMe_Find(m_site.Window()), nullptr) << "ended with the focus inside: no hook is left";
}

TEST_F(KVXToolTipTest, AnOwnerMayRemoveTheTipWhileItsTTCloseIsRaised)
{
    CKVXToolTip& tip = Create();
    // Holds the tip's automation object so it can still be called after the site destroys the tip.
    const CScriptObject held = Script();
    // Added alongside the journaling handler from Create; the expectation below counts on both
    // seeing TTClose, this one removing the tip during the event.
    m_site.OnAnyEvent([this](plat::CEventInfo& event) {
        if (event.Name() == u"TTClose")
            m_site.Destroy();
    });
    tip.RichTextControl()->SetFocus();
    Pump();
    m_user.PressKey(VK_ESCAPE);
    Pump();
    EXPECT_EQ(m_events, std::vector<std::u16string>{u"TTClose"}) << "closed once";
    EXPECT_EQ(m_site.Control(), nullptr) << "removed";
    // The held object outlives the tip, and a call on it fails with 91 instead of reaching a box.
    EXPECT_EQ(held.Get(u"Text").hr, VbError(91)) << "a tip held after its end has no box";
}
