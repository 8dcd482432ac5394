/*
 * Turns the full text of a key into a path below the local machine's hive, reads the value there
 * through plat::CRegistry::Machine() and converts it into a variant. The other reads build on
 * RegUtil_ReadValue: RegUtil_GetRegValue adds a default, the fallback read tries a second key
 * before that default, and the DTM settings use the device's own key first and the common DTM key
 * second. No key is kept open between reads.
 */
#include "host/documents/RegUtil.h"

#include "platform/base/CaseFold.h"
#include "platform/com/ByteArrayAccess.h"
#include "platform/registry/Registry.h"

#include <optional>

namespace {

constexpr std::u16string_view kLocalMachine = u"HKEY_LOCAL_MACHINE";

// The path below HKEY_LOCAL_MACHINE that the key text names; none for
// another hive or a text without one.
std::optional<std::u16string_view> LocalMachinePath(std::u16string_view keyText)
{
    // One leading backslash is optional, so "\HKEY_LOCAL_MACHINE\SOFTWARE" and
    // "HKEY_LOCAL_MACHINE\SOFTWARE" name the same key.
    if (!keyText.empty() && keyText.front() == u'\\')
        keyText.remove_prefix(1);
    // The hive's name is compared without regard to case; text shorter than the name, or naming
    // another hive, gives no path.
    if (keyText.size() < kLocalMachine.size() || !plat::EqualNoCase(keyText.substr(0, kLocalMachine.size()), kLocalMachine))
        return std::nullopt;
    keyText.remove_prefix(kLocalMachine.size());
    // The hive's name alone gives an empty path, which is the hive's root.
    if (keyText.empty())
        return keyText;
    // This rejects a longer name that only begins with the hive's name, such as
    // "HKEY_LOCAL_MACHINEX".
    if (keyText.front() != u'\\')
        return std::nullopt;
    keyText.remove_prefix(1);
    // Trailing backslashes are dropped, so "...\PB\\" reads the same key as "...\PB".
    while (!keyText.empty() && keyText.back() == u'\\')
        keyText.remove_suffix(1);
    return keyText;
}

// Returns false for a type with no variant form, and `value` is then left as it was.
bool ToVariant(const plat::CRegistryValue& stored, plat::CVariant& value)
{
    const auto& bytes = stored.Bytes();
    switch (stored.Type()) {
    case plat::ERegistryType::String:
    case plat::ERegistryType::ExpandString:
        value = plat::CVariant(stored.Text());
        return true;
    case plat::ERegistryType::DWord:
        if (const auto number = stored.DWord()) {
            value = plat::CVariant(static_cast<INT>(*number));
            return true;
        }
        return false;
    case plat::ERegistryType::QWord: {
        // The eight bytes are joined least significant first, so the bytes 01 00 00 00 00 00 00 00
        // give 1; any other byte count is refused.
        if (bytes.size() != sizeof(std::uint64_t))
            return false;
        std::uint64_t number = 0;
        for (std::size_t i = 0; i < bytes.size(); ++i)
            number |= std::uint64_t{bytes[i]} << (8 * i);
        value = plat::CVariant(static_cast<LONGLONG>(number));
        return true;
    }
    case plat::ERegistryType::Binary: {
        value = plat::ByteArrayVariant(bytes);
        return true;
    }
    default:
        return false;
    }
}

} // namespace

std::u16string RegUtil_DeviceKey(std::u16string_view deviceName)
{
    return std::u16string(kDtmSettingsKey) + u"\\" + std::u16string(deviceName);
}

bool RegUtil_KeyExists(std::u16string_view keyText)
{
    const auto path = LocalMachinePath(keyText);
    return path && plat::CRegistry::Machine().KeyExists(*path);
}

bool RegUtil_ReadValue(std::u16string_view keyText, std::u16string_view name, plat::CVariant& value)
{
    const auto path = LocalMachinePath(keyText);
    if (!path)
        return false;
    plat::CRegistryValue stored;
    // A missing key or a missing value both end here as false.
    if (plat::CRegistry::Machine().GetValue(*path, name, stored) != plat::ERegistryResult::Ok)
        return false;
    return ToVariant(stored, value);
}

plat::CVariant RegUtil_GetRegValue(std::u16string_view keyText, std::u16string_view name, const VARIANT& defaultValue)
{
    plat::CVariant value;
    return RegUtil_ReadValue(keyText, name, value) ? value : plat::CVariant(defaultValue);
}

plat::CVariant RegUtil_GetEmulatorValue(std::u16string_view name)
{
    return RegUtil_GetRegValue(kEmulatorKey, name, plat::CVariant::Null());
}

plat::CVariant RegUtil_GetRegValueWithFallback(std::u16string_view firstKeyText, std::u16string_view secondKeyText,
                                               std::u16string_view name, const VARIANT& defaultValue)
{
    plat::CVariant value;
    // The second key is read only when the first cannot give a value, and that includes a value of
    // an unconvertible type.
    if (RegUtil_ReadValue(firstKeyText, name, value))
        return value;
    return RegUtil_GetRegValue(secondKeyText, name, defaultValue);
}

plat::CVariant RegUtil_GetDtmSetting(std::u16string_view deviceName, std::u16string_view name,
                                     const VARIANT& defaultValue)
{
    // The device key is built again on each call, which is why RegUtil_GetDeviceSetting takes a
    // key that was built once.
    return RegUtil_GetDeviceSetting(RegUtil_DeviceKey(deviceName), name, defaultValue);
}

plat::CVariant RegUtil_GetDeviceSetting(std::u16string_view deviceKey, std::u16string_view name,
                                        const VARIANT& defaultValue)
{
    return RegUtil_GetRegValueWithFallback(deviceKey, kDtmSettingsKey, name, defaultValue);
}
