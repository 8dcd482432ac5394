// The container's answer to a documentation request: its controls asked in
// the order they were added, those without IDDPrint passed over, the first
// True ending the round with the page's text passed back. And the manual
// found for the language as what the Help button opens.
#include "panels/host/HelpFiles.h"
#include "panels/host/tests/ContainerTestSite.h"

#include "platform/base/CodePage.h"
#include "platform/com/Bstr.h"
#include "platform/joinery/SecondDispatch.h"
#include "platform/ui/host/IntrinsicKinds.h"
#include "testsupport/platform/RecordingShell.h"
#include "testsupport/platform/ScriptClient.h"
#include "testsupport/platform/TempFolder.h"

#include <string>
#include <vector>

namespace {

// A page that answers a documentation request as a test sets it, logging
// each request under its label.
class CPrintablePage final : public plat::CUserControl<CPrintablePage>,
                             public joinery::CSecondDispatch<CPrintablePage, IDDPrint> {
    using CControl = plat::CUserControl<CPrintablePage>;

public:
    // Kind name through which AddPage creates the page. RegisterKind has to run before any Add
    // that uses it.
    static constexpr char16_t kKind[] = u"HostpanelsTest.PrintablePage";

    // The table is a function-local static, built once on first use. Its member list is empty, and
    // IDDPrint is reached through CSecondDispatch.
    static const plat::CDispatchTable& DispatchTable()
    {
        static const plat::CDispatchTable table(plat::MakeGuid("5C0B7E21-8F3A-4D62-9A17-3E4B5C6D7E80"),
                                                u"_PrintablePage", {});
        return table;
    }
    // Makes the page creatable by kind. The fixture calls this before the base SetUp builds the
    // container.
    static void RegisterKind()
    {
        plat::CIntrinsicKinds::Register<CPrintablePage>(plat::MakeGuid("5C0B7E22-8F3A-4D62-9A17-3E4B5C6D7E80"),
                                                        u"Printable page");
    }

    // The IUnknown members inherited from both bases resolve to the control's, so both bases share
    // one reference count and one lookup.
    HRESULT QueryInterface(REFIID iid, void** object) override { return CControl::QueryInterface(iid, object); }
    ULONG AddRef() override { return CControl::AddRef(); }
    ULONG Release() override { return CControl::Release(); }

    // Every request is logged first, so a failing page still shows in the log. A failure returns
    // before printData or result is touched. Otherwise the result is written, and the text is
    // replaced only when the page answers.
    HRESULT GetDocumentation(LONG functionId, BSTR printType, BSTR* printData, VARIANT_BOOL* result) override
    {
        // For example, the entry reads "second 7 EMF in" for the page labelled second, function 7,
        // type EMF and incoming text "in". The log must be set first, which AddPage does.
        log->push_back(label + " " + std::to_string(functionId) + " " +
                       plat::Utf16ToUtf8(plat::BstrView(printType)) + " " +
                       plat::Utf16ToUtf8(plat::BstrView(*printData)));
        if (FAILED(failure))
            return failure;
        if (answer) {
            // The incoming string is freed before it is replaced, and the caller owns the new one.
            SysFreeString(*printData);
            *printData = plat::AllocBstr(text);
        }
        *result = answer ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }

    // Fields are set by AddPage after the container has created the page.
    std::string label;
    bool answer = false;
    std::u16string text;
    // Any failing code is returned before any answer is given.
    HRESULT failure = S_OK;
    std::vector<std::string>* log = nullptr;

protected:
    // Hands out this object for IDDPrint, so the container's query on a page finds the interface.
    // Other ids go to the control base.
    void* FindInterface(REFIID iid) override
    {
        if (iid == IDDPrint::kIid)
            return static_cast<IDDPrint*>(this);
        return CControl::FindInterface(iid);
    }
};

} // namespace

// The page kind is registered before the base SetUp creates the container. m_log gathers the
// requests of every page in the order they are asked.
class GUIContainerPrintTest : public CContainerTestSite {
protected:
    void SetUp() override
    {
        CPrintablePage::RegisterKind();
        CContainerTestSite::SetUp();
    }
    // The page is added by kind under its label and configured afterwards. The reference is
    // returned so a test can set more, such as failure.
    CPrintablePage& AddPage(const std::string& label, bool answer, std::u16string text = {})
    {
        plat::CExtender* added = nullptr;
        EXPECT_EQ(m_container->Controls().Add(CPrintablePage::kKind, plat::Utf8ToUtf16(label), nullptr, &added), S_OK);
        // Gets the page object behind the extender that Add returned.
        auto* page = plat::ControlOf<CPrintablePage>(added);
        page->label = label;
        page->answer = answer;
        page->text = std::move(text);
        // All pages share one log, so the order across pages can be checked.
        page->log = &m_log;
        return *page;
    }
    // The container's answer; `data` is passed in and back by reference.
    std::pair<HRESULT, VARIANT_BOOL> Ask(std::u16string& data)
    {
        plat::CComPtr<IDDPrint> print;
        EXPECT_EQ(m_container->QueryInterface(IDDPrint::kIid, print.OutVoid()), S_OK) << "IDDPrint";
        VARIANT_BOOL result = VARIANT_TRUE;
        BSTR text = plat::AllocBstr(data);
        const HRESULT code = print->GetDocumentation(7, plat::CBstr(u"EMF").Get(), &text, &result);
        // The text is copied out before it is freed, because the container may have swapped in the
        // answering page's BSTR.
        data = plat::BstrView(text);
        SysFreeString(text);
        return {code, result};
    }

