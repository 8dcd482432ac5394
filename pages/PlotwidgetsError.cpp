/*
 * Raises the page library's run-time errors as automation errors under the Plotwidgets source.
 */
#include "pages/PlotwidgetsError.h"

#include "platform/ui/host/RuntimeErrors.h"

#include <string>

namespace plotwidgets {

void RaiseRuntimeError(std::uint32_t number)
{
    throw plat::EAutomationError(VbError(number), kPlotwidgetsSource,
                                 std::u16string(plat::CRuntimeErrors::StandardText(number)));
}

} // namespace plotwidgets
