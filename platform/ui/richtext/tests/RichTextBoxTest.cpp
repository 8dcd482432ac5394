/*
 * Drives the rich-text box the way a script would, setting and reading its Sel* and TextRTF
 * properties through IDispatch by name. The tests then check the resulting document runs,
 * paragraph formats, selection, painted text and key handling. The fixture creates the box in a
 * top-level site under a virtual clock and a test registry, and keeps both the concrete
 * CRichTextBox and its dispatch interface. The owner test registers a user control in process that
 * holds a box with key preview on, so that key routing through the owner can be observed.
 */
#include "platform/ui/richtext/RichTextBox.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/ClassTable.h"
#include "platform/com/PropertyBag.h"
#include "platform/loop/LoopVirtualClock.h"
#include "platform/ui/InputSimulator.h"
#include "platform/ui/PaintRecord.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/host/TopLevelSite.h"
#include "testsupport/platform/ComTest.h"
#include "testsupport/platform/TestRegistry.h"

#include <gtest/gtest.h>

using plat::CRichTextBox;
using plat::CVariant;

namespace {

// Looks the member up by name, then invokes it as a property put. It returns the first failing
// HRESULT, so a refused value comes back as the box's error code.
HRESULT RichPut(IDispatch* box, const char16_t* name, CVariant value)
{
    DISPID id = DISPID_UNKNOWN;
    auto* member = const_cast<LPOLESTR>(name);
    if (const HRESULT hr = box->GetIDsOfNames(GUID_NULL, &member, 1, 0, &id); FAILED(hr))
        return hr;
    // A property put must name its single argument DISPID_PROPERTYPUT. That is why the
    // named-argument count in the DISPPARAMS below is 1.
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS put{&value, &named, 1, 1};
    return box->Invoke(id, GUID_NULL, 0, DISPATCH_PROPERTYPUT, &put, nullptr, nullptr, nullptr);
}

// Failures are ignored here, so an unknown name or a failed get yields an empty CVariant.
CVariant RichGet(IDispatch* box, const char16_t* name)
{
    DISPID id = DISPID_UNKNOWN;
    auto* member = const_cast<LPOLESTR>(name);
    CVariant result;
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    if (SUCCEEDED(box->GetIDsOfNames(GUID_NULL, &member, 1, 0, &id)))
        box->Invoke(id, GUID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr);
    return result;
}

// What the tooltip's AddText does: the insertion point to the end, then the text in its attributes.
void AddAtEnd(IDispatch* box, const char16_t* text)
{
    ASSERT_EQ(RichPut(box, u"SelStart", CVariant(10000000)), S_OK);
    ASSERT_EQ(RichPut(box, u"SelText", CVariant(text)), S_OK);
}

// Renders each paragraph as "[...]" and each run as "(text bold red)". A tag appears only when the
// run's font is bold or its colour is exactly RGB(255, 0, 0).
std::u16string RunsShown(const CRichTextBox& box)
{
    std::u16string shown;
    for (const auto& paragraph : box.Document().Paragraphs()) {
        shown += u"[";
        for (const auto& run : paragraph.runs)
            shown += u"(" + run.text + (run.format.font.Bold() ? u" bold" : u"")
                     + (run.format.color == RGB(255, 0, 0) ? u" red" : u"") + u")";
        shown += u"]";
    }
    return shown;
}

} // namespace

class CRichTextBoxTest : public CComTest {
protected:
    // The dynamic_cast checks that the site really made a CRichTextBox. m_object is the dispatch
    // interface that the helpers above call.
    void SetUp() override
    {
        CComTest::SetUp();
        CRichTextBox::RegisterKind();
        // 200 × 100 pixels.
        ASSERT_EQ(m_site.Create(CRichTextBox::kKind, 3000, 1500), S_OK);
        m_box = dynamic_cast<CRichTextBox*>(m_site.Control());
        ASSERT_NE(m_box, nullptr);
        m_object = m_site.Object();
    }
    void TearDown() override
    {
        // The dispatch reference is dropped before the site is destroyed, so nothing still holds
        // the control during teardown.
        m_object = nullptr;
        m_site.Destroy();
        CComTest::TearDown();
    }

    CTestRegistry m_registry;
    // The virtual clock installed by m_clockScope replaces real time for the box for the whole
    // test.
    plat::CLoopVirtualClock m_clock{1000};
    plat::CScopedClock m_clockScope{m_clock};
    plat::CTopLevelSite m_site;
    CRichTextBox* m_box = nullptr;
    plat::CComPtr<IDispatch> m_object;
};

