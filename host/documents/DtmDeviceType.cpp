/*
 * Builds the parts of a DTM device-type fragment. The object holds a template text whose
 * placeholders are replaced and whose bus-categories element can be swapped. Static helpers derive
 * the classification, icon, identification text, dates, languages and bus categories from the
 * description's data folder, without touching any held text. Most helpers fall back to a default
 * when the information object, the data folder or the file is missing.
 */
#include "host/documents/DtmDeviceType.h"

#include "host/documents/FileUtil.h"
#include "host/documents/HostModule.h"
#include "host/documents/StringUtil.h"
#include "host/documents/WrapperRead.h"
#include "host/documents/XmlTools.h"
#include "platform/base/CodePage.h"
#include "platform/fdt/FdtCommunication.h"
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlElement.h"
#include "platform/xml/XmlNodeList.h"
#include "platform/xml/XmlSchemaCollection.h"

#include <array>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

// Each word is framed by blanks, including a leading and a trailing one, so a lookup of " word "
// matches whole words only; "pres" does not match inside "pressure".
constexpr char16_t kClassifications[] =
    u" flow level pressure temperature valve positioner actuator nc_rc encoder speedDrive hmi analogInput "
    u"analogOutput digitalInput digitalOutput electrochemicalAnalyser dtmSpecific ";
constexpr std::array<std::int32_t, 3> kDefaultLanguages = {1031, 1033, 1036};

std::u16string LanguageEntry(std::int32_t languageId)
{
    // std::to_string produces only ASCII digits and a sign, so the byte-wise widening into UTF-16
    // is exact.
    const std::string number = std::to_string(languageId);
    return u"<fdt:LanguageId languageId=\"" + std::u16string(number.begin(), number.end()) + u"\"/>";
}

// Accepts any iterable of ids; an empty list still gives the opening and closing tags with nothing
// between them.
std::u16string LanguagesElement(const auto& languageIds)
{
    std::u16string element = u"<fdt:SupportedLanguages>";
    for (const std::int32_t languageId : languageIds)
        element += LanguageEntry(languageId);
    return element + u"</fdt:SupportedLanguages>";
}

std::u16string LowerCaseAscii(std::u16string_view text)
{
    std::u16string lower(text);
    // Only A to Z are lowered; every other character stays as it is.
    for (char16_t& c : lower)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    return lower;
}

std::u16string DataPathOf(IDDInformation* information)
{
    return WrapperRead(information, &IDDInformation::get_DataPath).Text();
}

// A file of the data folder; a description without a data folder has none.
std::u16string DataFile(std::u16string_view dataPath, std::u16string_view name)
{
    return dataPath.empty() ? std::u16string() : FileUtil_ReadFileInFolder(dataPath, name);
}

// The number that an attribute's text stands for, as VB's CLng reads it;
// none for text that is no number.
std::optional<std::int32_t> NumberOfText(const std::u16string& text)
{
    const plat::CVariant source(text);
    plat::CVariant number;
    // Flags 0 and no locale argument mean the conversion follows the user's default locale; "1033"
    // converts, while "x" fails.
    if (FAILED(VariantChangeType(&number, &source, 0, VT_I4)))
        return std::nullopt;
    return number.lVal;
}

} // namespace

void CDtmDeviceType::Replace(std::u16string_view placeholder, std::u16string_view value)
{
    // Each call rewrites the whole held text.
    m_text = STRING_UTIL_ReplaceAll(m_text, placeholder, value);
}

void CDtmDeviceType::FillBusCategory()
{
    Replace(u"$(BusCategoryId)", fdt::kProfibusDpV1ProtocolId);
    Replace(u"$(BusCategoryName)", kBusCategoryName);
}

void CDtmDeviceType::ReplaceBusCategories(std::u16string& text, std::u16string_view categories)
{
    const std::size_t start = text.find(kBusCategoriesStart);
    if (start == std::u16string::npos)
        return;
    const std::size_t end = text.find(kBusCategoriesEnd, start);
    if (end == std::u16string::npos)
        return;
    // The end tag is searched from the start tag onward. E.g.
    // "a<fdt:BusCategories>x</fdt:BusCategories>b" with categories "C" becomes "aCb".
    text.replace(start, end + std::u16string_view(kBusCategoriesEnd).size() - start, categories);
}

