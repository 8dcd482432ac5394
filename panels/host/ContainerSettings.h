#pragma once
// The settings the panel container reads: registry values of the DTM and of
// its device, and the label of a modal GUI function from the device's
// "SDKConf.xml".
#include "platform/com/Variant.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace plat {
class CXmlDocument;
}

namespace hostpanels {

inline constexpr char16_t kSdkConfigurationFile[] = u"SDKConf.xml";

// folder's "SDKConf.xml" in the encoding its declaration names; false,
// the document empty, when the folder is empty or the file is missing or
// does not load.
bool LoadSdkConfiguration(std::u16string_view folder, plat::CXmlDocument& document);

// A number text as VB's conversion reads it ("007" is 7); none otherwise.
std::optional<double> NumberOf(std::u16string_view text);

// The value under the common DTM key; `defaultValue` when it cannot be read.
plat::CVariant GetDtmRegValue(std::u16string_view name, const VARIANT& defaultValue);

// The device's own value, else the common DTM value, else `defaultValue`.
plat::CVariant GetDeviceRegValue(std::u16string_view deviceName, std::u16string_view name,
                                 const VARIANT& defaultValue);

// The `Label` of the first `GUI` element (anywhere in folder's
// "SDKConf.xml") whose `functionID` reads as the number and whose `Modal` is
// 1. Entries without a readable `functionID`, and children without a
// "value", are passed over so that one bad entry does not hide the others.
// None when the file is missing or does not load, or nothing matches.
std::optional<std::u16string> FileUtil_GetModalGuiLabel(std::u16string_view folder, std::int32_t functionId);

} // namespace hostpanels
