/*
 * Accessors that take the processing model, a status store, a named definition in a store, and the
 * host's GUI container from a page's context or parent. DefinitionNamed and GuiContainerOf throw
 * on failure instead of returning null.
 */
#include "pages/PageContext.h"

#include "host/documents/WrapperRead.h"
#include "pages/PlotwidgetsError.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComErrors.h"

namespace plotwidgets {

plat::CComPtr<IDDProcessingModel> ModelOf(IDDContext& context)
{
    return WrapperRead(&context, &IDDContext::get_ProcessingModel);
}

plat::CComPtr<IDDStatus> StatusOf(IDDContext& context, i_enumDDAccessType access)
{
    return WrapperRead(&context, &IDDContext::get_Status, access);
}

plat::CComPtr<ICDDDefinition> DefinitionNamed(IDDContext& context, i_enumDDAccessType access, std::u16string_view name)
{
    // The status is fetched anew through StatusOf on each lookup, so every call pays one extra COM
    // read.
    const plat::CComPtr<IDDStatus> status = StatusOf(context, access);
    // get_Definition takes a BSTR, so the UTF-16 view is converted first.
    const plat::CBstr text(name);
    plat::CComPtr<ICDDDefinition> definition;
    plat::ThrowIfFailed(status->get_Definition(text.Get(), definition.Out()));
    return definition;
}

plat::CComPtr<IGuiContainer> GuiContainerOf(IDispatch* parent)
{
    plat::CComPtr<IGuiContainer> container;
    // A null parent, a failed query and a query that succeeds but leaves the pointer null all end
    // in run-time error kVbTypeMismatch.
    if (!parent || FAILED(parent->QueryInterface(IGuiContainer::kIid, container.OutVoid())) || !container)
        RaiseRuntimeError(kVbTypeMismatch);
    return container;
}

} // namespace plotwidgets