std::u16string CDtmDeviceType::ClassificationId(std::u16string_view description)
{
    const std::u16string_view trimmed = STRING_UTIL_TrimBlanks(description);
    if (trimmed.empty())
        return kDefaultClassification;
    // The first word runs up to the first blank; when there is none, find gives npos and the whole
    // trimmed text is used.
    const std::u16string word = LowerCaseAscii(trimmed.substr(0, trimmed.find(u' ')));
    if (std::u16string_view(kClassifications).find(u" " + word + u" ") == std::u16string_view::npos)
        return kDefaultClassification;
    return word;
}

std::u16string CDtmDeviceType::IconElement(std::u16string_view path)
{
    return u"<fdt:DeviceIcon path=\"" + xmlTools_Escape(path) + u"\"/>";
}

std::u16string CDtmDeviceType::DefaultIconElement()
{
    // The template folder path is built as UTF-8 and converted before escaping.
    return IconElement(plat::Utf8ToUtf16(FileSystemPath(CHostModule::TemplateFolder(), u"DevIcon.ico")));
}

std::u16string CDtmDeviceType::DeviceIconElement(std::u16string_view dataPath)
{
    if (dataPath.empty())
        return DefaultIconElement();
    const std::u16string icon = plat::Utf8ToUtf16(FileSystemPath(dataPath, u"Device.ico"));
    // The file's existence is checked at each call.
    return FileUtil_FileExists(icon) ? IconElement(icon) : DefaultIconElement();
}

std::u16string CDtmDeviceType::IdentificationText(std::u16string_view dataPath)
{
    if (dataPath.empty())
        return {};
    std::u16string text = FileUtil_ReadIdentData(dataPath);
    // The GSD name comes from a wildcard search and is then read by name from the same folder,
    // appended after the ident data.
    const std::u16string gsdFile =
        FileUtil_FindFirstFileName(plat::Utf8ToUtf16(FileSystemPath(dataPath, u"*.gsd")));
    if (!gsdFile.empty())
        text += FileUtil_ReadFileInFolder(dataPath, gsdFile);
    if (STRING_UTIL_TrimBlanks(text).empty())
        return {};
    return text;
}

std::u16string CDtmDeviceType::TypeInformationAttribute(std::u16string_view text)
{
    return u"deviceTypeInformation = \"" + xmlTools_Escape(text) + u"\"";
}

std::u16string CDtmDeviceType::DateText(std::optional<std::int64_t> fileDateMs)
{
    if (!fileDateMs)
        return u"1899-12-30";
    // Milliseconds are cut to whole seconds before local conversion; e.g. 86400000 gives
    // 1970-01-02 at UTC, but 1970-01-01 in zones west of UTC.
    const std::time_t seconds = static_cast<std::time_t>(*fileDateMs / 1000);
    std::tm local {};
    if (!localtime_r(&seconds, &local))
        return u"1899-12-30";
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    return plat::Utf8ToUtf16(text);
}

std::u16string CDtmDeviceType::SupportedLanguagesXml(IDDInformation* information)
{
    if (!information)
        return LanguagesElement(kDefaultLanguages);
    const std::u16string text = DataFile(DataPathOf(information), u"DtmSupportedLanguages.xml");
    if (text.empty())
        return LanguagesElement(kDefaultLanguages);
    plat::CXmlDocument document;
    // The thread's schemas are attached before loading; a file that fails to load gives the
    // defaults.
    document.SetSchemas(plat::CXmlSchemaCollection::ForThisThread());
    if (!document.LoadXml(std::u16string_view(text)))
        return LanguagesElement(kDefaultLanguages);
    std::vector<std::int32_t> languageIds;
    for (const plat::CXmlNode& node : document.GetElementsByTagName(u"LanguageId")) {
        const std::optional<std::u16string> attribute = node.AsElement().GetAttribute(u"languageId");
        const std::optional<std::int32_t> languageId = attribute ? NumberOfText(*attribute) : std::nullopt;
        // Elements without the attribute, with non-numeric text or with 0 are skipped; e.g. "1033"
        // is kept, while "abc" is not.
        if (languageId && *languageId != 0)
            languageIds.push_back(*languageId);
    }
    return LanguagesElement(languageIds);
}

std::u16string CDtmDeviceType::SupportedBusCategoriesXml(IDDInformation* information)
{
    if (!information)
        return {};
    // The file's content is returned as read, without parsing.
    return DataFile(DataPathOf(information), u"DtmSupportedBusCategories.xml");
}
