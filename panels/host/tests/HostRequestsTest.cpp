// The bottom bar's requests to the recording DTM (the host functions'
// document and invoke ids, upload and download), the print permission by
// function, the print through the frame with its failure reported through
// the context's error handler, and the manual's lookup in a temporary
// help folder.
#include "panels/host/HelpFiles.h"
#include "panels/host/HostRequests.h"

#include "core/com/ObjectShells.h"
#include "platform/base/CodePage.h"
#include "platform/com/AutomationError.h"
#include "platform/com/Bstr.h"
#include "platform/com/ErrorInfo.h"
#include "testsupport/RecordingDtm.h"
#include "testsupport/RecordingFrame.h"
#include "testsupport/platform/TempFolder.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

DTM_DECLARE_SHELL(IDDError, IDDError_MEMBERS)

namespace {

// Error handler that records each reported message, turned from the BSTR into UTF-8, so a test can
// compare the exact text that was built. It answers every report with i_ddhrStandard and S_OK.
class CReportedErrors final
    : public plat::CDispatchObject<CReportedErrors, plat::CPlainRefCount, dtm::CInterfaceShell<IDDError>> {
public:
    static const plat::CDispatchTable& DispatchTable()
    {
        return joinery::DispatchTableOf<CReportedErrors, IDDError>();
    }
    HRESULT EvaluationError(BSTR errorMessage, i_enumHandlerResult* result) override
    {
        messages.push_back(plat::Utf16ToUtf8(plat::BstrView(errorMessage)));
        *result = i_ddhrStandard;
        return S_OK;
    }

    // Filled in report order. The print test expects exactly one entry after its one failed print.
    std::vector<std::string> messages;
};

// Context whose get_ErrorHandler hands out its single CReportedErrors, so every report made
// through this context lands in errors->messages.
class CErrorContext final
    : public plat::CDispatchObject<CErrorContext, plat::CPlainRefCount, dtm::CInterfaceShell<IDDContext>> {
public:
    static const plat::CDispatchTable& DispatchTable() { return joinery::DispatchTableOf<CErrorContext, IDDContext>(); }
    HRESULT get_ErrorHandler(IDDError** result) override { return errors.CopyTo(result); }

    plat::CComPtr<CReportedErrors> errors = plat::CreateComObject<CReportedErrors>();
};

// An invoke id is four groups of one to eight upper-case hex digits joined by hyphens, such as
// INTERNAL1A-0-FF-3 for host functions and 1A-0-FF-3 for upload and download. Lower-case hex or a
// fifth group fails the match.
const std::regex kInternalInvokeId("^INTERNAL[0-9A-F]{1,8}(-[0-9A-F]{1,8}){3}$");
const std::regex kPlainInvokeId("^[0-9A-F]{1,8}(-[0-9A-F]{1,8}){3}$");

} // namespace

TEST(HostRequests, TheHostFunctionDocumentIsTheTemplateWithTheIdAndAnInternalInvokeId)
{
    EXPECT_EQ(hostpanels::FunctionCallTemplate.size(), 264u) << "the template's length";
    const plat::CComPtr<CRecordingDtm> dtm = plat::CreateComObject<CRecordingDtm>();
    hostpanels::RequestRefresh(dtm.Get());
    ASSERT_EQ(dtm->Recorder().CallNames(), std::vector<std::string>{"InvokeFunctionRequest"}) << "one request";
    // Argument 1 of each recorded call is the function-call document. The expected text keeps the
    // double space before xmlns:appId and the space before the closing bracket, so any change in
    // whitespace fails here.
    EXPECT_EQ(dtm->Recorder().Arguments("InvokeFunctionRequest", 1),
              std::vector<std::string>{
                  "<?xml version=\"1.0\"?><FDT xmlns=\"x-schema:DTMFunctionCallSchema.xml\" "
                  "xmlns:func=\"x-schema:DTMFunctionsSchema.xml\"  xmlns:appId=\"x-schema:FDTApplicationIdSchema.xml\" "
                  "xmlns:ops=\"x-schema:FDTOperationPhaseSchema.xml\" ><FDTFunctionCall "
                  "func:functionId=\"10010\"/></FDT>"})
        << "the Refresh document, character for character";

    hostpanels::RequestReconnect(dtm.Get());
    // Arguments gives the chosen argument of every recorded call in call order. Here index 1 is
    // Reconnect's document, and invokeIds below lines up with it.
    const std::vector<std::string> documents = dtm->Recorder().Arguments("InvokeFunctionRequest", 1);
    ASSERT_EQ(documents.size(), 2u) << "Reconnect asked too";
    EXPECT_NE(documents[1].find("func:functionId=\"10009\""), std::string::npos) << "Reconnect's id";
    const std::vector<std::string> invokeIds = dtm->Recorder().Arguments("InvokeFunctionRequest", 0);
    for (const std::string& id : invokeIds)
        EXPECT_TRUE(std::regex_match(id, kInternalInvokeId)) << id;
    EXPECT_NE(invokeIds[0], invokeIds[1]) << "a new invoke id each time";
}

