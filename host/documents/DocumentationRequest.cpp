/*
 * Answers the frame's documentation request by reading the function id from the function-call XML
 * and checking that the function may be printed. Printability depends on the FDT state, an open
 * modal panel, the online state and the description. The document then comes either from the
 * description's menus through clsDocumentation, or from the print road of GUI panels and then the
 * SDK manager. GetDocumentation wraps Documentation for automation, and Documentation drives
 * FunctionId, FunctionMenus and then either MenuDocumentation or PrintFace and PrintRoad.
 * FunctionMenus may rewrite the function id, so PrintRoad must receive the id after that call.
 */
#include "host/documents/DocumentationRequest.h"

#include "host/documents/Documentation.h"
#include "host/documents/DocumentsBusinessObject.h"
#include "host/documents/FDT12Utils.h"
#include "host/documents/FDTTraceFile.h"
#include "host/documents/HostModule.h"
#include "host/documents/HostThreadValues.h"
#include "host/documents/MenuByName.h"
#include "host/documents/ParameterDocument.h"
#include "host/documents/WrapperRead.h"
#include "host/documents/Xml.h"
#include "platform/base/RuntimeText.h"
#include "platform/com/ComErrors.h"
#include "platform/com/ComLocale.h"
#include "platform/com/VbConvert.h"

#include <exception>
#include <optional>
#include <utility>

namespace {

// Values of the DTM online state that IsFunctionPrintable uses to override the core's own online
// flag.
constexpr std::int32_t kOnlineStateNotConnected = 1;
constexpr std::int32_t kOnlineStateNoDevice = 2;
constexpr std::int32_t kOnlineStateWrongDevice = 3;

// Every trace goes to the FDT trace file with the request object as its source and a fixed last
// argument of 0.
void Trace(const void* source, std::u16string_view text)
{
    FDTTraceFile_TraceText(source, text, 0);
}

// Host errors give their own UTF-16 description; any other exception's what() is widened byte by
// byte, so only ASCII text comes through unchanged.
std::u16string Description(const std::exception& error)
{
    if (const auto* hostError = dynamic_cast<const EHostError*>(&error))
        return hostError->Description();
    const std::string text = error.what();
    return std::u16string(text.begin(), text.end());
}

// The text as a number of that variant type, read as the run time reads
// numbers from text; none when it is no such number.
template <VARTYPE Type>
std::optional<plat::CVariant> Number(std::u16string_view text)
{
    plat::CVariant source(text);
    plat::CVariant number;
    // LOCALE_INVARIANT keeps the reading independent of the user's locale; e.g. "12" to VT_I2
    // gives 12, while "70000" overflows VT_I2 and yields none.
    if (FAILED(VariantChangeTypeEx(&number, &source, LOCALE_INVARIANT, 0, Type)))
        return std::nullopt;
    return number;
}

// Calls a member whose text argument goes in and comes back changed.
template <typename Call>
std::u16string CallWithText(std::u16string text, Call&& call)
{
    // The text goes over as an owned BSTR in the slot, and the callee may free and replace it. The
    // slot is adopted back before Check, so the string is released even when the call failed.
    BSTR slot = plat::CBstr(text).Detach();
    const HRESULT result = call(&slot);
    const plat::CBstr answer = plat::CBstr::Adopt(slot);
    wrapper_read::Check(result);
    return answer.Text();
}

void ReportEvaluationError(IDDContext* context, std::u16string_view text)
{
    // The error handler is read from the context and passed the text; its answer in handled is
    // ignored, and a failing HRESULT from the call throws through Check.
    const plat::CComPtr<IDDError> handler = WrapperRead(context, &IDDContext::get_ErrorHandler);
    const plat::CBstr message(text);
    i_enumHandlerResult handled {};
    wrapper_read::Check(handler->EvaluationError(message.Get(), &handled));
}

// The standard menus documented from the online menu tree; online compare is printable but not
// listed here, so it gets no menus and goes the print road.
bool IsOnlineMenuFunction(std::int16_t functionId)
{
    switch (functionId) {
    case i_kvxsMOnlineParameterize:
    case i_kvxsMObserve:
    case i_kvxsMManagement:
    case i_kvxsMForce:
    case i_kvxsMDiagnosis:
    case i_kvxsMConfiguration:
    case i_kvxsMAssetManagement:
    case i_kvxsMAdjustSetValue:
        return true;
    default:
        return false;
    }
}

void AddMenu(IDDContext* context, i_enumDDAccessType access, std::u16string_view name,
             clsDocumentation::MenuCollection& menus)
{
    // A name that finds no object, or an object that is not a menu, adds nothing, so the
    // collection may stay empty and send the request down the print road.
    const plat::CComPtr<ICDDObject> object = GetMenuByName(context, access, name);
    if (const plat::CComPtr<ICDDMenu> menu = object ? object.As<ICDDMenu>() : nullptr)
        menus.push_back(menu);
}

} // namespace

