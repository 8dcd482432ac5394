/*
 * Supplies the host panels' settings: the two registry readers pass straight to RegUtil, and
 * FileUtil_GetModalGuiLabel loads the folder's SDK configuration through LoadSdkConfiguration,
 * walks every GUI element and lets ReadModalEntry take Label and Modal from its children. Numbers
 * in attribute text are compared through NumberOf, which converts with the invariant locale, so
 * "007" matches function 7 whatever the user's locale.
 */
#include "panels/host/ContainerSettings.h"

#include "host/documents/FDT12Utils.h"
#include "host/documents/RegUtil.h"
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlElement.h"

namespace hostpanels {

std::optional<double> NumberOf(std::u16string_view text)
{
    plat::CVariant source(text);
    plat::CVariant number;
    // Text that does not convert, such as "abc", fails here and gives no number rather than 0.
    if (FAILED(VariantChangeTypeEx(&number, &source, LOCALE_INVARIANT, 0, VT_R8)))
        return std::nullopt;
    return number.dblVal;
}

namespace {

struct SModalEntry {
    bool modal = false;
    std::u16string label;
};

SModalEntry ReadModalEntry(const plat::CXmlElement& gui)
{
    SModalEntry entry;
    for (const plat::CXmlNode& child : gui.ChildNodes()) {
        if (child.NodeType() != plat::EXmlNodeType::Element)
            continue;
        std::optional<std::u16string> value = child.AsElement().GetAttribute(u"value");
        if (!value)
            continue;
        const std::u16string name = child.NodeName();
        // A later Label or Modal child replaces an earlier one. Modal counts only when its value
        // reads as exactly 1 ("1" or "1.0"), and a value NumberOf cannot read compares unequal to
        // 1.0.
        if (name == u"Label")
            entry.label = std::move(*value);
        else if (name == u"Modal")
            entry.modal = NumberOf(*value) == 1.0;
    }
    return entry;
}

} // namespace

plat::CVariant GetDtmRegValue(std::u16string_view name, const VARIANT& defaultValue)
{
    return RegUtil_GetRegValue(kDtmSettingsKey, name, defaultValue);
}

plat::CVariant GetDeviceRegValue(std::u16string_view deviceName, std::u16string_view name,
                                 const VARIANT& defaultValue)
{
    return RegUtil_GetDtmSetting(deviceName, name, defaultValue);
}

bool LoadSdkConfiguration(std::u16string_view folder, plat::CXmlDocument& document)
{
    // An empty folder would name the host's template folder.
    if (folder.empty())
        return false;
    std::u16string folderText(folder);
    return FDT12Utils_LoadXmlFile(kSdkConfigurationFile, folderText, document);
}

std::optional<std::u16string> FileUtil_GetModalGuiLabel(std::u16string_view folder, std::int32_t functionId)
{
    plat::CXmlDocument document;
    if (!LoadSdkConfiguration(folder, document))
        return std::nullopt;
    for (const plat::CXmlNode& gui : document.GetElementsByTagName(u"GUI")) {
        const plat::CXmlElement element = gui.AsElement();
        const std::optional<std::u16string> id = element.GetAttribute(u"functionID");
        if (!id || NumberOf(*id) != static_cast<double>(functionId))
            continue;
        SModalEntry entry = ReadModalEntry(element);
        // A matching entry that is not modal does not end the search, because a later GUI element
        // with the same functionID may still be modal.
        if (entry.modal)
            return std::move(entry.label);
    }
    return std::nullopt;
}

} // namespace hostpanels