TEST(HostRequests, AFailingHostFunctionGoesUnnoticedAndNoDtmAsksNothing)
{
    const plat::CComPtr<CRecordingDtm> dtm = plat::CreateComObject<CRecordingDtm>();
    // Fail makes the recorded method return a failure. RequestReconnect swallows it, unlike
    // RequestUpload further down, which raises it.
    dtm->Fail("InvokeFunctionRequest");
    EXPECT_NO_THROW(hostpanels::RequestReconnect(dtm.Get())) << "failure ignored";
    EXPECT_EQ(dtm->Recorder().Count("InvokeFunctionRequest"), 1u) << "asked";
    // A null DTM is accepted by both kinds of request and asks nothing.
    EXPECT_NO_THROW(hostpanels::RequestRefresh(nullptr)) << "no DTM";
    EXPECT_NO_THROW(hostpanels::RequestUpload(nullptr)) << "no DTM";
}

TEST(HostRequests, UploadAndDownloadAskForTheWholeDataSetUnderAPlainInvokeId)
{
    const plat::CComPtr<CRecordingDtm> dtm = plat::CreateComObject<CRecordingDtm>();
    hostpanels::RequestDownload(dtm.Get());
    hostpanels::RequestUpload(dtm.Get());
    EXPECT_EQ(dtm->Recorder().CallNames(), (std::vector<std::string>{"DownloadRequest", "UploadRequest"}))
        << "both requests";
    // Both requests send the parameter path FDT as argument 1. Argument 0 is a plain invoke id,
    // without the INTERNAL prefix the host functions use.
    for (const char* request : {"DownloadRequest", "UploadRequest"}) {
        EXPECT_EQ(dtm->Recorder().Arguments(request, 1), std::vector<std::string>{"FDT"}) << "the parameter path";
        const std::string id = dtm->Recorder().Arguments(request, 0).at(0);
        EXPECT_TRUE(std::regex_match(id, kPlainInvokeId)) << id;
    }

    dtm->Fail("UploadRequest");
    EXPECT_THROW(hostpanels::RequestUpload(dtm.Get()), plat::EAutomationError) << "the request's failure is raised";

    // ClearCalls drops the earlier calls, so the empty check below sees only this download.
    // Without IDtmOnlineParameter the request is skipped rather than raised.
    dtm->Withhold(IDtmOnlineParameter::kIid);
    dtm->Recorder().ClearCalls();
    EXPECT_NO_THROW(hostpanels::RequestDownload(dtm.Get())) << "a DTM without IDtmOnlineParameter";
    EXPECT_TRUE(dtm->Recorder().Calls().empty()) << "is not asked";
}

TEST(HostRequests, PrintIsAllowedForTheStandardMenusAndHostFunctionsUnlessDisabled)
{
    // The cases probe both sides of the allowed ids. 15 passes while 14 and 16 fail, and 10007
    // passes while 10008 fails. 10009 and 10010, the Reconnect and Refresh ids above, are not
    // printable.
    for (std::int32_t id : {2, 7, 13, 15, 10001, 10004, 10007})
        EXPECT_TRUE(hostpanels::IsPrintAllowed(id, false)) << id;
    for (std::int32_t id : {-1, 0, 1, 14, 16, 10000, 10008, 10009, 10010})
        EXPECT_FALSE(hostpanels::IsPrintAllowed(id, false)) << id;
    // With DisablePrintButton set, ids that are otherwise allowed are refused.
    for (std::int32_t id : {2, 15, 10007})
        EXPECT_FALSE(hostpanels::IsPrintAllowed(id, true)) << "DisablePrintButton, " << id;
}

