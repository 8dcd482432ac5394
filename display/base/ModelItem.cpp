/*
 * Holds a control's view of one model variable and turns it into display text, lamps and help
 * commands. The queries ask the object for IGuiModel and adopt every answered BSTR before checking
 * the call's result. Only after that check do they copy the answers into members, so a failure
 * throws with those members unchanged. FormatValue picks a path by data type: numbers go through
 * FormatNumber (special values, float formatting or printf), dates through CDateTimeValue with the
 * module locale pictures, and hidden text becomes stars. The Write methods wrap the value in a
 * VARIANT and hand it to the inherited ExecuteMenuObject.
 */
#include "display/base/ModelItem.h"

#include "display/base/DataTypes.h"
#include "display/base/DateTimeValue.h"
#include "display/base/LanguageText.h"
#include "display/base/NumberText.h"
#include "display/base/VariantTable.h"
#include "display/base/WideText.h"
#include "platform/base/CaseFold.h"
#include "platform/base/CodePage.h"
#include "platform/base/PrintfFormat.h"
#include "platform/base/RuntimeText.h"
#include "platform/com/AutomationError.h"
#include "platform/outside/guimodel/GuiModel.h"
#include "platform/outside/lensroot/QVDtmBase.h"
#include "platform/ui/ModuleResources.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace display {

namespace {

constexpr std::u16string_view kEnglish = u"en";

// The conversion letter of an item's format text: its last character after
// trailing blanks, in upper case; 0 for an empty format.
char16_t ConversionLetter(std::u16string_view format)
{
    // "%.2e  " gives E after trimming and case folding; only the last character counts, so flags,
    // width and precision play no part.
    format = TrimmedRight(format);
    return format.empty() ? u'\0' : plat::FoldCase(format.back());
}

bool IsFloatLetter(char16_t letter)
{
    return letter == u'E' || letter == u'F' || letter == u'G';
}

// The format text as printf takes it: formats come with or without their
// leading "%".
std::string PrintfFormatOf(std::u16string_view format)
{
    std::string printf = plat::Utf16ToCp1252(format);
    // "5d" becomes "%5d"; a text already starting with "%" is left as it is, and an empty one
    // becomes "%".
    if (printf.empty() || printf.front() != '%')
        printf.insert(0, 1, '%');
    return printf;
}

// An answered text; a number below 65536 names a string of the
// deliverable's string table and is no string to free.
std::u16string AnsweredTextOrResource(BSTR text)
{
    // A resource number is looked up and never adopted; only a real string goes to CBstr::Adopt,
    // which owns it from then on.
    if (plat::ResourceNumber(text))
        return TextOrResource(text);
    return plat::CBstr::Adopt(text).Text();
}

using CPlaceholders = std::vector<std::pair<std::u16string_view, std::u16string_view>>;

// Replaces the placeholders in one pass from left to right; inserted text
// is never searched again, so a value that holds a placeholder stays.
std::u16string ReplacePlaceholders(std::u16string_view text, const CPlaceholders& placeholders)
{
    std::u16string result;
    // Each position tries the placeholders in list order, and the first that starts there wins; a
    // position with no match copies one character. With the file value "a[HELPTOPIC]" and topic
    // "T", "[HELPFILEPATHNAME]#[HELPTOPIC]" gives "a[HELPTOPIC]#T".
    for (std::size_t at = 0; at < text.size();) {
        const auto match = std::find_if(placeholders.begin(), placeholders.end(),
                                        [&](const auto& entry) { return text.substr(at).starts_with(entry.first); });
        if (match == placeholders.end()) {
            result.push_back(text[at++]);
            continue;
        }
        result += match->second;
        at += match->first.size();
    }
    return result;
}

LONG LampOf(LONG value)
{
    return value != 0 ? kRedLamp : kGreenLamp;
}

} // namespace

HRESULT CModelItem::QueryItemType(std::u16string_view variableName, LONG parType, IUnknown* model)
{
    const plat::CComPtr<IGuiModel> gui = plat::QueryOptional<IGuiModel>(model);
    if (!gui)
        return 1;
    LONG dataType = 0, itemSize = 0, itemAttribute = 0;
    BSTR text1 = nullptr, text2 = nullptr;
    const HRESULT hr =
        gui->GetItemType(plat::CBstr(variableName).Get(), parType, &dataType, &itemSize, &itemAttribute, &text1, &text2);
    // Both texts are adopted before the result is checked, so CBstr owns them even when the call
    // fails and throws; the members change only after the check.
    std::u16string typeText1 = plat::CBstr::Adopt(text1).Text();
    std::u16string typeText2 = plat::CBstr::Adopt(text2).Text();
    plat::ThrowIfCallFailed(hr, IGuiModel::kIid);
    m_dataType = dataType;
    m_itemSize = itemSize;
    m_itemAttribute = itemAttribute;
    m_typeText1 = std::move(typeText1);
    m_typeText2 = std::move(typeText2);
    return hr;
}