TEST_F(CRichTextBoxTest, AttributesSetBeforeEachAddedTextGiveItsRuns)
{
    IDispatch* box = m_object.Get();
    ASSERT_EQ(RichPut(box, u"SelBold", CVariant(true)), S_OK);
    AddAtEnd(box, u"X");
    ASSERT_EQ(RichPut(box, u"SelBold", CVariant(false)), S_OK);
    AddAtEnd(box, u"Y");
    EXPECT_EQ(RunsShown(*m_box), u"[(X bold)(Y)]");

    // 255 is RGB(255, 0, 0), since a COLORREF keeps red in its low byte. The "\r\n" starts a
    // second paragraph, so Z opens it in red.
    ASSERT_EQ(RichPut(box, u"SelColor", CVariant(255)), S_OK);
    AddAtEnd(box, u"\r\nZ");
    // The high bit set marks a system colour index. Index 8 is COLOR_WINDOWTEXT, and the line
    // after checks that it is stored as its RGB.
    ASSERT_EQ(RichPut(box, u"SelColor", CVariant(static_cast<INT>(0x80000008))), S_OK);
    AddAtEnd(box, u"!");
    EXPECT_EQ(RunsShown(*m_box), u"[(X bold)(Y)][(Z red)(!)]") << "a system colour goes in as its RGB";
    EXPECT_EQ(m_box->Document().Paragraphs()[1].runs[1].format.color, GetSysColor(COLOR_WINDOWTEXT));

    // At position 0 there is no character before, so the inserted text takes the format of the
    // character after it, the bold X.
    ASSERT_EQ(RichPut(box, u"SelStart", CVariant(0)), S_OK);
    ASSERT_EQ(RichPut(box, u"SelText", CVariant(u"<")), S_OK);
    EXPECT_EQ(RunsShown(*m_box), u"[(<X bold)(Y)][(Z red)(!)]") << "inserted at the start in the format there";
}

TEST_F(CRichTextBoxTest, TheSelectionStaysInsideTheTextAndReadsItsPart)
{
    m_box->SetText(u"ab\r\ncd");
    IDispatch* box = m_object.Get();
    // Positions are clamped to the text length. "ab\r\ncd" is 6 characters, so the start becomes
    // 6.
    ASSERT_EQ(RichPut(box, u"SelStart", CVariant(10000000)), S_OK);
    EXPECT_EQ(m_box->SelStart(), 6) << "past the end: the end";
    EXPECT_EQ(RichPut(box, u"SelStart", CVariant(-1)), VbError(380)) << "negative";
    EXPECT_EQ(m_box->SelStart(), 6);
    ASSERT_EQ(RichPut(box, u"SelStart", CVariant(1)), S_OK);
    ASSERT_EQ(RichPut(box, u"SelLength", CVariant(99)), S_OK);
    EXPECT_EQ(m_box->SelLength(), 5) << "up to the end";
    EXPECT_EQ(std::u16string_view(RichGet(box, u"SelText").bstrVal), u"b\r\ncd");
    // Position 3 lies between CR and LF. The box moves it back to 2, the end of the first
    // paragraph, because a break counts as one unit.
    ASSERT_EQ(RichPut(box, u"SelStart", CVariant(3)), S_OK);
    EXPECT_EQ(m_box->SelStart(), 2) << "not inside CR LF";
}

TEST_F(CRichTextBoxTest, AnAttributeReadsAsNullOverAMixedSelectionAndAsItsValueOtherwise)
{
    IDispatch* box = m_object.Get();
    m_box->SetText(u"abcd");
    ASSERT_EQ(RichPut(box, u"SelStart", CVariant(1)), S_OK);
    ASSERT_EQ(RichPut(box, u"SelLength", CVariant(2)), S_OK);
    // These apply only to "bc", positions 1 and 2, leaving "a" and "d" plain.
    ASSERT_EQ(RichPut(box, u"SelItalic", CVariant(true)), S_OK);
    ASSERT_EQ(RichPut(box, u"SelFontSize", CVariant(12)), S_OK);

    // With an empty selection the attribute is read from the character before the insertion point,
    // or after it at position 0. A selection spanning both formats reads as VT_NULL.
    const struct {
        int start;
        int length;
        VARTYPE italicType;
        bool italic;
        const char* label;
    } cases[] = {
        {1, 2, VT_BOOL, true, "the changed part"},
        {0, 4, VT_NULL, false, "over changed and plain text"},
        {0, 1, VT_BOOL, false, "the plain part"},
        {2, 0, VT_BOOL, true, "the insertion point after an italic character"},
        {0, 0, VT_BOOL, false, "the insertion point at the start: the character after it"},
    };
    for (const auto& selection : cases) {
        RichPut(box, u"SelStart", CVariant(selection.start));
        RichPut(box, u"SelLength", CVariant(selection.length));
        const CVariant italic = RichGet(box, u"SelItalic");
        EXPECT_EQ(italic.vt, selection.italicType) << selection.label;
        if (italic.vt == VT_BOOL) {
            EXPECT_EQ(italic.boolVal != VARIANT_FALSE, selection.italic) << selection.label;
        }
    }
    RichPut(box, u"SelStart", CVariant(1));
    RichPut(box, u"SelLength", CVariant(2));
    // The font size reads back as a float in fltVal.
    EXPECT_EQ(RichGet(box, u"SelFontSize").fltVal, 12.0f);
    // "bc" is replaced, giving "a" + "XYZ" + "d". runs[1] is the new text, which keeps the italic
    // of "b".
    ASSERT_EQ(RichPut(box, u"SelText", CVariant(u"XYZ")), S_OK);
    EXPECT_TRUE(m_box->Document().Paragraphs()[0].runs[1].format.font.italic)
        << "a replaced selection takes the format of its first character";
    EXPECT_EQ(m_box->Text(), u"aXYZd");
}

