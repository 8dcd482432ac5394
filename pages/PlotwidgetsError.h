#pragma once
// The errors of the page library's own code: the source they are told
// under, the run-time errors with the run time's standard texts, and the
// entry point that turns what its body throws into the call's failure.
#include "platform/com/AutomationError.h"

#include <cstdint>
#include <utility>

namespace plotwidgets {

inline constexpr char16_t kPlotwidgetsSource[] = u"Plotwidgets";

// Throws run-time error `number` (VbError) with the run time's standard text.
[[noreturn]] void RaiseRuntimeError(std::uint32_t number);

template <typename Body>
HRESULT EntryPoint(Body&& body)
{
    return plat::AutomationEntryPoint(kPlotwidgetsSource, std::forward<Body>(body));
}

} // namespace plotwidgets
