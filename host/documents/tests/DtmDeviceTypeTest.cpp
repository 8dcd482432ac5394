// The device-type fragment and its facts without a device: the
// classification rule, the bus-category cut, file dates, and the host's own
// templates, which must load once filled.
#include "host/documents/DtmDeviceType.h"

#include "host/documents/FDT12Utils.h"
#include "host/documents/FileUtil.h"
#include "host/documents/HostModule.h"
#include "host/documents/HostError.h"
#include "host/documents/InformationDocument.h"
#include "host/documents/StringUtil.h"
#include "host/documents/Xml.h"
#include "platform/base/CodePage.h"
#include "testsupport/platform/TempFolder.h"
#include "platform/xml/XdrSchema.h"

#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Narrows a UTF-16 text to code page 1252 so a failing case can be streamed into a gtest message.
std::string Ansi(std::u16string_view text)
{
    return plat::Utf16ToCp1252(text);
}

// Counts matches that do not overlap: each search restarts just past the previous match, so "aa"
// occurs twice in "aaaa", not three times.
std::size_t Occurrences(const std::u16string& text, std::u16string_view part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::u16string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// Reads a host template by file name as UTF-16 text; the folder variable is dropped after the call
// and only the text is checked.
std::u16string Template(const char16_t* name)
{
    std::u16string folder;
    return FDT12Utils_ReadTextFile(name, folder);
}

} // namespace