TEST_F(CRichTextBoxTest, ParagraphAttributesApplyToTheParagraphsTheSelectionTouches)
{
    IDispatch* box = m_object.Get();
    // The alignment value 2 is stored as kRichAlignCenter, as the check below shows.
    ASSERT_EQ(RichPut(box, u"SelAlignment", CVariant(2)), S_OK);
    // The trailing break makes the next added text start a second paragraph. The formats set
    // before it then apply to that paragraph.
    AddAtEnd(box, u"Title\r\n");
    ASSERT_EQ(RichPut(box, u"SelAlignment", CVariant(0)), S_OK);
    ASSERT_EQ(RichPut(box, u"SelBullet", CVariant(true)), S_OK);
    ASSERT_EQ(RichPut(box, u"SelHangingIndent", CVariant(240)), S_OK);
    AddAtEnd(box, u"item");
    const auto& paragraphs = m_box->Document().Paragraphs();
    ASSERT_EQ(paragraphs.size(), 2u);
    EXPECT_EQ(paragraphs[0].format.alignment, plat::kRichAlignCenter);
    EXPECT_FALSE(paragraphs[0].format.bullet);
    EXPECT_TRUE(paragraphs[1].format.bullet);
    EXPECT_EQ(paragraphs[1].format.hanging, 240);

    RichPut(box, u"SelStart", CVariant(0));
    // "Title\r\n" is 7 characters, so positions 0 to 9 reach into "item" and touch both
    // paragraphs.
    RichPut(box, u"SelLength", CVariant(9));
    EXPECT_EQ(RichGet(box, u"SelAlignment").vt, VT_NULL) << "two paragraphs of different alignment";
    // A paragraph attribute set over a selection goes to every paragraph it touches. The value
    // therefore reads back as 90 rather than null once both paragraphs agree.
    ASSERT_EQ(RichPut(box, u"SelRightIndent", CVariant(90)), S_OK);
    EXPECT_EQ(RichGet(box, u"SelRightIndent").lVal, 90);
    EXPECT_EQ(paragraphs[0].format.rightIndent, 90);
}

TEST_F(CRichTextBoxTest, ValuesOfTheWrongTypeOrOutOfRangeAreRefusedAndChangeNothing)
{
    IDispatch* box = m_object.Get();
    m_box->SetText(u"abc");
    // The copy is compared after all the refused puts, to show that none of them changed anything.
    const plat::CRichTextDocument before = m_box->Document();
    const struct {
        const char16_t* member;
        CVariant value;
        std::uint32_t error;
    } cases[] = {
        {u"SelAlignment", CVariant(3), 380},   {u"SelFontSize", CVariant(u"big"), 13},
        {u"SelFontSize", CVariant(0), 380},    {u"SelFontName", CVariant(u""), 380},
        {u"SelIndent", CVariant(100000), 380}, {u"SelBold", CVariant::Null(), 94},
    };
    for (const auto& bad : cases)
        EXPECT_EQ(RichPut(box, bad.member, bad.value), VbError(bad.error))
            << std::string(bad.member, bad.member + std::char_traits<char16_t>::length(bad.member));
    EXPECT_EQ(m_box->Document(), before);
}