HRESULT CDocumentationRequest::GetDocumentation(BSTR functionCall, BSTR* result)
{
    // The out value is cleared before any work so that a failure leaves null rather than stale
    // content.
    if (!result)
        return E_POINTER;
    *result = nullptr;
    return HostEntryPoint([&] {
        *result = plat::CBstr(Documentation(plat::BstrView(functionCall))).Detach();
        return S_OK;
    });
}

std::u16string CDocumentationRequest::Documentation(std::u16string_view functionCall)
{
    Trace(this, u"IDtmDocumentation_GetDocumentation");
    // Outside the states that allow parameter access nothing else is read and the answer is empty.
    if (!CParameterDocument::IsParameterAccessAllowed(m_businessObject.GetFdtDtmState())) {
        Trace(this, u"IDtmDocumentation_GetDocumentation(1)");
        return {};
    }
    std::u16string answer;
    plat::CComPtr<IDDContext> context;
    plat::CComPtr<IDDPrint> print;
    clsDocumentation::MenuCollection menus;
    // Declared outside the try because FunctionMenus may change it to the logbook print id, which
    // PrintRoad needs after the try.
    std::int16_t functionId = 0;
    // Any failure from reading the id through choosing between menus and the print face yields the
    // empty answer. PrintRoad runs outside this try, so its failures propagate to the caller.
    try {
        functionId = FunctionId(functionCall);
        if (!IsFunctionPrintable(functionId)) {
            Trace(this, u"Function " + plat::DecimalText(functionId) + u" is not printable");
            Trace(this, u"IDtmDocumentation_GetDocumentation(2)");
            return {};
        }
        context = m_businessObject.GetContext();
        menus = FunctionMenus(context.Get(), functionId);
        if (!menus.empty())
            answer = MenuDocumentation(context.Get(), menus);
        else
            print = PrintFace(context.Get());
    } catch (const std::exception&) {
        // The frame learns nothing of the failure but the empty answer.
        Trace(this, u"");
        Trace(this, u"IDtmDocumentation_GetDocumentation");
        return {};
    }
    // With no menus, print may still be null; PrintRoad then skips the panels and goes straight to
    // the SDK manager.
    if (menus.empty())
        answer = PrintRoad(context.Get(), print.Get(), functionId);
    Trace(this, answer);
    Trace(this, u"IDtmDocumentation_GetDocumentation");
    return answer;
}

std::int16_t CDocumentationRequest::FunctionId(std::u16string_view functionCall)
{
    clsXml xml;
    xml.putSchemaPath(HostSchemaPath());
    xml.putXmlStream(functionCall);
    // A non-numeric id, or one outside -32768 to 32767 such as "40000", fails the conversion and
    // raises the type-mismatch error below.
    const std::optional<plat::CVariant> id = Number<VT_I2>(xml.GetInformation(kFunctionIdPath, {}, u""));
    if (!id)
        throw EHostError(VbError(kVbTypeMismatch), CHostModule::kName, u"The function id is no 16-bit number.");
    return id->iVal;
}

clsDocumentation::MenuCollection CDocumentationRequest::FunctionMenus(IDDContext* context, std::int16_t& functionId)
{
    clsDocumentation::MenuCollection menus;
    // Reads the standard menu name for the current id only on the branches that call it, so other
    // ids never touch the information object.
    const auto standardMenu = [&] {
        const plat::CComPtr<IDDInformation> information = WrapperRead(context, &IDDContext::get_Information);
        return StandardMenuName(information.Get(), static_cast<i_enumStandardMenu>(functionId));
    };
    if (IsOnlineMenuFunction(functionId)) {
        AddMenu(context, i_ddmaTOnline, standardMenu(), menus);
    } else if (functionId == i_kvxsMOfflineParameterize) {
        // When enabled, the communication menu is pushed before the standard menu, so it comes
        // first in the collection.
        if (m_useConnectionMenu)
            AddMenu(context, i_ddmaTOffline, kCommunicationMenu, menus);
        AddMenu(context, i_ddmaTOffline, standardMenu(), menus);
    } else if (functionId == i_kvxsMConfigurationOffline) {
        AddMenu(context, i_ddmaTOffline, standardMenu(), menus);
    } else if (functionId == kAuditTrailFunction) {
        // The audit trail gets no menus; the id is rewritten through the reference to 10008, so
        // PrintRoad asks the panels for the logbook and then wraps it.
        functionId = kLogbookPrintId;
    }
    return menus;
}