TEST(HostRequests, APrintTheFrameRefusesIsReportedThroughTheErrorHandler)
{
    const plat::CComPtr<CRecordingFrame> frame = plat::CreateComObject<CRecordingFrame>();
    const plat::CComPtr<CErrorContext> context = plat::CreateComObject<CErrorContext>();
    const std::u16string call = hostpanels::HostFunctionCall(2);

    hostpanels::PrintThroughFrame(frame.Get(), u"DTM_1", call, context.Get());
    ASSERT_EQ(frame->Recorder().Count("OnPrint"), 1u) << "the frame asked";
    EXPECT_EQ(frame->Recorder().Arguments("OnPrint", 0), std::vector<std::string>{"DTM_1"}) << "system tag";
    EXPECT_EQ(frame->Recorder().Arguments("OnPrint", 1), std::vector<std::string>{plat::Utf16ToUtf8(call)})
        << "function call";
    EXPECT_TRUE(context->errors->messages.empty()) << "nothing reported";

    // From here the frame fails OnPrint and raises E_FAIL with a description. PrintThroughFrame
    // catches it and reports the prefix Error On Printing: followed by that description through
    // the context's handler.
    frame->Fail("OnPrint");
    frame->Recorder().OnCall("OnPrint", [](const SRecordedCall&) {
        plat::RaiseError(E_FAIL, u"Frame", u"No printer installed");
    });
    hostpanels::PrintThroughFrame(frame.Get(), u"DTM_1", call, context.Get());
    EXPECT_EQ(context->errors->messages, std::vector<std::string>{"Error On Printing: No printer installed"})
        << "the error handler's text";

    // A null frame is skipped, so the count stays at the two earlier calls. With a null context
    // the failing frame's error cannot be reported and escapes as EAutomationError.
    hostpanels::PrintThroughFrame(nullptr, u"DTM_1", call, context.Get());
    EXPECT_EQ(frame->Recorder().Count("OnPrint"), 2u) << "no frame: nothing asked";
    EXPECT_THROW(hostpanels::PrintThroughFrame(frame.Get(), u"DTM_1", call, nullptr), plat::EAutomationError)
        << "a report that cannot be made goes back to the caller";
}

TEST(HelpFiles, TheManualIsTheLanguagesThenTheEnglishThenThePlainFileInTheOrderOfTheExtensions)
{
    // Each case looks up the base name KVXPBX27HELPMAIN in this order: the language's file first,
    // then the _EN file, then the plain name. For a single name .html comes before .htm. For en,
    // the _EN.pdf is passed over in favour of the plain .chm. Another base name or an empty folder
    // gives an empty path.
    const struct {
        const char* name;
        std::vector<std::string> files;
        const char16_t* language;
        const char* found;
    } cases[] = {
        {"de with only the English PDF", {"KVXPBX27HELPMAIN_EN.pdf"}, u"de", "KVXPBX27HELPMAIN_EN.pdf"},
        {".html before .htm", {"KVXPBX27HELPMAIN_de.htm", "KVXPBX27HELPMAIN_de.html"}, u"de",
         "KVXPBX27HELPMAIN_de.html"},
        {"the language before English", {"KVXPBX27HELPMAIN_EN.html", "KVXPBX27HELPMAIN_de.chm"}, u"de",
         "KVXPBX27HELPMAIN_de.chm"},
        {"en with only the plain compiled help", {"KVXPBX27HELPMAIN.chm", "KVXPBX27HELPMAIN_EN.pdf"}, u"en",
         "KVXPBX27HELPMAIN.chm"},
        {"English before the plain file", {"KVXPBX27HELPMAIN.html", "KVXPBX27HELPMAIN_EN.chm"}, u"fr",
         "KVXPBX27HELPMAIN_EN.chm"},
        {"another base name", {"KVXPBX27HELP_de.html"}, u"de", nullptr},
        {"none", {}, u"de", nullptr},
    };
    for (const auto& test : cases) {
        // A new CTempFolder per case keeps one case's files out of the next.
        CTempFolder folder("help");
        for (const std::string& file : test.files)
            folder.Write(file, "manual");
        const std::u16string found = hostpanels::FindHelpTopicsFile(PathUtf16(folder.Path()), test.language);
        EXPECT_EQ(found, test.found ? PathUtf16(folder.File(test.found)) : u"") << test.name;
    }
}

TEST(HelpFiles, AMissingFileLeavesThePathEmpty)
{
    CTempFolder folder("help");
    std::u16string path = u"left over";
    // FindHelpFile takes the base path without an extension and adds each extension it tries. On a
    // miss it clears the output instead of leaving the old value.
    EXPECT_FALSE(hostpanels::FindHelpFile(PathUtf16(folder.File("KVXPBX27HELPMAIN")), path)) << "none";
    EXPECT_EQ(path, u"") << "path cleared";
    folder.Write("KVXPBX27HELPMAIN.pdf", "manual");
    EXPECT_TRUE(hostpanels::FindHelpFile(PathUtf16(folder.File("KVXPBX27HELPMAIN")), path)) << "found";
    EXPECT_EQ(path, PathUtf16(folder.File("KVXPBX27HELPMAIN.pdf"))) << "base and extension";
    // 21 is the length of Hostlink/KVXPBX27HELP, so only the end of the folder path is compared.
    EXPECT_EQ(hostpanels::HelpFolder().substr(hostpanels::HelpFolder().size() - 21), u"Hostlink/KVXPBX27HELP")
        << "in the host's template folder";
}
