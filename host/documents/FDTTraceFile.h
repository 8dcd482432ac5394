#pragma once
// The host's trace entry points (FDTTraceFile). The host writes no trace
// file of its own: every entry point takes its arguments and does nothing.
// Host classes keep their calls, so that what they report stays visible.
#include "platform/com/Variant.h"

#include <cstdint>
#include <string_view>

inline void FDTTraceFile_TraceText(const void* /*source*/, std::u16string_view /*text*/, std::int32_t /*level*/) {}
inline void FDTTraceFile_TraceValue(const void* /*source*/, std::u16string_view /*name*/, const VARIANT& /*value*/,
                                    std::int32_t /*level*/)
{
}
inline void FDTTraceFile_TraceState(std::int32_t /*state*/) {}
inline void FDTTraceFile_TraceStateChange(std::int32_t /*oldState*/, std::int32_t /*newState*/) {}
