/*
 * Builds the about page's version texts and folder paths from a core context. Static helpers do
 * the text work: DescriptionVersion turns separators into "-" and drops the prefix,
 * ComposeFullVersion splits, pads and joins the parts, OwnFolder finds this library through the
 * address of a local constant, and CutServerName trims the server name. Init must run first,
 * because ReadDTMInformation and PatchLevel read through the kept context and information.
 * PatchLevel tolerates a missing patch variable, while every other read raises.
 */
#include "panels/pages/DTMInformation.h"

#include "core/com/InformationInterfaces.h"
#include "core/com/ProcessingModelInterfaces.h"
#include "host/documents/StringUtil.h"
#include "host/documents/WrapperRead.h"
#include "platform/base/CodePage.h"
#include "platform/base/DynamicLibrary.h"
#include "platform/base/RuntimeText.h"

#include <filesystem>
#include <optional>
#include <vector>

namespace {

// The prefix is cut after the separators are replaced, so "V:" becomes "V-" and is the part
// dropped.
constexpr std::size_t kDroppedPrefix = 2;
constexpr char16_t kPartSeparator = u'-';
constexpr char16_t kSixUnknown[] = u"??????";
constexpr char16_t kFourUnknown[] = u"????";

// Any object of this library tells which file it was loaded from.
const char kModuleAnchor = 0;

// VB's Split at one character; the empty text has no parts.
std::vector<std::u16string_view> SplitParts(std::u16string_view text)
{
    // Consecutive or trailing separators give empty parts: "a--b-" gives "a", "", "b", "". The
    // views point into the caller's text, which must outlive them.
    std::vector<std::u16string_view> parts;
    if (text.empty())
        return parts;
    for (;;) {
        const std::size_t separator = text.find(kPartSeparator);
        parts.push_back(text.substr(0, separator));
        if (separator == std::u16string_view::npos)
            return parts;
        text.remove_prefix(separator + 1);
    }
}

std::u16string Padded(std::u16string_view part, std::size_t width)
{
    // Trimming comes before padding, so " 7 " at width 4 gives "0007"; a part longer than the
    // width stays whole.
    std::u16string text(STRING_UTIL_TrimBlanks(part));
    if (text.size() < width)
        text.insert(0, width - text.size(), u'0');
    return text;
}

std::u16string PartOrUnknown(const std::vector<std::u16string_view>& parts, std::size_t index, std::size_t width,
                             std::u16string_view unknown)
{
    // An index past the last part gives the unknown marker instead of a padded part.
    return index < parts.size() ? Padded(parts[index], width) : std::u16string(unknown);
}

} // namespace

std::u16string clsDTMInformation::DescriptionVersion(std::u16string_view technicalDescription)
{
    std::u16string text(technicalDescription);
    // An empty description stays empty and skips the replacement loop.
    if (text.empty())
        return text;
    for (char16_t& c : text)
        if (c == u':' || c == u';' || c == u',')
            c = kPartSeparator;
    // Texts of two characters or fewer give "", for example "V:".
    return text.size() > kDroppedPrefix ? text.substr(kDroppedPrefix) : std::u16string();
}

std::u16string clsDTMInformation::ComposeFullVersion(std::u16string_view descriptionVersion,
                                                     std::u16string_view productVersion)
{
    const std::vector<std::u16string_view> parts = SplitParts(descriptionVersion);
    const std::u16string lastBlock = parts.size() >= 4 ? Padded(parts[2], 2) + Padded(parts[3], 2) : kFourUnknown;
    return u"P/" + PartOrUnknown(parts, 0, 6, kSixUnknown) + u"/" + PartOrUnknown(parts, 1, 4, kFourUnknown) + u"/"
           + lastBlock + u"S/" + OwnVersion() + u"/"
           + (productVersion.empty() ? std::u16string(kFourUnknown) : std::u16string(productVersion));
}