TEST_F(CRichTextBoxTest, TextRtfReadWrittenBackAndReadAgainIsIdentical)
{
    IDispatch* box = m_object.Get();
    const char16_t* rtf = u"{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl ;\\red255\\green0\\blue0;}"
                          u"\\pard\\qc\\b Title\\par\\pard\\li300\\fi-150\\cf1 red\\cf0  plain}";
    // The RTF gives two paragraphs: a centred bold title and an indented one with "red" in colour
    // 1 of the colour table.
    ASSERT_EQ(RichPut(box, u"TextRTF", CVariant(rtf)), S_OK);
    EXPECT_EQ(m_box->Text(), u"Title\r\nred plain");
    const CVariant written = RichGet(box, u"TextRTF");
    ASSERT_EQ(written.vt, VT_BSTR);
    const plat::CRichTextDocument first = m_box->Document();
    // Writing back what was read must give an equal document and, in the check after it, identical
    // RTF text, so the writer's output is stable.
    ASSERT_EQ(RichPut(box, u"TextRTF", written), S_OK);
    EXPECT_EQ(m_box->Document(), first);
    EXPECT_EQ(std::u16string_view(RichGet(box, u"TextRTF").bstrVal), std::u16string_view(written.bstrVal));

    // The text does not begin with the RTF group, so the box takes it as literal characters,
    // backslashes and braces included.
    ASSERT_EQ(RichPut(box, u"TextRTF", CVariant(u"not rtf {\\b}")), S_OK);
    EXPECT_EQ(m_box->Text(), u"not rtf {\\b}") << "plain text stays plain";
}

TEST_F(CRichTextBoxTest, ItPaintsOneTextRunPerLaidOutPieceInItsFontAndColour)
{
    // The site is shown so that UpdateWindow below actually paints and fills the paint record.
    m_site.Show();
    IDispatch* box = m_object.Get();
    RichPut(box, u"SelAlignment", CVariant(2));
    RichPut(box, u"SelBold", CVariant(true));
    AddAtEnd(box, u"Title\r\n");
    RichPut(box, u"SelAlignment", CVariant(0));
    RichPut(box, u"SelBold", CVariant(false));
    RichPut(box, u"SelBullet", CVariant(true));
    AddAtEnd(box, u"one ");
    RichPut(box, u"SelColor", CVariant(255));
    AddAtEnd(box, u"red");
    UpdateWindow(m_box->hWnd());

    const auto record = plat::GetPaintRecord(m_box->hWnd());
    ASSERT_NE(record, nullptr);
    const auto texts = record->OfKind(plat::EDrawOp::Text);
    // Each laid-out piece should produce exactly one text draw, in order, at the piece's top-left
    // and in its font and colour.
    const auto pieces = m_box->Layout().pieces;
    ASSERT_EQ(texts.size(), pieces.size());
    ASSERT_EQ(texts.size(), 4u) << "title, bullet, plain run, red run";
    for (std::size_t index = 0; index < texts.size(); ++index) {
        EXPECT_EQ(texts[index].text, pieces[index].text) << index;
        EXPECT_EQ(texts[index].rect.left, pieces[index].box.left) << index;
        EXPECT_EQ(texts[index].rect.top, pieces[index].box.top) << index;
        EXPECT_EQ(texts[index].Font(), pieces[index].format.font) << index;
        EXPECT_EQ(texts[index].color, pieces[index].format.color) << index;
    }
    EXPECT_TRUE(texts[0].Font().Bold());
    // A left edge past the margin shows that centring moved the title line.
    EXPECT_GT(texts[0].rect.left, plat::CRichTextLayout::kMargin) << "the title is centred";
    EXPECT_EQ(texts[1].text, u"\u2022");
    EXPECT_EQ(texts[3].text, u"red");
    EXPECT_EQ(texts[3].color, RGB(255, 0, 0));
}

namespace {

constexpr const char16_t* kRichOwnerProgId = u"Test.RichOwner";

// A user control holding a rich-text box, previewing its keys as a tooltip does: Escape closes.
class CRichOwner final : public plat::CUserControl<CRichOwner> {
public:
    // The control exposes no members of its own, hence the empty table.
    static const plat::CDispatchTable& DispatchTable()
    {
        static const plat::CDispatchTable table(GUID_NULL, u"RichOwner", {});
        return table;
    }
    plat::CExtender* box = nullptr;
    int closes = 0;

protected:
    // Key preview makes the user control see keys before the focused child box does.
    void OnInitProperties() override { SetKeyPreview(true); }
    void OnWindowCreated() override
    {
        if (SUCCEEDED(Controls().Add(CRichTextBox::kKind, u"rtfInfo", nullptr, &box))) {
            box->Move(0, 0, 3000, 1500);
            box->SetVisible(true);
        }
    }
    // Setting keyCode to 0 consumes the key, so the box never receives a plain Escape. Any shift
    // state lets the key through.
    void OnKeyDown(SHORT& keyCode, SHORT shift) override
    {
        if (keyCode == VK_ESCAPE && shift == 0) {
            keyCode = 0;
            ++closes;
        }
    }
};

} // namespace

