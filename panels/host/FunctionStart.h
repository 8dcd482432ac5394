#pragma once
// What the container's function start reads besides the pages: the function
// id out of the frame's function-call document, the settings that depend on
// it, and the function's GUI entry in the device's "SDKConf.xml" (the entry
// that names an extension panel).
#include "platform/com/Variant.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace plat {
class CXmlDocument;
}

namespace hostpanels {

enum class EFunctionId {
    Missing, // the document has no id text: nothing is started
    Read,
    Overflow, // the id does not fit 32 bits: the start fails
};

struct SFunctionId {
    EFunctionId state = EFunctionId::Missing;
    std::int32_t id = 0;
};

// The id is the first value written after "func:functionId", in double
// quotes or apostrophes, read as the number at its start ("12abc" is 12,
// "abc" is 0), rounded halves to even. The document is not parsed: the
// frame's text is cut as it comes.
SFunctionId FunctionIdFromCall(std::u16string_view functionCall);

// A registry setting read as a flag: not 0. A text that is no plain number
// counts by the number at its start ("1x" is set, "x" is not).
bool SettingIsSet(const VARIANT& value);

// Whether "DisablePrintButton4Functions" (function ids separated by ";")
// names the function. Parts are compared as numbers ("04" names 4); a part
// that is no number names none.
bool PrintDisabledForFunction(const VARIANT& setting, std::int32_t functionId);

// A GUI entry's values. Before its children are read they are: the
// current bar style, online, requiring online, no ProgID.
struct SSdkGuiEntry {
    std::u16string progId;
    bool isOnline = true;
    bool requiresOnline = true;
    std::int32_t bottomBarStyle = 0;
};

// The first `GUI` element directly below the document element whose
// `functionID` is the id's decimal text, character for character ("007"
// is not 7). Children are read in order, the later one of a name winning;
// numbers are read by the number at their start; a child without "value"
// and a style that does not fit 32 bits are passed over.
std::optional<SSdkGuiEntry> FindSdkGuiEntry(const plat::CXmlDocument& document, std::int32_t functionId,
                                            std::int32_t currentStyle);

// The same in folder's "SDKConf.xml", read in the encoding its declaration
// names. None when the folder is empty, the file is missing or does not
// load.
std::optional<SSdkGuiEntry> FindSdkGuiEntry(std::u16string_view folder, std::int32_t functionId,
                                            std::int32_t currentStyle);

} // namespace hostpanels