std::u16string clsDTMInformation::OwnVersion()
{
    return plat::DecimalText(HOSTPANELS_VERSION_MAJOR) + u"." + plat::DecimalText(HOSTPANELS_VERSION_MINOR) + u"."
           + plat::DecimalText(HOSTPANELS_VERSION_REVISION);
}

std::u16string clsDTMInformation::OwnFolder()
{
    // The loader names a program by the path it was started with, which may be relative.
    const std::filesystem::path library(plat::CDynamicLibrary::PathOfAddress(&kModuleAnchor));
    std::error_code failed;
    // With the error_code overload, absolute does not throw; on failure the path is used as the
    // loader gave it. lexically_normal removes "." and ".." without touching the disk, and
    // parent_path then drops the file name.
    const std::filesystem::path absolute = std::filesystem::absolute(library, failed);
    return plat::Utf8ToUtf16((failed ? library : absolute).lexically_normal().parent_path().string());
}

std::u16string clsDTMInformation::CutServerName(std::u16string_view serverName)
{
    // Only the last dot counts: "dev.server.1" gives "dev.server".
    const std::size_t dot = serverName.rfind(u'.');
    return std::u16string(dot == std::u16string_view::npos ? serverName : serverName.substr(0, dot));
}

void clsDTMInformation::Init(IDDContext* context)
{
    m_context = context;
    m_info = WrapperRead(context, &IDDContext::get_Information);
}

bool clsDTMInformation::ReadDTMInformation()
{
    IDDInformation* information = m_info.Get();
    // D is computed once: DDVersion gets it with the patch level, and FullVersion gets it without.
    const std::u16string description =
        DescriptionVersion(WrapperRead(information, &IDDInformation::get_TechnicalDescription).View());
    // If a later read raises, the properties assigned before it keep their new values and the rest
    // keep their old ones.
    m_ddVersion = description + PatchLevel();
    m_fullVersion =
        ComposeFullVersion(description, WrapperRead(information, &IDDInformation::get_ProductVersion).View());
    m_deviceName = WrapperRead(information, &IDDInformation::get_DeviceName).Text();
    m_deviceDescription = WrapperRead(information, &IDDInformation::get_DeviceDescription).Text();
    m_manufacturerName = WrapperRead(information, &IDDInformation::get_ManufacturerName).Text();
    m_standardCodePath = OwnFolder();
    m_devCodePath = CutServerName(WrapperRead(information, &IDDInformation::get_ServerName).View());
    return true;
}

// The core does not make the patch variable: a description may define it.
std::u16string clsDTMInformation::PatchLevel()
{
    const plat::CComPtr<IDDStatus> status = WrapperRead(m_context.Get(), &IDDContext::get_Status, i_ddmaTOffline);
    const plat::CComPtr<ICDDDefinition> definition =
        WrapperRead(status.Get(), &IDDStatus::get_Definition, plat::CBstr(kPatchVersionName).Get());
    if (!definition)
        return {};
    plat::CComPtr<ICDDObject> stored;
    // ReadObject is called directly and its HRESULT is checked, so a failing or empty read gives
    // "" instead of raising.
    if (FAILED(status->ReadObject(definition.Get(), stored.Out())) || !stored)
        return {};
    const std::optional<plat::CComPtr<ICDDVariable>> storedVariable =
        TryWrapperRead(stored.Get(), &ICDDObject::get_CastToVariable);
    if (!storedVariable || !*storedVariable)
        return {};
    const plat::CComPtr<IDDProcessingModel> model = WrapperRead(m_context.Get(), &IDDContext::get_ProcessingModel);
    // The read through the processing model is not guarded, so its failure still raises out of
    // ReadDTMInformation.
    const plat::CComPtr<ICDDVariable> variable =
        WrapperRead(model.Get(), &IDDProcessingModel::ReadVariable, i_ddmaTOffline, definition.Get());
    // The leading space separates D from the patch text, so "000123-0007" with patch text "3"
    // gives "000123-0007 3".
    return u" " + WrapperRead(variable.Get(), &ICDDVariable::get_DisplayString).Text();
}