TEST_F(CRichTextBoxTest, KeysPassTheOwnersKeyPreviewFirstAndTypedCharactersEditTheText)
{
    plat::SClassEntry entry;
    entry.clsid = plat::MakeGuid("3B7E5A1F-9C2D-4E8F-A1B3-5D7F9B1C3E50");
    entry.progId = kRichOwnerProgId;
    entry.create = &plat::CreateInstanceOf<CRichOwner>;
    // The cookie from in-process registration is revoked at the end, so the class does not stay
    // registered for later tests.
    const DWORD cookie = plat::CClassTable::RegisterInProcess(entry);
    plat::CTopLevelSite ownerSite;
    ASSERT_EQ(ownerSite.Create(kRichOwnerProgId, 3000, 1500), S_OK);
    ownerSite.Show();
    auto* owner = dynamic_cast<CRichOwner*>(ownerSite.Control());
    ASSERT_TRUE(owner && owner->box);
    auto* box = dynamic_cast<CRichTextBox*>(owner->box->Object());
    ASSERT_NE(box, nullptr);
    std::vector<std::u16string> events;
    // Records each event as its name followed by its first parameter as a character, such as
    // "KeyPress h".
    owner->box->OnAnyEvent([&](plat::CExtender&, plat::CEventInfo& event) {
        // The key events only, not the extender's focus events.
        if (event.Dispid() == plat::kGotFocusEvent || event.Dispid() == plat::kLostFocusEvent)
            return;
        events.push_back(event.Name() + u" " + std::u16string(1, static_cast<char16_t>(event.Parameter(0).iVal)));
    });

    // Focus must be on the box's own window for the simulated keys to reach it through the owner's
    // preview.
    SetFocus(box->hWnd());
    plat::CInputSimulator user;
    user.PressKey(VK_ESCAPE);
    EXPECT_EQ(owner->closes, 1) << "plain Escape closes";
    EXPECT_TRUE(std::none_of(events.begin(), events.end(), [](const std::u16string& event) {
        return event == u"KeyDown \x1b";
    })) << "the box never sees it";
    user.TypeText(u"hi");
    EXPECT_EQ(box->Text(), u"hi");
    EXPECT_NE(std::find(events.begin(), events.end(), u"KeyPress h"), events.end());
    // With Shift held, the owner does not consume Escape, and the box raises KeyDown for it.
    user.KeyDown(VK_SHIFT);
    user.PressKey(VK_ESCAPE);
    user.KeyUp(VK_SHIFT);
    EXPECT_EQ(owner->closes, 1) << "Shift+Escape does not close";
    EXPECT_NE(std::find(events.begin(), events.end(), u"KeyDown \x1b"), events.end()) << "it reaches the box";
    user.PressKey(VK_BACK);
    EXPECT_EQ(box->Text(), u"h") << "Backspace";
    // A locked box still receives the key, but the text is unchanged.
    box->SetLocked(true);
    user.TypeText(u"x");
    EXPECT_EQ(box->Text(), u"h") << "Locked";

    ownerSite.Destroy();
    plat::CClassTable::RevokeInProcess(cookie);
}

TEST_F(CRichTextBoxTest, ALoadedBoxTakesItsFontAndWindowBackgroundAsANewOneDoes)
{
    const plat::SRichCharFormat fresh = m_box->DefaultFormat();
    EXPECT_EQ(fresh.font, m_site.Ambient().font) << "the container's font";
    EXPECT_EQ(fresh.color, GetSysColor(COLOR_WINDOWTEXT));
    // 0x80000000 plus an index is a system colour, here the window background.
    EXPECT_EQ(m_box->BackColor(), 0x80000000u + COLOR_WINDOW);

    auto bag = plat::CreateComObject<plat::CPropertyBag>();
    plat::CTopLevelSite loadedSite;
    // Creating the box from an empty property bag runs the load path instead of the new-control
    // path. The checks below expect it to give the same default format and back colour.
    ASSERT_EQ(loadedSite.Create(CRichTextBox::kKind, 3000, 1500, bag.Get()), S_OK);
    auto* loaded = dynamic_cast<CRichTextBox*>(loadedSite.Control());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->DefaultFormat(), fresh);
    EXPECT_EQ(loaded->BackColor(), m_box->BackColor());
    loadedSite.Destroy();
}