void CDocumentationRequest::Prepare(clsDocumentation& builder, IDDContext* context)
{
    builder.putComponentModel(context);
    builder.putModelProvider(&m_modelProvider);
    // The folder is set only when one was configured.
    if (!m_templateFolder.empty())
        builder.putTemplateFolder(m_templateFolder);
}

std::u16string CDocumentationRequest::MenuDocumentation(IDDContext* context,
                                                        const clsDocumentation::MenuCollection& menus)
{
    clsDocumentation builder;
    Prepare(builder, context);
    try {
        return builder.GetDocumentation(menus);
    } catch (const std::exception& error) {
        Trace(this, u"Error On Printing: " + Description(error));
        return kMenuFallbackAnswer;
    }
}

plat::CComPtr<IDDPrint> CDocumentationRequest::PrintFace(IDDContext* context)
{
    const auto gui = TryWrapperRead(context, &IDDContext::get_DDDTMGUI);
    // A GUI dispatcher that cannot be read, or reads as null, gives no print face.
    if (!gui || !*gui)
        return nullptr;
    return gui->As<IDDPrint>();
}

std::u16string CDocumentationRequest::PrintRoad(IDDContext* context, IDDPrint* print, std::int16_t functionId)
{
    // The fallback "<FDT/>" is both the text passed to the panels and the answer when no source
    // replaces it; each call's returned text becomes the new answer.
    std::u16string answer = kMenuFallbackAnswer;
    if (print) {
        VARIANT_BOOL printed = VARIANT_FALSE;
        const plat::CBstr printType(kPrintType);
        // The panels get the id and the fixed print type "BMP,640,480"; printed tells whether one
        // of them produced the document.
        answer = CallWithText(std::move(answer), [&](BSTR* data) {
            return print->GetDocumentation(functionId, printType.Get(), data, &printed);
        });
        // Only a printed result ends the road here; otherwise the text the panels returned is
        // handed on to the SDK manager as its input.
        if (printed != VARIANT_FALSE) {
            clsDocumentation builder;
            Prepare(builder, context);
            // Only the logbook's panel fragment is wrapped by the builder; other panel answers are
            // returned unchanged.
            if (functionId == kLogbookPrintId)
                answer = LogbookDocumentation(builder, context, std::move(answer));
            return answer;
        }
    }
    const plat::CComPtr<ISDK2StdCode> manager =
        TryWrapperRead(context, &IDDContext::get_SDKManager).value_or(nullptr);
    // A missing or unreadable SDK manager ends the road with whatever text the panels left.
    if (!manager)
        return answer;
    VARIANT_BOOL supplied = VARIANT_FALSE;
    answer = CallWithText(std::move(answer),
                          [&](BSTR* data) { return manager->GetDocumentation(functionId, data, &supplied); });
    // When no extension supplied the document, the error handler is told and the trace records the
    // id, e.g. "Function for Print not found 20005", but the answer is still returned.
    if (supplied == VARIANT_FALSE) {
        const std::u16string text = u"Function for Print not found " + plat::DecimalText(functionId);
        ReportEvaluationError(context, text);
        Trace(this, text);
    }
    return answer;
}

std::u16string CDocumentationRequest::LogbookDocumentation(clsDocumentation& builder, IDDContext* context,
                                                           std::u16string fragment)
{
    try {
        return builder.GetLogbookDocumentation(fragment);
    } catch (const std::exception& error) {
        const std::u16string text = u"Error On Printing: " + Description(error);
        Trace(this, text);
        ReportEvaluationError(context, text);
        return fragment;
    }
}

