#pragma once
// CDtmDeviceType: one fdt:DtmDeviceType fragment, filled from the host
// template "DtmDeviceType.XML", and the facts of a device description that
// both the DTM information document and the parameter document fill it
// with: the classification, the icon element, the device-type information
// from the description's data folder, file dates, and the description's own
// languages and bus categories.
//
// Values are inserted as the caller hands them; every text that comes from
// the description or the file system goes through xmlTools_Escape first
// (the helpers here escape what they build).
#include "core/com/ContextInterfaces.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class CDtmDeviceType {
public:
    static constexpr char16_t kTemplateFile[] = u"DtmDeviceType.XML";
    static constexpr char16_t kBusCategoriesStart[] = u"<fdt:BusCategories>";
    static constexpr char16_t kBusCategoriesEnd[] = u"</fdt:BusCategories>";
    static constexpr char16_t kBusCategoryName[] = u"Profibus";
    static constexpr char16_t kDefaultClassification[] = u"dtmSpecific";
    static constexpr char16_t kSupportedLanguages[] = u"$(SUPPORTED_LANGUAGES)";

    explicit CDtmDeviceType(std::u16string templateText) : m_text(std::move(templateText)) {}

    // Every occurrence of the placeholder, matched case-sensitively.
    void Replace(std::u16string_view placeholder, std::u16string_view value);
    // "$(BusCategoryId)" and "$(BusCategoryName)": the PROFIBUS category.
    void FillBusCategory();
    // Puts `categories` in place of the first "<fdt:BusCategories>" through
    // the first "</fdt:BusCategories>" after it. A text without that element
    // stays as it is: its device type keeps what the template says.
    static void ReplaceBusCategories(std::u16string& text, std::u16string_view categories);

    const std::u16string& Text() const { return m_text; }
    std::u16string Take() { return std::move(m_text); }

    // The first word of the description, lower-cased, when it names one of
    // the FDT classifications ("Pressure transmitter" gives "pressure");
    // "dtmSpecific" otherwise. Words of the list with capitals
    // ("speedDrive") never match after lower-casing.
    static std::u16string ClassificationId(std::u16string_view description);

    // <fdt:DeviceIcon path="…"/>, the path escaped.
    static std::u16string IconElement(std::u16string_view path);
    // The icon "DevIcon.ico" of the host template folder.
    static std::u16string DefaultIconElement();
    // "Device.ico" of the data folder when it is there, else the default.
    static std::u16string DeviceIconElement(std::u16string_view dataPath);

    // "identdata.dat" of the data folder followed by its first GSD file
    // ("*.gsd"), each empty when missing; "" when that is only blanks.
    static std::u16string IdentificationText(std::u16string_view dataPath);
    // deviceTypeInformation = "…", the text escaped: a whole attribute.
    static std::u16string TypeInformationAttribute(std::u16string_view text);

    // A file date (milliseconds since 1970 UTC) as the local "yyyy-mm-dd";
    // a date that could not be read gives day zero, "1899-12-30".
    static std::u16string DateText(std::optional<std::int64_t> fileDateMs);

    // The description's "DtmSupportedLanguages.xml" as one
    // fdt:SupportedLanguages element (its "LanguageId" elements with a
    // "languageId" other than 0); German, English and French without an
    // information object, without the file or for a file that does not
    // parse.
    static std::u16string SupportedLanguagesXml(IDDInformation* information);
    // The content of the description's "DtmSupportedBusCategories.xml"; ""
    // without an information object or the file.
    static std::u16string SupportedBusCategoriesXml(IDDInformation* information);

private:
    std::u16string m_text;
};
