/*
 * Reads what a function start needs from text, settings and XML. The function id is cut out of the
 * frame's call text, registry settings are read as flags or as id lists, and the function's GUI
 * entry is found in the SDK configuration document. Numeric text goes through VB-style
 * conversions: VbVal takes the leading number and VbCLng rejects values outside 32 bits. The
 * folder overload of FindSdkGuiEntry only loads the document and hands it to the document
 * overload, which fills an SSdkGuiEntry through ReadEntryChild.
 */
#include "panels/host/FunctionStart.h"

#include "host/documents/StringUtil.h"
#include "panels/host/ContainerSettings.h"
#include "platform/base/RuntimeText.h"
#include "platform/com/Bstr.h"
#include "platform/com/VbConvert.h"
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlElement.h"
#include "platform/xml/XmlNodeList.h"

#include <algorithm>

namespace hostpanels {

namespace {

// The text of a setting as CStr gives it; "" for values without one.
std::u16string SettingText(const VARIANT& value)
{
    std::u16string text;
    // A value that CStr cannot convert gives empty text, and PrintDisabledForFunction then finds
    // no part to match.
    if (FAILED(plat::VbCStr(value, text)))
        return {};
    return text;
}

void ReadEntryChild(const plat::CXmlElement& child, SSdkGuiEntry& entry)
{
    const std::optional<std::u16string> value = child.GetAttribute(u"value");
    if (!value)
        return;
    const std::u16string name = child.NodeName();
    if (name == u"ProgID")
        entry.progId = *value;
    else if (name == u"IsOnline")
        entry.isOnline = plat::VbVal(*value) != 0;
    else if (name == u"RequiresOnline")
        entry.requiresOnline = plat::VbVal(*value) != 0;
    else if (name == u"BottomBarStyle") {
        LONG style = 0;
        // When the value does not fit a LONG, `style` is dropped and the entry keeps the bar style
        // it was given.
        if (SUCCEEDED(plat::VbCLng(plat::VbVal(*value), style)))
            entry.bottomBarStyle = style;
    }
}

} // namespace

SFunctionId FunctionIdFromCall(std::u16string_view functionCall)
{
    // Each NextToken call drops `rest` up to and including its delimiter and returns what came
    // before it. For `func:functionId='12'`, the apostrophes become quotes, the third call drops
    // up to the opening quote, and the fourth returns "12".
    std::u16string rest(functionCall);
    STRING_UTIL_NextToken(rest, u"func:functionId");
    STRING_UTIL_NextToken(rest, u"=");
    std::replace(rest.begin(), rest.end(), u'\'', u'"');
    STRING_UTIL_NextToken(rest, u"\"");
    const std::u16string idText = STRING_UTIL_NextToken(rest, u"\"");
    if (idText.empty())
        return {};
    LONG id = 0;
    if (FAILED(plat::VbCLng(plat::VbVal(idText), id)))
        return {.state = EFunctionId::Overflow};
    return {.state = EFunctionId::Read, .id = id};
}

bool SettingIsSet(const VARIANT& value)
{
    plat::CVariant number;
    // Anything that converts to a double under the invariant locale is tested as that double. Only
    // a BSTR that fails this conversion falls back to VbVal's leading-number reading.
    if (SUCCEEDED(VariantChangeTypeEx(&number, &value, LOCALE_INVARIANT, 0, VT_R8)))
        return number.dblVal != 0;
    return value.vt == VT_BSTR && plat::VbVal(plat::BstrView(value.bstrVal)) != 0;
}

bool PrintDisabledForFunction(const VARIANT& setting, std::int32_t functionId)
{
    std::u16string rest = SettingText(setting);
    while (!rest.empty()) {
        const std::u16string part = STRING_UTIL_NextToken(rest, u";");
        // The comparison is numeric, so "04" and "4.0" both name function 4.
        if (NumberOf(part) == static_cast<double>(functionId))
            return true;
    }
    return false;
}

std::optional<SSdkGuiEntry> FindSdkGuiEntry(const plat::CXmlDocument& document, std::int32_t functionId,
                                            std::int32_t currentStyle)
{
    const std::u16string idText = plat::DecimalText(functionId);
    for (const plat::CXmlNode& node : document.SelectNodes(u"*/GUI")) {
        const plat::CXmlElement gui = node.AsElement();
        if (gui.GetAttribute(u"functionID") != idText)
            continue;
        SSdkGuiEntry entry;
        entry.bottomBarStyle = currentStyle;
        for (const plat::CXmlNode& child : gui.ChildNodes())
            if (child.NodeType() == plat::EXmlNodeType::Element)
                ReadEntryChild(child.AsElement(), entry);
        return entry;
    }
    return std::nullopt;
}

std::optional<SSdkGuiEntry> FindSdkGuiEntry(std::u16string_view folder, std::int32_t functionId,
                                            std::int32_t currentStyle)
{
    plat::CXmlDocument document;
    if (!LoadSdkConfiguration(folder, document))
        return std::nullopt;
    return FindSdkGuiEntry(document, functionId, currentStyle);
}

} // namespace hostpanels