    std::vector<std::string> m_log;
};

TEST_F(GUIContainerPrintTest, NoControlWithIDDPrintAnswersFalse)
{
    std::u16string data = u"before";
    // The container's own controls lack IDDPrint, so the round finds nobody and answers S_OK with
    // False.
    EXPECT_EQ(Ask(data), std::make_pair(S_OK, VARIANT_FALSE)) << "its own controls have no IDDPrint";
    EXPECT_EQ(data, u"before") << "the container writes nothing";
}

TEST_F(GUIContainerPrintTest, TheFirstPageThatAnswersTrueEndsTheRound)
{
    AddPage("first", false);
    AddPage("second", true, u"<documentation of second>");
    AddPage("third", true, u"<documentation of third>");
    std::u16string data = u"in";
    EXPECT_EQ(Ask(data), std::make_pair(S_OK, VARIANT_TRUE)) << "answered";
    EXPECT_EQ(data, u"<documentation of second>") << "the answering page's text";
    // The third page, though willing, is never asked once the second has answered.
    EXPECT_EQ(m_log, (std::vector<std::string>{"first 7 EMF in", "second 7 EMF in"})) << "in order, up to the answer";
}

TEST_F(GUIContainerPrintTest, APageThatFailsEndsTheRoundWithItsFailure)
{
    // The first page fails with E_UNEXPECTED, which ends the round before the willing second page.
    AddPage("first", false).failure = E_UNEXPECTED;
    AddPage("second", true, u"never");
    std::u16string data;
    EXPECT_EQ(Ask(data).first, E_UNEXPECTED) << "the page's failure";
    EXPECT_EQ(m_log.size(), 1u) << "no page after it";
}

// A late-bound client calls GetDocumentation by name with the three
// arguments the interface declares, the text by reference, and gets the
// answer as the result.
TEST_F(GUIContainerPrintTest, GetDocumentationAnswersACallByName)
{
    AddPage("page", true, u"<documentation>");
    plat::CComPtr<IDDPrint> print;
    ASSERT_EQ(m_container->QueryInterface(IDDPrint::kIid, print.OutVoid()), S_OK) << "IDDPrint";
    // The static_cast to IDispatch compiles only because IDDPrint derives from IDispatch. That
    // lets the script client call the method by name.
    const CScriptObject face(plat::CComPtr<IDispatch>(static_cast<IDispatch*>(print.Get())));
    BSTR text = plat::AllocBstr(u"in");
    // The text is passed as VT_BYREF | VT_BSTR pointing at text, so the callee can replace the
    // string in place.
    VARIANT reference;
    reference.vt = VT_BYREF | VT_BSTR;
    reference.pbstrVal = &text;
    const SScriptResult answer =
        face.Call(u"GetDocumentation", {plat::CVariant(INT{7}), plat::CVariant(u"EMF"), plat::CVariant(reference)});
    EXPECT_EQ(answer.hr, S_OK) << "three arguments";
    EXPECT_EQ(answer.value.vt, VT_BOOL) << "the answer as the result";
    EXPECT_EQ(answer.value.boolVal, VARIANT_TRUE);
    EXPECT_EQ(plat::BstrView(text), u"<documentation>") << "the text back by reference";
    // Frees whichever BSTR text now holds, the page's string after the call.
    SysFreeString(text);
    EXPECT_EQ(m_log, (std::vector<std::string>{"page 7 EMF in"})) << "the page asked once";
}

TEST_F(GUIContainerPrintTest, TheHelpButtonOpensTheManualFoundForTheLanguage)
{
    // The folder holds only the English manual, so asking for "de" shows the English file being
    // found instead.
    CTempFolder folder("help");
    folder.Write("KVXPBX27HELPMAIN_EN.pdf", "manual");
    CRecordingShell shell;
    // For the scope, shell opens go to the recording shell, so nothing real is launched.
    plat::CScopedShell scope(shell);
    m_container->SetMainHelpFile(hostpanels::FindHelpTopicsFile(PathUtf16(folder.Path()), u"de"));
    m_container->OpenHelpTopicsFile();
    ASSERT_EQ(shell.Opened().size(), 1u) << "opened with the shell";
    EXPECT_EQ(shell.Opened()[0].first, folder.File("KVXPBX27HELPMAIN_EN.pdf").string()) << "the English PDF";
    // A manual that was found opens without any message box.
    EXPECT_TRUE(m_boxes.Boxes().empty()) << "no message";
}