// The table pins the rule: surrounding blanks are dropped ("  Level sensor " gives level), the
// first word matches regardless of case ("FLOW" gives flow), and an empty or all-blank description
// falls back to dtmSpecific, as do the other first words listed.
TEST(DtmDeviceType, TheFirstWordOfTheDescriptionClassifies)
{
    const struct {
        const char16_t* description;
        const char16_t* id;
    } cases[] = {
        {u"Pressure transmitter", u"pressure"},
        {u"SpeedDrive unit", u"dtmSpecific"},
        {u"speedDrive", u"dtmSpecific"},
        {u"", u"dtmSpecific"},
        {u"   ", u"dtmSpecific"},
        {u"  Level sensor ", u"level"},
        {u"FLOW", u"flow"},
        {u"nc_rc controller", u"nc_rc"},
        {u"Temperature-transmitter", u"dtmSpecific"},
        {u"pressure", u"pressure"},
        {u"dtmSpecific", u"dtmSpecific"},
        {u"Valve\tpositioner", u"dtmSpecific"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CDtmDeviceType::ClassificationId(c.description), c.id) << Ansi(c.description);
}

// Only the exact tag <fdt:BusCategories> opens a cut, which runs through the first closing tag
// after it, line breaks included; later elements stay, and text with no opening tag, only an
// attributed one, or no closing tag after the opening is left as it was.
TEST(DtmDeviceType, TheFirstBusCategoriesElementIsReplacedWholeOrNotAtAll)
{
    const std::u16string own = u"<fdt:BusCategories><own/></fdt:BusCategories>";
    const struct {
        const char* label;
        std::u16string text;
        std::u16string expected;
    } cases[] = {
        {"the element", u"a<fdt:BusCategories>\r\n<x/>\r\n</fdt:BusCategories>b", u"a" + own + u"b"},
        {"the first of two", u"<fdt:BusCategories>1</fdt:BusCategories><fdt:BusCategories>2</fdt:BusCategories>",
         own + u"<fdt:BusCategories>2</fdt:BusCategories>"},
        {"no element: left uncut", u"<fdt:DtmDeviceType/>", u"<fdt:DtmDeviceType/>"},
        {"an element with attributes is not the literal tag", u"<fdt:BusCategories a=\"1\"></fdt:BusCategories>",
         u"<fdt:BusCategories a=\"1\"></fdt:BusCategories>"},
        {"no closing tag after the opening one", u"</fdt:BusCategories><fdt:BusCategories>",
         u"</fdt:BusCategories><fdt:BusCategories>"},
    };
    for (const auto& c : cases) {
        // ReplaceBusCategories edits its argument in place, so each case works on a copy of its
        // input.
        std::u16string text = c.text;
        CDtmDeviceType::ReplaceBusCategories(text, own);
        EXPECT_EQ(text, c.expected) << c.label;
    }
}

// A missing date prints as 1899-12-30, the day zero of the test name; a real date prints as a
// local calendar day.
TEST(DtmDeviceType, FileDatesAreLocalDaysAndAnUnreadableDateIsDayZero)
{
    EXPECT_EQ(CDtmDeviceType::DateText(std::nullopt), u"1899-12-30");
    // Noon on 15 June 2003 (tm_mon counts from zero, tm_year from 1900) keeps the round trip
    // through epoch time away from a day boundary; a tm_isdst of -1 lets mktime decide on daylight
    // saving.
    std::tm noon {};
    noon.tm_year = 2003 - 1900;
    noon.tm_mon = 5;
    noon.tm_mday = 15;
    noon.tm_hour = 12;
    noon.tm_isdst = -1;
    // mktime gives seconds; scaling to milliseconds and adding 999 checks that a fraction of a
    // second does not move the day.
    const std::int64_t ms = std::int64_t{std::mktime(&noon)} * 1000 + 999;
    EXPECT_EQ(CDtmDeviceType::DateText(ms), u"2003-06-15");
    // The date of a file that does not exist also prints as day zero.
    EXPECT_EQ(CDtmDeviceType::DateText(FileUtil_FileDateMs("/no/such/file")), u"1899-12-30");
}

TEST(DtmDeviceType, IconsAndTypeInformationAreEscaped)
{
    // Each character that would break the attribute becomes an entity, the slash included as
    // &#47;.
    EXPECT_EQ(CDtmDeviceType::IconElement(u"/a&b/<c>\"d\".ico"),
              u"<fdt:DeviceIcon path=\"&#47;a&amp;b&#47;&lt;c&gt;&quot;d&quot;.ico\"/>");
    EXPECT_EQ(CDtmDeviceType::TypeInformationAttribute(u"A&B"), u"deviceTypeInformation = \"A&amp;B\"");
    // The default icon points at DevIcon.ico under a Hostlink folder, in the same escaped form.
    const std::u16string defaultIcon = CDtmDeviceType::DefaultIconElement();
    EXPECT_NE(defaultIcon.find(u"Hostlink&#47;DevIcon.ico\"/>"), std::u16string::npos) << Ansi(defaultIcon);
    EXPECT_EQ(CDtmDeviceType::DeviceIconElement(u""), defaultIcon) << "no data folder";

    // A Device.ico in the data folder wins over the default; no data folder, or a folder without
    // that file, falls back to it.
    CTempFolder data;
    const std::u16string folder = plat::Utf8ToUtf16(data.Path().string());
    EXPECT_EQ(CDtmDeviceType::DeviceIconElement(folder), defaultIcon) << "no Device.ico";
    data.Write("Device.ico", "icon");
    EXPECT_EQ(CDtmDeviceType::DeviceIconElement(folder),
              CDtmDeviceType::IconElement(plat::Utf8ToUtf16(data.File("Device.ico").string())));
}

// The text is identdata.dat followed by the first .gsd file in name order, with the extension
// matched regardless of case; blanks alone give nothing, yet they are kept at the front once a GSD
// file follows.
TEST(DtmDeviceType, TheTypeInformationIsIdentDataThenTheFirstGsdFile)
{
    CTempFolder data;
    const std::u16string folder = plat::Utf8ToUtf16(data.Path().string());
    EXPECT_EQ(CDtmDeviceType::IdentificationText(folder), u"") << "neither";
    data.Write("identdata.dat", "   ");
    EXPECT_EQ(CDtmDeviceType::IdentificationText(folder), u"") << "only blanks";
    // b.GSD is written before a.gsd so that name order, not write order, decides which file is
    // read.
    data.Write("b.GSD", "second");
    data.Write("a.gsd", "first\xE9");
    // The byte E9 comes back as U+00E9, so the files are read as single-byte text.
    EXPECT_EQ(CDtmDeviceType::IdentificationText(folder), u"   first\u00E9") << "the first in sorted order";
    data.Write("identdata.dat", "ID;");
    EXPECT_EQ(CDtmDeviceType::IdentificationText(folder), u"ID;first\u00E9");
    EXPECT_EQ(CDtmDeviceType::IdentificationText(u""), u"") << "no data folder";
}

// Each placeholder and each bus-categories bound must occur exactly once, so filling by
// replacement leaves no "$(" behind and two filled fragments inside the information document load
// as XML.
TEST(DtmDeviceType, TheTemplatesHoldEveryPlaceholderAndLoadOnceFilled)
{
    const std::u16string deviceType = Template(CDtmDeviceType::kTemplateFile);
    const std::u16string information = Template(CInformationDocument::kTemplateFile);
    ASSERT_FALSE(deviceType.empty());
    ASSERT_FALSE(information.empty());
    EXPECT_EQ(Occurrences(deviceType, CDtmDeviceType::kBusCategoriesStart), 1u);
    EXPECT_EQ(Occurrences(deviceType, CDtmDeviceType::kBusCategoriesEnd), 1u);
    const char16_t* deviceTypePlaceholders[] = {
        u"$(ManufacturerId)", u"$(DeviceId)",        u"$(DeviceInfo)",        u"$(Classification)",
        u"$(DtmName)",        u"$(VendorName)",      u"$(DtmVersion)",        u"$(BusCategoryId)",
        u"$(BusCategoryName)", u"$(DtmDate)",        u"$(SubDeviceType)",     u"$(DeviceIconElement)",
        u"$(DeviceTypeInformation)", u"$(SUPPORTED_LANGUAGES)"};
    CDtmDeviceType filled(deviceType);
    // This placeholder gets a whole attribute first, as TypeInformationAttribute produces; the
    // loop's later replacement of it then finds nothing.
    filled.Replace(u"$(DeviceTypeInformation)", CDtmDeviceType::TypeInformationAttribute(u"x"));
    for (const char16_t* placeholder : deviceTypePlaceholders) {
        EXPECT_EQ(Occurrences(deviceType, placeholder), 1u) << Ansi(placeholder);
        filled.Replace(placeholder, u"1");
    }
    const std::u16string fragment = filled.Take();
    EXPECT_EQ(fragment.find(u"$("), std::u16string::npos);

    std::u16string document = information;
    for (const char16_t* placeholder :
         {u"$(ComponentName)", u"$(SoftwareVendor)", u"$(SoftwareVersion)", u"$(SoftwareDate)"}) {
        EXPECT_EQ(Occurrences(information, placeholder), 1u) << Ansi(placeholder);
        document = STRING_UTIL_ReplaceAll(document, placeholder, u"1");
    }
    // The fragment goes in twice, so the loaded document must show two device-type elements.
    document = STRING_UTIL_ReplaceAll(document, u"$(DtmDeviceTypes)", fragment + fragment);

    // Both named schema files are written with empty XDR schema text; the report folder is the
    // same temporary folder.
    CTempFolder schemas;
    for (const char* schema : {"DTMInformationSchema.xml", "FDTDataTypesSchema.xml"})
        schemas.Write(schema, plat::EmptyXdrSchemaText());
    clsXml xml;
    xml.putSchemaPath(plat::Utf8ToUtf16(schemas.Path().string()));
    xml.putReportFolder(plat::Utf8ToUtf16(schemas.Path().string()));
    EXPECT_NO_THROW(xml.putXmlStream(document)) << Ansi(document);
    EXPECT_EQ(xml.FindElements(u"fdt:DtmDeviceType").Length(), 2u);
}

TEST(DtmDeviceType, TheDefaultIconIsAnIconFileInTheTemplateFolder)
{
    std::ifstream icon(plat::Utf16ToUtf8(CHostModule::TemplateFolder()) + "/DevIcon.ico", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(icon)), std::istreambuf_iterator<char>());
    // A missing file reads as empty and fails here; checking the size first also keeps substr and
    // bytes[4] within the data read.
    ASSERT_GE(bytes.size(), 22u);
    EXPECT_EQ(bytes.substr(0, 4), std::string("\0\0\1\0", 4)) << "an icon resource";
    EXPECT_EQ(bytes[4], 1) << "one image";
}
