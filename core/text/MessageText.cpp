#include "core/text/MessageText.h"

#include "core/text/MessageTable.h"
#include "core/text/TextView.h"

#include <string>
#include <string_view>

namespace {

constexpr char kSeparator = '|';
constexpr std::string_view kFallbackLanguage = "en";
constexpr std::uint32_t kObjectErrorTextBase = 1200;
// A numeric language code is read from at most this many digits.
constexpr std::size_t kMaxCodeDigits = 3;

CStrPP ToStrPP(const std::string& text)
{
    return CStrPP(text.c_str());
}

// A lone LF, a lone CR and CR LF all become CR LF.
std::string NormalizeLineEnds(std::string_view text)
{
    std::string out;
    out.reserve(text.size() * 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            out += "\r\n";
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            out += c;
        }
    }
    return out;
}

// Numbers without a language give two blanks, which match no language.
std::string_view LetterCode(int number)
{
    switch (number) {
    case 1:
        return "en";
    case 33:
        return "fr";
    case 34:
        return "es";
    case 39:
        return "it";
    case 49:
        return "de";
    default:
        return "  ";
    }
}

// The text with every numeric language code replaced by its two letters.
// Only the digits are replaced, so the text after a one-digit code stays
// whole; a code of zero stays as it is.
std::string RewriteNumericCodes(std::string_view text)
{
    std::string out;
    std::size_t copied = 0;
    std::size_t bar = text.find(kSeparator);
    while (bar != std::string_view::npos) {
        const std::size_t first = bar + 1;
        std::size_t digits = 0;
        int number = 0;
        while (digits < kMaxCodeDigits && first + digits < text.size() && IsDecimalDigit(text[first + digits])) {
            number = number * 10 + (text[first + digits] - '0');
            ++digits;
        }
        if (number != 0) {
            out.append(text.substr(copied, first - copied));
            out.append(LetterCode(number));
            copied = first + digits;
        }
        const std::size_t codeEnd = text.find(kSeparator, first);
        if (codeEnd == std::string_view::npos)
            break;
        bar = text.find(kSeparator, codeEnd + 1);
    }
    out.append(text.substr(copied));
    return out;
}

// Compares the first two characters of the language with the two characters
// that follow a bar, a short language ending the comparison with its end.
bool CodeMatches(std::string_view afterBar, std::string_view language)
{
    for (std::size_t i = 0; i < 2; ++i) {
        const char wanted = i < language.size() ? language[i] : '\0';
        const char code = i < afterBar.size() ? afterBar[i] : '\0';
        if (wanted != code)
            return false;
        if (wanted == '\0')
            return true;
    }
    return true;
}

struct SSegmentSearch {
    bool found = false;
    bool brokenOff = false; // a code without the bar that ends it
    std::string_view segment;
};

SSegmentSearch FindSegment(std::string_view text, std::string_view language)
{
    SSegmentSearch result;
    std::size_t bar = text.find(kSeparator);
    while (bar != std::string_view::npos) {
        const std::size_t codeEnd = text.find(kSeparator, bar + 1);
        if (codeEnd == std::string_view::npos) {
            result.brokenOff = true;
            return result;
        }
        const std::size_t next = text.find(kSeparator, codeEnd + 1);
        if (CodeMatches(text.substr(bar + 1), language)) {
            result.found = true;
            result.segment = text.substr(codeEnd + 1, next == std::string_view::npos ? next : next - codeEnd - 1);
            return result;
        }
        bar = next;
    }
    return result;
}

// The language's segment, else the English one, else the default text; a
// text whose segments break off gives its default text.
std::string_view PickLanguage(std::string_view text, std::string_view language)
{
    const std::string_view defaultText = text.substr(0, text.find(kSeparator));
    for (const std::string_view wanted : {language, kFallbackLanguage}) {
        const SSegmentSearch search = FindSegment(text, wanted);
        if (search.found)
            return search.segment;
        if (search.brokenOff)
            return defaultText;
    }
    return defaultText;
}

} // namespace

CStrPP LoadStdString(std::uint32_t id)
{
    const char* stored = CMessageTable::Find(id);
    return stored ? ToStrPP(NormalizeLineEnds(stored)) : CStrPP();
}

CStrPP LoadObjectErrorCode(std::int32_t code)
{
    // Unsigned arithmetic: codes near the ends of the range wrap to ids
    // without an entry instead of overflowing.
    return LoadStdString(static_cast<std::uint32_t>(code) + kObjectErrorTextBase);
}

CStrPP FilterLanguageText(const CStrPP& text, const CStrPP& language)
{
    if (text.Len() == 0)
        return CStrPP();
    const std::string rewritten = RewriteNumericCodes(TextView(text));
    return ToStrPP(NormalizeLineEnds(PickLanguage(rewritten, TextView(language))));
}
