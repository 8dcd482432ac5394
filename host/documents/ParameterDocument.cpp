/*
 * Builds the frame's parameter document. The exported-variables menu is looked up through the
 * context's offline status and processing model and handed to a clsParameters together with the
 * business object, its context, the schema path and the configuration part. The bus categories and
 * languages taken from a freshly created information object are then put into the document text.
 * GetParameters checks the FDT state first and turns any std::exception from the build into the
 * empty text.
 */
#include "host/documents/ParameterDocument.h"

#include "host/documents/DocumentsBusinessObject.h"
#include "host/documents/DtmDeviceType.h"
#include "host/documents/HostThreadValues.h"
#include "host/documents/Parameters.h"
#include "host/documents/StringUtil.h"
#include "host/documents/WrapperRead.h"

#include <exception>

namespace {

// The exported-variables menu of the description; null when it has none.
plat::CComPtr<ICDDMenu> ExportedVariablesMenu(IDDContext* context)
{
    // Only the definition lookup is tolerant: a description without the menu's definition gives
    // null. A failing read of the status or of the processing model raises an error to the caller.
    const plat::CComPtr<IDDStatus> status = WrapperRead(context, &IDDContext::get_Status, i_ddmaTOffline);
    const plat::CBstr name(CParameterDocument::kExportedVariablesMenu);
    const plat::CComPtr<ICDDDefinition> definition =
        TryWrapperRead(status.Get(), &IDDStatus::get_Definition, name.Get()).value_or(nullptr);
    if (!definition)
        return nullptr;
    const plat::CComPtr<IDDProcessingModel> model = WrapperRead(context, &IDDContext::get_ProcessingModel);
    return WrapperRead(model.Get(), &IDDProcessingModel::get_Menu, i_ddmaTOffline, definition.Get());
}

} // namespace

bool CParameterDocument::IsParameterAccessAllowed(i_enumFDTDTMState state)
{
    switch (state) {
    case i_enFDTConfigured:
    case i_enFDTGoingOffline:
    case i_enFDTOnline:
    case i_enFDTGoingOnline:
    case i_enFDTCommunicationSet:
        return true;
    default:
        return false;
    }
}

std::u16string CParameterDocument::GetParameters(std::u16string_view parameterPath)
{
    if (!IsParameterAccessAllowed(m_businessObject.GetFdtDtmState()))
        return {};
    try {
        return BuildDocument(parameterPath);
    } catch (const std::exception&) {
        // The frame learns nothing of the failure but the empty document.
        return {};
    }
}

std::u16string CParameterDocument::BuildDocument(std::u16string_view parameterPath)
{
    const plat::CComPtr<IDDContext> context = m_businessObject.GetContext();
    const plat::CComPtr<ICDDMenu> menu = ExportedVariablesMenu(context.Get());

    // A null menu is passed on as it is; the builder then writes an empty ExportedVariables
    // element when exported variables are enabled.
    clsParameters builder;
    builder.putFDTBusinessObject(&m_businessObject);
    builder.putDDComponents(m_businessObject.GetContext().Get());
    builder.putDDMenu(menu.Get());
    builder.putSchemaPath(HostSchemaPath());
    builder.putBusMasterConfigurationPart(m_businessObject.ComposeBusMasterConfigurationPart());
    std::u16string document = builder.GetParameters(parameterPath);

    // The bus categories are replaced only when the description yields some, so an empty result
    // keeps the builder's own. The languages placeholder is replaced in every case.
    const plat::CComPtr<IDDInformation> information = m_businessObject.CreateContext();
    const std::u16string busCategories = CDtmDeviceType::SupportedBusCategoriesXml(information.Get());
    if (!busCategories.empty())
        CDtmDeviceType::ReplaceBusCategories(document, busCategories);
    return STRING_UTIL_ReplaceAll(document, CDtmDeviceType::kSupportedLanguages,
                                  CDtmDeviceType::SupportedLanguagesXml(information.Get()));
}