LONG CModelItem::QueryHelp(IUnknown* model)
{
    const plat::CComPtr<IGuiModel> gui = plat::QueryOptional<IGuiModel>(model);
    if (!gui)
        return 1;
    BSTR file = nullptr;
    LONG kind = 0;
    const HRESULT settings = gui->GetHelpSettings(0, &file, &kind);
    const std::u16string helpFile = AnsweredTextOrResource(file);
    plat::ThrowIfCallFailed(settings, IGuiModel::kIid);
    // The kind is stored before the locations call. A failing locations call therefore throws with
    // the new kind already kept and with program and command unchanged.
    m_help.kind = kind;
    BSTR program = nullptr, commandTemplate = nullptr;
    const HRESULT locations = gui->GetHelpLocations(&program, &commandTemplate);
    std::u16string helpProgram = AnsweredTextOrResource(program);
    const std::u16string helpTemplate = AnsweredTextOrResource(commandTemplate);
    plat::ThrowIfCallFailed(locations, IGuiModel::kIid);
    m_help.program = helpProgram.empty() ? std::u16string(kDefaultHelpProgram) : std::move(helpProgram);

    // Kind 0 with file "dev.chm" and template "hh.exe [HELPFILEPATHNAME]" gives "hh.exe dev.chm";
    // without a template the command is just the file. Topic and menu id placeholders are not
    // replaced for this kind.
    if (kind == 0) {
        m_help.command = helpTemplate.empty() ? helpFile
                                              : ReplacePlaceholders(helpTemplate, {{kHelpFilePlaceholder, helpFile}});
        return 0;
    }
    // Program and kind are already stored here; only the command is left as it was.
    if (kind != 1 && kind != 2)
        return 1;
    const std::u16string topic = HelpTopic(kind);
    if (!helpTemplate.empty()) {
        m_help.command = ReplacePlaceholders(helpTemplate, {{kHelpFilePlaceholder, helpFile},
                                                            {kHelpTopicPlaceholder, topic},
                                                            {kHelpMenuIdPlaceholder, GetObjectText()}});
        return 0;
    }
    if (topic.empty()) {
        m_help.command.clear();
        return 1;
    }
    // File "dev.htm", kind 1 and variable "TEMP_12" give "dev.htm#TEMP".
    m_help.command = helpFile + std::u16string(kHelpTopicSeparator) + topic;
    return 0;
}

// Kind 1: the variable name without its index suffix; kind 2: item text 4.
std::u16string CModelItem::HelpTopic(LONG kind) const
{
    return kind == 2 ? GetItemText4() : StripIndexSuffix(GetVariableName());
}

HRESULT CModelItem::QueryItemDetails(std::u16string_view variableName, LONG parType, IUnknown* model)
{
    const plat::CComPtr<IGuiModel> gui = plat::QueryOptional<IGuiModel>(model);
    if (!gui)
        return 1;
    BSTR format = nullptr, text2 = nullptr, text3 = nullptr;
    LONG value1 = 0, formatFlag = 0;
    const HRESULT hr =
        gui->GetItemDetails(plat::CBstr(variableName).Get(), parType, &format, &text2, &value1, &text3, &formatFlag);
    std::u16string formatText = plat::CBstr::Adopt(format).Text();
    std::u16string detailText2 = plat::CBstr::Adopt(text2).Text();
    std::u16string detailText3 = plat::CBstr::Adopt(text3).Text();
    plat::ThrowIfCallFailed(hr, IGuiModel::kIid);
    m_formatText = std::move(formatText);
    m_detailText2 = std::move(detailText2);
    m_detailValue1 = value1;
    m_detailText3 = std::move(detailText3);
    m_formatFlag = formatFlag;
    return hr;
}

HRESULT CModelItem::QueryItemData(std::u16string_view variableName, LONG parType, IUnknown* model)
{
    const plat::CComPtr<IGuiModel> gui = plat::QueryOptional<IGuiModel>(model);
    if (!gui)
        return 1;
    plat::CVariant data;
    const HRESULT hr = gui->GetItemData(plat::CBstr(variableName).Get(), parType, &data);
    plat::ThrowIfCallFailed(hr, IGuiModel::kIid);
    // A non-table answer is still stored, emptied, so an earlier table does not survive a new
    // query.
    if (!CVariantTable::IsTable(data))
        data.Clear();
    m_itemData = std::move(data);
    return hr;
}