bool CDocumentationRequest::IsFunctionPrintable(std::int16_t functionId)
{
    // An open modal panel blocks every function before the online state is read.
    if (m_businessObject.GetActiveModalFunctionId() != 0)
        return false;
    bool online = IsCommunicationOnline();
    const std::int32_t onlineState = m_businessObject.GetDtmOnlineState(i_ddmaTOnline);
    // The DTM online state overrides the core's flag: communication set with state 1 counts as
    // online, and states 2 and 3 as offline. E.g. core offline, FDT state communication set and
    // online state 1 gives online.
    if (m_businessObject.GetFdtDtmState() == i_enFDTCommunicationSet && onlineState == kOnlineStateNotConnected)
        online = true;
    else if (onlineState == kOnlineStateNoDevice || onlineState == kOnlineStateWrongDevice)
        online = false;

    switch (functionId) {
    case i_kvxsMOnlineParameterize:
    case i_kvxsMOnlineCompare:
    case i_kvxsMObserve:
    case i_kvxsMManagement:
    case i_kvxsMForce:
    case i_kvxsMDiagnosis:
    case i_kvxsMAuditTrail:
    case i_kvxsMAssetManagement:
    case i_kvxsMAdjustSetValue:
        // Online is tested first, so no menu lookup happens while offline.
        return online && HasStandardMenuEntry(functionId);
    case i_kvxsMOfflineParameterize:
    case i_kvxsMConfiguration:
    case i_kvxsMConfigurationOffline:
        return HasStandardMenuEntry(functionId);
    case i_kvxsMOfflineCompare:
        return false;
    default:
        // Host ids 10000 to 10007 are refused; any other id needs an SDK entry that is both found
        // and marked printable.
        if (functionId >= kFirstHostFunction && functionId <= kLastHostFunction)
            return false;
        const SSdkPrintable entry = IsSdkFunctionPrintable(functionId);
        return entry.found && entry.printable;
    }
}

bool CDocumentationRequest::IsCommunicationOnline()
{
    plat::CComPtr<IDDContext> context;
    try {
        context = m_businessObject.GetContext();
    } catch (const EHostError&) {
        // Without a core context nothing is online.
        return false;
    }
    const plat::CComPtr<IDDCommunication> communication = WrapperRead(context.Get(), &IDDContext::get_Communication);
    VARIANT_BOOL online = VARIANT_FALSE;
    wrapper_read::Check(communication ? communication->IsOnline(&online) : E_POINTER);
    return online != VARIANT_FALSE;
}

bool CDocumentationRequest::HasStandardMenuEntry(std::int32_t functionId)
{
    const plat::CComPtr<IDDContext> context = m_businessObject.GetContext();
    const plat::CComPtr<IDDInformation> information = WrapperRead(context.Get(), &IDDContext::get_Information);
    // The description names the menu when its standard-menu entry for that id is non-empty text.
    return !WrapperRead(information.Get(), &IDDInformation::get_StandardMenuEntry,
                        static_cast<i_enumStandardMenu>(functionId))
                .View()
                .empty();
}

CDocumentationRequest::SSdkPrintable CDocumentationRequest::IsSdkFunctionPrintable(std::int16_t functionId)
{
    SSdkPrintable entry;
    // Ids outside the extension range are not found, and no file is read for them.
    if (functionId < kFirstSdkFunction || functionId > kLastSdkFunction)
        return entry;
    try {
        const plat::CComPtr<IDDContext> context = m_businessObject.GetContext();
        const plat::CComPtr<IDDInformation> information = WrapperRead(context.Get(), &IDDContext::get_Information);
        std::u16string folder = WrapperRead(information.Get(), &IDDInformation::get_DataPath).Text();
        plat::CXmlDocument document;
        // A description without a data folder, or a configuration file that fails to load, gives
        // not found.
        if (folder.empty() || !FDT12Utils_LoadXmlFile(kSdkConfigurationFile, folder, document))
            return entry;
        const plat::CXmlNodeList guis = document.SelectNodes(u"*/GUI");
        // Each GUI child of the root is visited; VisitSdkEntry resets printable on each match,
        // which is how a later entry overrides an earlier one.
        for (const plat::CXmlNode& gui : guis)
            VisitSdkEntry(gui.AsElement(), functionId, entry);
    } catch (const std::exception&) {
        // A step that fails leaves what the earlier steps found.
    }
    return entry;
}

void CDocumentationRequest::VisitSdkEntry(const plat::CXmlElement& gui, std::int16_t functionId, SSdkPrintable& entry)
{
    // A null element, or one without functionID, is skipped. The id is read as a 32-bit number, so
    // "20005" matches 20005, while "abc" is skipped.
    const std::optional<std::u16string> idText = gui ? gui.GetAttribute(u"functionID") : std::nullopt;
    const std::optional<plat::CVariant> id = idText ? Number<VT_I4>(*idText) : std::nullopt;
    if (!id || id->lVal != functionId)
        return;
    entry.found = true;
    // A matching entry without an IsPrintable child counts as found but not printable.
    entry.printable = false;
    const plat::CXmlElement printable = gui.SelectSingleNode(u"IsPrintable").AsElement();
    if (printable)
        entry.printable = plat::VbVal(printable.GetAttribute(u"value").value_or(std::u16string())) != 0.0;
}
