#pragma once
// CDocumentationRequest: IDtmDocumentation::GetDocumentation of the DTM
// business object, which forwards to it, and the business object's checks
// of which functions may be printed. The frame names the function by an FDT
// function-call document; the answer is a documentation document.
//
// Functions that stand for menus of the description (the standard menus 2,
// 4, 6 to 10, 12, 13 and 15) are documented by clsDocumentation from those
// menus. Every other printable function goes the print road: the open
// panels are asked through the core's GUI dispatcher (IDDPrint), and when
// none answers, the SDK manager asks the extension modules (ISDK2StdCode).
// The audit trail (11) is printed as the logbook, under the logbook
// panel's print id 10008, and wrapped by clsDocumentation.
//
// Towards the frame: outside the FDT states 5, 6, 7, 8 and 10, for a
// function call that does not read, for a function that is not printable
// and for any failure before the print road the answer is the empty text;
// a menu document that fails gives "<FDT/>". On the print road a failing
// panel, SDK manager or error handler reaches the frame as the call's
// failure, without an answer.
//
// The dynamic-parameters trend (14) has no rule of its own: like any id
// without one it is looked up among the extension functions (20000 to
// 23000), so it is not printable.
#include "core/com/ContextInterfaces.h"
#include "host/documents/Documentation.h"
#include "hostkit/HostkitLib.h"
#include "platform/com/ComPtr.h"
#include "platform/xml/XmlElement.h"

#include <cstdint>
#include <string>
#include <string_view>

class IDocumentsBusinessObject;

class CDocumentationRequest {
public:
    static constexpr char16_t kFunctionIdPath[] = u"FDT/FDTFunctionCall/func:functionId";
    static constexpr char16_t kPrintType[] = u"BMP,640,480";
    static constexpr char16_t kCommunicationMenu[] = u"__KVX__CommunicationMenu";
    static constexpr char16_t kSdkConfigurationFile[] = u"SDKConf.xml";
    static constexpr char16_t kMenuFallbackAnswer[] = u"<FDT/>";
    static constexpr std::int16_t kAuditTrailFunction = 11;
    static constexpr std::int16_t kLogbookPrintId = 10008;
    static constexpr std::int32_t kFirstHostFunction = 10000;
    static constexpr std::int32_t kLastHostFunction = 10007;
    static constexpr std::int32_t kFirstSdkFunction = 20000;
    static constexpr std::int32_t kLastSdkFunction = 23000;

    struct SSdkPrintable {
        bool printable = false;
        bool found = false;
    };

    // Never owned: the business object owns this object and is the model
    // provider too.
    CDocumentationRequest(IDocumentsBusinessObject& businessObject, IFdtModelProvider& modelProvider)
        : m_businessObject(businessObject), m_modelProvider(modelProvider)
    {
    }

    // The connection-menu flag ("UseConnectionMenu" of the device's key),
    // which the business object reads when it is made new.
    void putUseConnectionMenu(bool on) { m_useConnectionMenu = on; }
    // Where the documentation template is read from: the host template
    // folder unless set.
    void putTemplateFolder(std::u16string folder) { m_templateFolder = std::move(folder); }

    // The automation entry point: S_OK with the answer, or the print road's
    // failure.
    HRESULT GetDocumentation(BSTR functionCall, BSTR* result);
    // The answer; raises EHostError only for the print road's failures.
    std::u16string Documentation(std::u16string_view functionCall);

    // Never while a modal function is open; the online functions only
    // online (also in the state communication set while not connected,
    // never with no or the wrong device), each when the description names
    // its menu. Failures of the context or the online state reach the
    // caller as EHostError.
    bool IsFunctionPrintable(std::int16_t functionId);
    // An extension function's entry in the description's "SDKConf.xml"
    // (data folder): the last entry of the id decides. Nothing is found for
    // ids outside 20000 to 23000, without the file, or in a file that does
    // not load; no failure leaves.
    SSdkPrintable IsSdkFunctionPrintable(std::int16_t functionId);

private:
    // Raises the type-mismatch error for a function call without a 16-bit id.
    std::int16_t FunctionId(std::u16string_view functionCall);
    // The menus that document the function; the audit trail's id becomes
    // the logbook's print id.
    clsDocumentation::MenuCollection FunctionMenus(IDDContext* context, std::int16_t& functionId);
    void Prepare(clsDocumentation& builder, IDDContext* context);
    std::u16string MenuDocumentation(IDDContext* context, const clsDocumentation::MenuCollection& menus);
    // The GUI dispatcher's print face; null when it cannot be had.
    static plat::CComPtr<IDDPrint> PrintFace(IDDContext* context);
    std::u16string PrintRoad(IDDContext* context, IDDPrint* print, std::int16_t functionId);
    std::u16string LogbookDocumentation(clsDocumentation& builder, IDDContext* context, std::u16string fragment);
    bool IsCommunicationOnline();
    bool HasStandardMenuEntry(std::int32_t functionId);
    static void VisitSdkEntry(const plat::CXmlElement& gui, std::int16_t functionId, SSdkPrintable& entry);

    IDocumentsBusinessObject& m_businessObject;
    IFdtModelProvider& m_modelProvider;
    bool m_useConnectionMenu = false;
    std::u16string m_templateFolder;
};
