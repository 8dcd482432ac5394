#pragma once
// What both pages ask of their data-set context and of their container.
// A failed call raises its error: the core's own code and text, or run-time
// error 13 for a container that is not the host's GUI container.
#include "core/com/ContextInterfaces.h"
#include "host/jobs/GuiContainer.h"
#include "platform/com/ComPtr.h"

#include <string_view>

namespace plotwidgets {

plat::CComPtr<IDDProcessingModel> ModelOf(IDDContext& context);
plat::CComPtr<IDDStatus> StatusOf(IDDContext& context, i_enumDDAccessType access);

// The definition of `name` in the store of `access`; the store's own error for a name it does not know.
plat::CComPtr<ICDDDefinition> DefinitionNamed(IDDContext& context, i_enumDDAccessType access, std::u16string_view name);

// The page's parent as the host's GUI container.
plat::CComPtr<IGuiContainer> GuiContainerOf(IDispatch* parent);

} // namespace plotwidgets
