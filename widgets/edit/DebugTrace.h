#pragma once
// The optional development trace of the widgets (module DebugTrace). While
// an outside trace viewer runs (a top-level window captioned
// "Fieldwidgets Debug Trace"), each line goes to a new object of its class
// "DebugTrace.Viewer", whose ShowData receives the label "Fieldwidgets: ",
// the level and the text. Without the viewer, or when its object cannot be
// made, the line is dropped; the library runs the same either way.
#include <cstdint>
#include <string_view>

constexpr char16_t kDebugTraceCaption[] = u"Fieldwidgets Debug Trace";
constexpr char16_t kDebugTraceProgId[] = u"DebugTrace.Viewer";

// An error that ShowData raises reaches the caller (plat::EAutomationError).
void DebugTrace_Trace(std::u16string_view text, std::int32_t level);
