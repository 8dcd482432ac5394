#pragma once
// The host's trace entry points (FDTTraceFile). The host writes no trace
// file of its own: every entry point takes its arguments and does nothing.
// Host classes keep their calls, so that what they report stays visible.
#include "platform/com/Variant.h"

#include <cstdint>
#include <string_view>

inline void FDTTraceFile_TraceText(const void* /*source*/, std::u16string_view /*text*/, std::int32_t /*level*/) {}
// A line given as its parts (texts and numbers): they are joined only where
// a line is written, not on every call of a hot road.
template <class... Parts>
inline void FDTTraceFile_TraceParts(const void* /*source*/, std::int32_t /*level*/, const Parts&... /*parts*/)
{
}
inline void FDTTraceFile_TraceValue(const void* /*source*/, std::u16string_view /*name*/, const VARIANT& /*value*/,
                                    std::int32_t /*level*/)
{
}
inline void FDTTraceFile_TraceState(std::int32_t /*state*/) {}
inline void FDTTraceFile_TraceStateChange(std::int32_t /*oldState*/, std::int32_t /*newState*/) {}