plat::CVariant CModelItem::GetItemData() const
{
    plat::CVariant copy;
    // VariantCopy copies the contents as well, so the caller can clear its VARIANT without
    // touching the member.
    plat::ThrowIfCallFailed(VariantCopy(&copy, &m_itemData), GUID_NULL);
    return copy;
}

void CModelItem::FormatFloat(const VARIANT& value, std::u16string& text) const
{
    display::FormatFloat(value, m_formatText, m_formatFlag, m_significantDigits, m_smallestExponent, text);
}

HRESULT CModelItem::ReadLanguage(IUnknown* model)
{
    // Set before anything else, so a missing IGuiModel or a failing call leaves "en" rather than
    // an older language.
    m_language = kEnglish;
    const plat::CComPtr<IGuiModel> gui = plat::QueryOptional<IGuiModel>(model);
    if (!gui)
        return 1;
    BSTR language = nullptr;
    const HRESULT hr = gui->GetLanguage(&language);
    std::u16string code = plat::CBstr::Adopt(language).Text();
    plat::ThrowIfCallFailed(hr, IGuiModel::kIid);
    // A success code other than S_OK keeps "en" and is still answered.
    if (hr == S_OK)
        m_language = std::move(code);
    return hr;
}

std::u16string CModelItem::LocalizeText(std::u16string_view text) const
{
    return SelectLanguageText(text, m_language);
}

LONG CModelItem::WriteDouble(double value, LONG index, IUnknown* statusSink)
{
    return ExecuteMenuObject(plat::CVariant(value), index, statusSink);
}

LONG CModelItem::WriteUnsigned(ULONG value, LONG index, IUnknown* statusSink)
{
    return ExecuteMenuObject(plat::CVariant(value), index, statusSink);
}

LONG CModelItem::WriteInteger(LONG value, LONG index, IUnknown* statusSink)
{
    return ExecuteMenuObject(plat::CVariant(value), index, statusSink);
}

LONG CModelItem::WriteText(std::u16string_view text, LONG index, IUnknown* statusSink)
{
    if (m_dataType == 1 || m_dataType == 2) {
        // ParseDoubleText fails only on an empty text, which then goes to plat::AtoF; a text such
        // as "12abc" is read as 12.
        double number = 0;
        if (!ParseDoubleText(text, number))
            number = plat::AtoF(plat::Utf16ToCp1252(text).c_str());
        return ExecuteMenuObject(plat::CVariant(number), index, statusSink);
    }
    const plat::CVariant value(text);
    // A null BSTR in the VARIANT is taken as an allocation failure and thrown.
    if (!value.bstrVal)
        throw plat::FailedCallError(E_OUTOFMEMORY, GUID_NULL);
    return ExecuteMenuObject(value, index, statusSink);
}

HRESULT CModelItem::GetLedImage(LONG& image, const VARIANT& value) const
{
    // Floating types are yellow without looking at the value.
    if (IsFloatingType(m_dataType)) {
        image = kYellowLamp;
        return S_OK;
    }
    const bool enumeration = IsEnumerationType(m_dataType) || IsBitEnumerationType(m_dataType);
    if (!IsIntegerType(m_dataType) && !enumeration) {
        image = kRedLamp;
        return S_OK;
    }
    plat::CVariant number;
    // For a plain integer type, a failed conversion leaves `image` as the caller passed it; only
    // enumerations fall back to yellow. The conversion's HRESULT is answered either way.
    const HRESULT hr = VariantChangeType(&number, &value, 0, VT_I4);
    if (SUCCEEDED(hr))
        image = LampOf(number.lVal);
    else if (enumeration)
        image = kYellowLamp;
    return hr;
}

HRESULT CModelItem::FormatValue(std::u16string& text, const VARIANT& value) const
{
    plat::CVariant shown;
    const HRESULT hr = VariantChangeType(&shown, &value, 0, VT_BSTR);
    // A value with no text form gives an empty plain text, and the conversion's failure becomes
    // the answer below.
    const std::u16string_view plain = SUCCEEDED(hr) ? plat::BstrView(shown.bstrVal) : std::u16string_view();
    if (IsFloatingType(m_dataType) || IsIntegerType(m_dataType)) {
        const HRESULT formatted = FormatNumber(text, value, plain);
        // When the number formatting succeeds, the answer is still the text conversion's result,
        // so a failed VT_BSTR conversion is reported even though text was produced.
        return formatted == S_OK ? hr : formatted;
    }
    // Dates go through CDateTimeValue. A hidden text shows one star per character ("abc" as
    // "***"), and anything else shows its plain text trimmed on the right.
    if (CDateTimeValue::IsDateTimeType(m_dataType))
        text = FormatDateTime(value, plain);
    else if (m_dataType == kHiddenTextType)
        text.assign(plain.size(), u'*');
    else
        text = TrimmedRight(plain);
    return hr;
}

