/*
 * Turns description texts and variable values into the strings the standard page shows: labels
 * stripped of access-key ampersands, value-rule bounds, and values formatted through a printf
 * format. Type information comes through WrapperRead, text through the VB-style conversion
 * helpers. In the formatter, E_FAIL is the one failure that falls back to the value's plain text;
 * any other failure raises an automation error.
 */
#include "pages/stdparam/ValueText.h"

#include "core/text/PrintF.h"
#include "host/documents/WrapperRead.h"
#include "pages/PlotwidgetsError.h"
#include "pages/TextLanguage.h"
#include "pages/stdparam/LateBound.h"
#include "platform/com/AutomationError.h"
#include "platform/com/ComLocale.h"
#include "platform/com/VbConvert.h"

#include <algorithm>

namespace {

std::u16string PlainText(const VARIANT& value)
{
    std::u16string text;
    // A failed conversion raises an automation error instead of returning a partial text.
    if (const HRESULT code = plat::VbCStr(value, text); FAILED(code))
        throw plat::EAutomationError(code, plotwidgets::kPlotwidgetsSource, u"The value has no text.");
    return text;
}

bool IsFractionalNumber(const VARIANT& value)
{
    return value.vt == VT_R4 || value.vt == VT_R8 || value.vt == VT_CY;
}

} // namespace

std::u16string DisplayLabel(std::u16string_view text)
{
    std::u16string label = plotwidgets::TranslatedText(text);
    // p + 1 < size keeps label[p + 1] in range. After the erase, the next character sits at p: for
    // "&&" the remaining "&" is stepped over, so "&&&F" gives "&F" and the "&" left is not read as
    // a marker.
    for (std::size_t p = 0; p + 1 < label.size(); ++p) {
        if (label[p] != u'&')
            continue;
        const bool doubled = label[p + 1] == u'&';
        label.erase(p, 1);
        if (doubled)
            ++p;
    }
    return label;
}

bool IsHexDisplayFormat(ICDDVariable& variable)
{
    const plat::CComPtr<ICDDType> type = WrapperRead(&variable, &ICDDVariable::get_TypeInfo);
    const plat::CBstr format = WrapperRead(type.Get(), &ICDDType::get_DisplayFormat);
    const std::u16string_view text = format.View();
    return std::any_of(text.begin(), text.end(), [](char16_t c) { return c == u'x' || c == u'X'; });
}

std::u16string RuleNumberText(double number)
{
    std::u16string text = plat::VbStr(number);
    // A leading blank or minus directly followed by the point gets a 0 inserted after that first
    // character: " .5" becomes " 0.5".
    if (text.starts_with(u" .") || text.starts_with(u"-."))
        text.insert(1, u"0");
    return text;
}

std::u16string modStdResources_PrintF(std::u16string_view format, const VARIANT& value)
{
    // A format such as "5.2f" becomes "%5.2f"; one that already starts with "%" is used unchanged.
    const plat::CBstr conversion(format.starts_with(u'%') ? std::u16string(format) : u"%" + std::u16string(format));
    plat::CBstr formatted;
    const HRESULT code = PrintF(conversion.Get(), value, formatted.Out());
    // E_FAIL is the one failure that falls back to plain text; every other failure raises an
    // automation error.
    if (code == E_FAIL)
        return PlainText(value);
    if (FAILED(code))
        throw plat::EAutomationError(code, plotwidgets::kPlotwidgetsSource, u"The value could not be formatted.");
    std::u16string text(formatted.View());
    if (IsFractionalNumber(value))
        std::replace(text.begin(), text.end(), u'.', plat::CComLocale::Current().decimalSeparator);
    return text;
}
