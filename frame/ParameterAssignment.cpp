/*
 * Finds a parameter's value attribute in the DTM's XML document by plain text search, not by
 * parsing. Find gives the value's offset, length and whether it is a number. Check, Apply, ValueIn
 * and HoldsNumber all start from Find, so each throws EParameterError when the variable or a
 * settable value is missing. The same escaping is used for matching the name and for writing the
 * value.
 */
#include "frame/ParameterAssignment.h"

#include "platform/base/CodePage.h"

#include <array>
#include <cstdlib>

namespace {

// The text is converted from UTF-8 to UTF-16, and &, <, > and " are escaped, so a"b becomes
// a&quot;b. Apostrophes are left as they are.
std::u16string EscapedAttribute(std::string_view text)
{
    std::u16string escaped;
    for (const char16_t c : plat::Utf8ToUtf16(text)) {
        switch (c) {
        case u'&':
            escaped += u"&amp;";
            break;
        case u'<':
            escaped += u"&lt;";
            break;
        case u'>':
            escaped += u"&gt;";
            break;
        case u'"':
            escaped += u"&quot;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

} // namespace

CParameterAssignment::SPlace CParameterAssignment::Find(std::u16string_view document) const
{
    static constexpr std::u16string_view kEnd = u"</fdt:DtmVariable>";
    // The closing quote is part of the search, so the name Temp does not match Temperature.
    const std::u16string start = u"<fdt:DtmVariable name=\"" + EscapedAttribute(m_name) + u"\"";
    const std::size_t element = document.find(start);
    if (element == std::u16string_view::npos)
        throw EParameterError("the DTM has no parameter \"" + m_name + "\"");
    const std::size_t end = document.find(kEnd, element);
    // The search is bounded by the element's closing tag. Without one, it runs to the end of the
    // document.
    const std::u16string_view variable = document.substr(element, end == std::u16string_view::npos ? end : end - element);
    const std::size_t variant = variable.find(u"<fdt:Variant");
    static constexpr std::array<std::u16string_view, 2> kValues = {u"<fdt:NumberData number=\"",
                                                                   u"<fdt:StringData string=\""};
    for (const std::u16string_view value : kValues) {
        // Without an fdt:Variant, found stays npos for both patterns and Find throws. NumberData
        // is tried before StringData.
        const std::size_t found = variant == std::u16string_view::npos ? variant : variable.find(value, variant);
        if (found == std::u16string_view::npos)
            continue;
        const std::size_t text = found + value.size();
        const std::size_t quote = variable.find(u'"', text);
        if (quote != std::u16string_view::npos)
            return {element + text, quote - text, value == kValues[0]};
    }
    throw EParameterError("the parameter \"" + m_name + "\" holds no number or text that can be set");
}

void CParameterAssignment::Check(std::u16string_view document) const
{
    if (!Find(document).number)
        return;
    char* end = nullptr;
    // strtod must consume the whole value. "12.5" passes and "12.5 bar" is rejected. Text
    // parameters are never checked.
    std::strtod(m_value.c_str(), &end);
    if (m_value.empty() || end != m_value.c_str() + m_value.size())
        throw EParameterError("the parameter \"" + m_name + "\" takes a number, not \"" + m_value + "\"");
}

std::u16string CParameterAssignment::Apply(std::u16string_view document) const
{
    const SPlace place = Find(document);
    std::u16string changed(document);
    // The new value is escaped, so a quote inside it cannot end the attribute.
    changed.replace(place.start, place.length, EscapedAttribute(m_value));
    return changed;
}

std::string CParameterAssignment::ValueIn(std::u16string_view document) const
{
    const SPlace place = Find(document);
    // The attribute text is returned as stored; escapes are not undone.
    return plat::Utf16ToUtf8(document.substr(place.start, place.length));
}
