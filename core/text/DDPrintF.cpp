/*
 * Turns typed values into text. DDFormatString applies one printf format to one value through the
 * CPrintfFormat call chosen by the value's kind. When that call refuses, it falls back to the
 * value's text form, and it cuts its result to kMaxFormattedLength. DDPrintF walks a format from
 * one "%" to the next and splits each placeholder into specification and selector. It finds the
 * value with Select and renders it with Piece, which calls DDFormatString only when a
 * specification is present.
 */
#include "core/text/DDPrintF.h"

#include "core/text/TextView.h"
#include "platform/base/PrintfFormat.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace {

// A missing value shows its label between these two parts: selector "007" gives "%{BAD_VALUE<7>}",
// and key "s" gives "%{BAD_VALUE<s>}".
constexpr std::string_view kBadValueOpen = "%{BAD_VALUE<";
constexpr std::string_view kBadValueClose = ">}";
// Place numbers with more digits than this are beyond any collection.
constexpr std::size_t kMaxPlaceDigits = 9;

std::string Clip(std::string text)
{
    if (text.size() > static_cast<std::size_t>(kMaxFormattedLength))
        text.resize(static_cast<std::size_t>(kMaxFormattedLength));
    return text;
}

std::string TextForm(const CDDCommonVariant& value)
{
    return std::string(TextView(value.ToString(1)));
}

// The value passed the way its kind asks for; nothing when the format does
// not fit that kind.
std::optional<std::string> FormatByKind(const char* format, const CDDCommonVariant& value)
{
    switch (value.getVariantType()) {
    case vtBoolean:
        return CPrintfFormat::TryInteger(format, value.getBool() ? 1 : 0);
    case vtInteger:
    case vtLong:
        return CPrintfFormat::TryInteger(format, static_cast<std::int32_t>(value.getLong()));
    case vtDateTime:
        return CPrintfFormat::TryInteger(format, static_cast<std::int32_t>(value.getDateTime()));
    case vtUnsignedLong:
    case vtUnsignedInteger:
        return CPrintfFormat::TryUnsigned(format, static_cast<std::uint32_t>(value.getUnsignedLong()));
    case vtFloat:
    case vtDouble:
    case vtCurrency:
        return CPrintfFormat::TryReal(format, value.getDouble());
    case vtString:
        return CPrintfFormat::TryText(format, value.getString());
    case vtByte:
        return CPrintfFormat::TryText(format, std::string(1, value.getByte()).c_str());
    default:
        return std::nullopt;
    }
}

struct SSelection {
    const CDDCommonVariant* value = nullptr;
    std::string label; // what a missing value shows
};

// A digit-led selector picks by place in insertion order, any other by key.
SSelection Select(const CVBCollection& values, std::string_view selector)
{
    SSelection result;
    if (selector.empty() || !IsDecimalDigit(selector.front())) {
        result.label = std::string(selector);
        result.value = values.getcItem(CStrPP(result.label.c_str()));
        return result;
    }
    // Only the leading digits count, so "1abc" picks place 1 and shows "1" when that place is
    // missing.
    std::size_t digits = 0;
    while (digits < selector.size() && IsDecimalDigit(selector[digits]))
        ++digits;
    std::string_view number = selector.substr(0, digits);
    // Leading zeros are dropped but one zero stays: "000" becomes "0" and "012" becomes "12".
    while (number.size() > 1 && number.front() == '0')
        number.remove_prefix(1);
    result.label = std::string(number);
    // Nine digits reach at most 999999999, which is below the int limit, so stoi cannot overflow
    // here; a longer number leaves the value missing.
    if (number.size() <= kMaxPlaceDigits)
        result.value = values.getcItemAt(std::stoi(result.label));
    return result;
}

std::string Piece(const CVBCollection& values, std::string_view printfSpec, std::string_view selector)
{
    const SSelection selection = Select(values, selector);
    if (!selection.value)
        return std::string(kBadValueOpen) + selection.label + std::string(kBadValueClose);
    // Without a specification, as in "%{x}", the text form is used unclipped; only DDFormatString
    // clips.
    if (printfSpec.empty())
        return TextForm(*selection.value);
    const std::string format = "%" + std::string(printfSpec);
    return std::string(TextView(DDFormatString(CStrPP(format.c_str()), *selection.value)));
}

} // namespace

CStrPP DDFormatString(const CStrPP& format, const CDDCommonVariant& value)
{
    if (value.getVariantType() == vtNull)
        return CStrPP();
    // Pointer values refuse every conversion: they show their text form.
    const std::optional<std::string> text = value.IsPointer() ? std::nullopt : FormatByKind(format, value);
    return CStrPP(Clip(text ? *text : TextForm(value)).c_str());
}

CStrPP DDPrintF(const CStrPP& format, const CVBCollection& values)
{
    std::string out;
    std::string_view rest = TextView(format);
    for (;;) {
        const std::size_t percent = rest.find('%');
        if (percent == std::string_view::npos) {
            out.append(rest);
            break;
        }
        out.append(rest.substr(0, percent));
        const std::string_view afterPercent = rest.substr(percent + 1);
        // The placeholder ends at the first "}" after the "%", and its "{" is the first one before
        // that "}". For example, "%5.2f{0} V" gives specification "5.2f" and selector "0", and
        // scanning goes on at " V". Prose between "%" and "{" is also taken as a specification; if
        // it fits no conversion, the text form is used.
        const std::size_t close = afterPercent.find('}');
        const std::size_t open = afterPercent.substr(0, close).find('{');
        // In "50% done" no "}" follows the "%", so the result is "50 done" and scanning stops.
        if (close == std::string_view::npos || open == std::string_view::npos) {
            out.append(afterPercent);
            break;
        }
        out += Piece(values, afterPercent.substr(0, open), afterPercent.substr(open + 1, close - open - 1));
        // Scanning resumes after the "}", so a "%" inside an inserted value is never read as a
        // placeholder.
        rest = afterPercent.substr(close + 1);
    }
    return CStrPP(out.c_str());
}

CStrPP DDPrintF(const CStrPP& format, const CDDCommonVariant& value)
{
    CVBCollection values;
    // The key "0" is never reached by key: the selector "0" is digit-led, so this value is found
    // by its place.
    values.Add(CStrPP("0"), value);
    return DDPrintF(format, values);
}
