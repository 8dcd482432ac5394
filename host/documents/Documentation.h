#pragma once
// clsDocumentation: builds the documentation document of one print request
// (DTMDocumentationSchema): the host template "Documentation.XML" with its
// header filled from the device information, an fdt:VersionInformation,
// and one DocumentVariables element per menu with one DocumentVariable per
// variable the menu shows (name, descriptor, display text, status flag,
// unit, ranges, status entry); sub-menus nest. The same frame wraps the
// logbook fragment that the logbook panel prints. Made for one request and
// released after it; building reads the description and, for menus of
// online access, the device.
//
// While it documents menus it reports its progress to the frame
// (IDtmEvents::OnProgress under the model provider's system tag): 0 shown,
// one report after each item that is not hidden, 100 not shown. When the
// menus hold no variable or record (only methods or edit displays), there
// is nothing to count: the reports between 0 and 100 are left out.
//
// The document is text: fragments follow each other without line breaks,
// but for the carriage return after each DocumentVariables start tag and
// before its end tag. The device name goes into the header escaped, like
// every other value.
//
// Failures reach the caller as EHostError: a device without its registry
// key under SOFTWARE\Kavex\PB\DTMs\X27 (E_FAIL), an item or variable that
// cannot be read, a date value that does not decode. Tolerated: a missing
// template (the answer is then empty), response-code lookups, sub-menus
// that cannot be had, ranges, and the library file's date.
#include "core/com/ContextInterfaces.h"
#include "hostkit/HostkitLib.h"
#include "host/documents/XmlConverter.h"
#include "platform/com/ComPtr.h"
#include "platform/fdt/DtmEvents.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class clsDocumentation {
public:
    static constexpr char16_t kTemplateFile[] = u"Documentation.XML";
    static constexpr char16_t kProgressTitle[] = u"Preparing|de|Vorbereiten";
    static constexpr char16_t kBodyPlaceholder[] = u"$(FDT)";

    using MenuCollection = std::vector<plat::CComPtr<ICDDMenu>>;

    // Hands the context to the converter too.
    void putComponentModel(IDDContext* context);
    // The progress sink becomes the provider's container as IDtmEvents;
    // none without a container. A container without IDtmEvents raises the
    // type-mismatch error.
    void putModelProvider(IFdtModelProvider* modelProvider);
    // Where the template is read from: the host template folder unless set.
    void putTemplateFolder(std::u16string folder) { m_templateFolder = std::move(folder); }

    std::u16string GetDocumentation(const MenuCollection& menus);
    // The fragment goes into the body as it is, after the version information.
    std::u16string GetLogbookDocumentation(std::u16string_view fragment);

    // Items of a menu that the document counts for progress (variables and
    // records, and those of valid sub-menus); hidden items count nothing.
    // A sum beyond 32 bits raises the overflow error.
    std::int32_t CountMenuItems(ICDDMenu* menu);
    std::int32_t CountMenus(const MenuCollection& menus);

private:
    std::u16string ReadTemplate();
    std::u16string FillTemplateHeader(std::u16string text);
    std::u16string GetVersionInformation();
    std::u16string GetDocumentVariables(ICDDMenu* menu);
    void AppendMenuItem(ICDDMenuItem* item, i_enumDDAccessType access, IDDStatus* status, std::u16string& items);
    void AppendRecord(ICDDDefinition* definition, i_enumDDAccessType access, IDDStatus* status,
                      std::u16string& items);
    // The variable of that definition as the document shows it; null when
    // the store holds none or the variable is not valid.
    plat::CComPtr<ICDDVariable> DocumentedVariable(ICDDDefinition* definition, i_enumDDAccessType access,
                                                   IDDStatus* status);
    // The valid sub-menu of a menu item's definition; null when it is not
    // valid or cannot be had.
    plat::CComPtr<ICDDMenu> ValidSubMenu(ICDDDefinition* definition, i_enumDDAccessType access);
    std::u16string GetDocumentVariable(ICDDVariable* variable, std::u16string_view nameOverride,
                                       std::u16string_view descriptorOverride);
    std::u16string GetDisplayText(ICDDVariable* variable);
    std::u16string StatusFlag(ICDDVariable* variable);
    std::u16string GetStatusInformation(ICDDVariable* variable);
    std::u16string RangesText(ICDDVariable* variable);
    void ReportItemProgress();
    void ReportProgress(std::int16_t percent, bool show);

    plat::CComPtr<IDDContext> m_context;
    plat::CComPtr<IDDProcessingModel> m_model;
    plat::CComPtr<IFdtModelProvider> m_modelProvider;
    plat::CComPtr<IDtmEvents> m_progressSink;
    std::u16string m_templateFolder;
    clsXmlConverter m_converter;
    std::int32_t m_total = 0;
    std::int32_t m_count = 0;
};
