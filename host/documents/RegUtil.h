#pragma once
// Registry values of the host (RegUtil), read from the local machine's store
// (plat::CRegistry::Machine). Keys are named by their full text,
// "\HKEY_LOCAL_MACHINE\SOFTWARE\Kavex\PB"; values come as variants: texts as
// strings, DWORDs as Long, QWORDs as 64-bit numbers, binary values as byte
// arrays. Every read opens the key afresh.
#include "platform/com/Variant.h"

#include <string>
#include <string_view>

// The common key of the DTM settings; a device's own key is this key, "\"
// and the device name (RegUtil_DeviceKey).
inline constexpr char16_t kDtmSettingsKey[] = u"\\HKEY_LOCAL_MACHINE\\SOFTWARE\\Kavex\\PB\\DTMs\\X27";
inline constexpr char16_t kEmulatorKey[] = u"\\HKEY_LOCAL_MACHINE\\SOFTWARE\\Kavex\\PB\\Emulator";

std::u16string RegUtil_DeviceKey(std::u16string_view deviceName);

// True when the key names an existing key of the local machine.
bool RegUtil_KeyExists(std::u16string_view keyText);

// The value; false when the key names no key of the local machine, or the
// key or the value is missing, or the value has no variant form (multi-string).
bool RegUtil_ReadValue(std::u16string_view keyText, std::u16string_view name, plat::CVariant& value);

// The value of the key; `defaultValue` when it cannot be read.
plat::CVariant RegUtil_GetRegValue(std::u16string_view keyText, std::u16string_view name,
                                   const VARIANT& defaultValue);
// The value under the emulator key; Null when it cannot be read.
plat::CVariant RegUtil_GetEmulatorValue(std::u16string_view name);
// The value of the first key, else of the second, else `defaultValue`.
plat::CVariant RegUtil_GetRegValueWithFallback(std::u16string_view firstKeyText, std::u16string_view secondKeyText,
                                               std::u16string_view name, const VARIANT& defaultValue);
// A per-device setting: the device's own key first, then the common DTM key.
plat::CVariant RegUtil_GetDtmSetting(std::u16string_view deviceName, std::u16string_view name,
                                     const VARIANT& defaultValue);
// RegUtil_GetDtmSetting with the device's own key made already
// (RegUtil_DeviceKey), for a run of reads of one device's settings.
plat::CVariant RegUtil_GetDeviceSetting(std::u16string_view deviceKey, std::u16string_view name,
                                        const VARIANT& defaultValue);