// Numbers: a NaN or an infinity as Lensroot spells it; floating types, and
// integers with an E, F or G format, in the float formatting; other
// integers printed with the format (an unsafe or too short format keeps
// the plain text). Answers the integer conversion's failure, else S_OK.
HRESULT CModelItem::FormatNumber(std::u16string& text, const VARIANT& value, std::u16string_view plain) const
{
    // Starting from the plain text means each early return below leaves at least that.
    text = plain;
    BSTR special = nullptr;
    // isNaN answers Lensroot's spelling in `special`, which is adopted as the shown text.
    if (CQVDtmBase::isNaN(text.c_str(), &special)) {
        text = plat::CBstr::Adopt(special).Text();
        return S_OK;
    }
    plat::CVariant number(value);
    const bool isUnsigned = IsUnsignedType(m_dataType);
    // A device's unsigned value arrives as VT_I4 with the same bits.
    if (isUnsigned && number.vt == VT_I4)
        number.vt = VT_UI4;
    // An integer type with the format "%.2f" takes this path and shows as a float.
    if (IsFloatingType(m_dataType) || IsFloatLetter(ConversionLetter(m_formatText))) {
        FormatFloat(number, text);
        return S_OK;
    }
    const HRESULT hr = number.ChangeType(isUnsigned ? VT_UI4 : VT_I4);
    if (FAILED(hr))
        return hr;
    const std::string format = PrintfFormatOf(m_formatText);
    // Only "%" alone is shorter than 2 characters, so an empty format keeps the plain text.
    if (format.size() < 2)
        return S_OK;
    const std::optional<std::string> printed = isUnsigned ? CPrintfFormat::TryUnsigned(format.c_str(), number.ulVal)
                                                          : CPrintfFormat::TryInteger(format.c_str(), number.lVal);
    // TryInteger and TryUnsigned answer nothing for a format they refuse, and then the plain text
    // stays.
    if (!printed)
        return S_OK;
    text = plat::Cp1252ToUtf16(*printed);
    // The hex prefix is added by hand: format "%X" and value 255 give "0xFF".
    if (plat::FoldCase(static_cast<char16_t>(format.back())) == u'X')
        text.insert(0, u"0x");
    return S_OK;
}

// A date or time in the user's pictures; a value of the wrong VARIANT type
// as its plain text with the type it came as.
std::u16string CModelItem::FormatDateTime(const VARIANT& value, std::u16string_view plain) const
{
    CDateTimeValue dateTime;
    if (dateTime.FromVariant(m_dataType, value)) {
        const CLocaleSettings& settings = ModuleLocaleSettings();
        return dateTime.Format(m_dataType, settings.shortDateFormat, settings.timeFormat, settings.amDesignator,
                               settings.pmDesignator);
    }
    // A VT_I4 value 5 for a date type gives "5 (unhandled VT 3)".
    return std::u16string(TrimmedRight(plain)) + u" (unhandled VT " + plat::Cp1252ToUtf16(std::to_string(value.vt))
           + u")";
}

LONG CModelItem::GetEnumTextWidth(const CMeasureText&, LONG& width)
{
    // The measure function is never called.
    width = 0;
    return 0;
}

std::u16string CModelItem::StripIndexSuffix(std::u16string_view text)
{
    // A text of one character cannot hold both a separator and a digit.
    if (text.size() < 2)
        return std::u16string(text);
    std::size_t at = text.size() - 1;
    // Walks back over trailing digits but stops at index 1 at the lowest, so the unsigned index
    // never wraps and text[0] is never tested. For "TEMP_12" the walk stops at 4 on "_", which is
    // left out of the result: "TEMP".
    while (at >= 1 && text[at] >= u'0' && text[at] <= u'9')
        --at;
    // "_12" runs down to 0, so no separator counts and the text stays. "TEMP_" stops at its last
    // index, so it has no digits and stays too.
    const bool nonDigitFound = at >= 1;
    if (nonDigitFound && at < text.size() - 1 && text[at] == u'_')
        return std::u16string(text.substr(0, at));
    return std::u16string(text);
}

} // namespace display
