#include "platform/ui/richtext/RtfReader.h"

#include "platform/base/CodePage.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace plat {

namespace {

// Bounds of the numbers a document may carry, so that sums of them stay in range.
constexpr int kMaxHalfPoints = static_cast<int>(kRichMaxPointSize * 2);
constexpr int kMaxOffsetHalfPoints = kRichMaxTwips / CRtfReader::kTwipsPerHalfPoint;
constexpr int kMaxControlWordLength = 32;
constexpr int kMaxParameterDigits = 10;
constexpr int kDefaultHalfPoints = 24;
// Longer face names are cut: no installed face has one.
constexpr std::size_t kMaxFaceLength = 255;
// The longest exact size text: enough for any float in its shortest form.
constexpr std::size_t kMaxExactSizeLength = 32;

enum class ERtfDestination { Text, FontTable, ColorTable, Bullet, ExactSize, Skipped };

struct SRtfGroupState {
    ERtfDestination destination = ERtfDestination::Text;
    // -1: the default font (\deff).
    int font = -1;
    int halfPoints = kDefaultHalfPoints;
    // The size as the writer had it, when it lies between half points.
    std::optional<float> exactPoints;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
    int offset = 0;
    int colorIndex = 0;
    SRichParaFormat paragraph;
    // \li and \fi as given; the paragraph's indents follow from them.
    int leftIndent = 0;
    int firstIndent = 0;
    int unicodeSkip = 1;
};

// The destinations that hold no text of the document.
bool IsSkippedDestination(std::u16string_view word)
{
    static constexpr std::array<std::u16string_view, 21> kSkipped{
        u"stylesheet",        u"info",    u"pict",   u"object",  u"header",  u"headerl",
        u"headerr",           u"headerf", u"footer", u"footerl", u"footerr", u"footerf",
        u"footnote",          u"fldinst", u"pntext", u"pntxta",  u"pntxtb",  u"listtable",
        u"listoverridetable", u"revtbl",  u"rsidtbl"};
    return std::find(kSkipped.begin(), kSkipped.end(), word) != kSkipped.end();
}

// The words that stand for one visible character.
std::optional<char16_t> SymbolWordCharacter(std::u16string_view word)
{
    static constexpr std::array<std::pair<std::u16string_view, char16_t>, 13> kSymbols{{
        {u"lquote", u'\u2018'},
        {u"rquote", u'\u2019'},
        {u"ldblquote", u'\u201C'},
        {u"rdblquote", u'\u201D'},
        {u"emdash", u'\u2014'},
        {u"endash", u'\u2013'},
        {u"bullet", u'\u2022'},
        {u"emspace", u'\u2003'},
        {u"enspace", u'\u2002'},
        {u"qmspace", u'\u2005'},
        {u"tab", u'\t'},
        {u"cell", u'\t'},
        {u"nestcell", u'\t'},
    }};
    const auto symbol = std::find_if(kSymbols.begin(), kSymbols.end(), [&](const auto& entry) { return entry.first == word; });
    if (symbol == kSymbols.end())
        return std::nullopt;
    return symbol->second;
}

// The words that end a paragraph: rows, pages and sections end one too.
bool IsParagraphBreakWord(std::u16string_view word)
{
    static constexpr std::array<std::u16string_view, 5> kBreaks{u"par", u"line", u"row", u"page", u"sect"};
    return std::find(kBreaks.begin(), kBreaks.end(), word) != kBreaks.end();
}

// A size the writer gave exactly, when it is one: a float in its shortest
// form, within the document's bounds.
std::optional<float> ExactPointSize(std::u16string_view text)
{
    if (text.size() > kMaxExactSizeLength)
        return std::nullopt;
    std::string ascii;
    for (char16_t c : text) {
        if (c > 0x7F)
            return std::nullopt;
        ascii += static_cast<char>(c);
    }
    float value = 0;
    const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (error != std::errc{} || end != ascii.data() + ascii.size() || !std::isfinite(value) || value <= 0
        || value > kRichMaxPointSize)
        return std::nullopt;
    return value;
}

int RtfHexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

bool IsRtfLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool IsRtfDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

class CRtfParser {
public:
    CRtfParser(std::u16string_view rtf, const SRichCharFormat& plain) : m_rtf(rtf), m_plain(plain) { }

    CRichTextDocument Parse()
    {
        while (m_at < m_rtf.size() && !m_done) {
            const char16_t c = m_rtf[m_at++];
            switch (c) {
            case u'{':
                OpenGroup();
                break;
            case u'}':
                CloseGroup();
                break;
            case u'\\':
                ControlSequence();
                break;
            case u'\r':
            case u'\n':
                break;
            default:
                Character(c, true);
                break;
            }
        }
        return std::move(m_document);
    }

private:
    SRtfGroupState& State() { return m_stack.back(); }

    void OpenGroup()
    {
        if (static_cast<int>(m_stack.size()) > CRtfReader::kMaxDepth) {
            m_done = true;
            return;
        }
        m_stack.push_back(m_stack.back());
        m_starred = false;
        m_skip = 0;
    }

    void CloseGroup()
    {
        if (m_stack.size() <= 2) {
            m_done = true;
            return;
        }
        const SRtfGroupState closed = m_stack.back();
        m_stack.pop_back();
        m_starred = false;
        if (closed.destination == ERtfDestination::FontTable)
            CommitFontName(false);
        if (closed.destination == ERtfDestination::ExactSize && State().destination != ERtfDestination::ExactSize)
            CommitExactSize();
        if (closed.destination == ERtfDestination::Bullet && State().destination == ERtfDestination::Text
            && closed.paragraph.bullet) {
            State().paragraph.bullet = true;
            m_document.LastParagraphFormat() = State().paragraph;
        }
        m_skip = 0;
    }

    void ControlSequence()
    {
        if (m_at >= m_rtf.size())
            return;
        const char16_t c = m_rtf[m_at];
        if (!IsRtfLetter(c)) {
            ++m_at;
            ControlSymbol(c);
            return;
        }
        const std::size_t start = m_at;
        while (m_at < m_rtf.size() && IsRtfLetter(m_rtf[m_at]) && m_at - start < kMaxControlWordLength)
            ++m_at;
        const std::u16string_view word = m_rtf.substr(start, m_at - start);
        std::optional<int> parameter = Parameter();
        if (m_at < m_rtf.size() && m_rtf[m_at] == u' ')
            ++m_at;
        ControlWord(word, parameter);
    }

    std::optional<int> Parameter()
    {
        bool negative = false;
        if (m_at < m_rtf.size() && m_rtf[m_at] == u'-' && m_at + 1 < m_rtf.size() && IsRtfDigit(m_rtf[m_at + 1])) {
            negative = true;
            ++m_at;
        }
        if (m_at >= m_rtf.size() || !IsRtfDigit(m_rtf[m_at]))
            return std::nullopt;
        std::int64_t value = 0;
        for (int digits = 0; m_at < m_rtf.size() && IsRtfDigit(m_rtf[m_at]); ++m_at, ++digits)
            if (digits < kMaxParameterDigits)
                value = value * 10 + (m_rtf[m_at] - u'0');
        value = std::clamp<std::int64_t>(negative ? -value : value, INT32_MIN, INT32_MAX);
        return static_cast<int>(value);
    }

    void ControlSymbol(char16_t c)
    {
        switch (c) {
        case u'\\':
        case u'{':
        case u'}':
            Character(c, false);
            break;
        case u'~':
            Character(u'\u00A0', false);
            break;
        case u'_':
            Character(u'\u2011', false);
            break;
        case u'*':
            m_starred = true;
            break;
        case u'\'':
            HexByte();
            break;
        case u'\r':
        case u'\n':
            ParagraphBreak();
            break;
        default:
            break;
        }
    }

    void HexByte()
    {
        const int high = m_at < m_rtf.size() ? RtfHexDigit(m_rtf[m_at]) : -1;
        const int low = m_at + 1 < m_rtf.size() ? RtfHexDigit(m_rtf[m_at + 1]) : -1;
        if (high < 0 || low < 0)
            return;
        m_at += 2;
        const char byte = static_cast<char>(high * 16 + low);
        Character(Cp1252ToUtf16(std::string_view(&byte, 1)).front(), false);
    }

    void ControlWord(std::u16string_view word, std::optional<int> parameter)
    {
        // \* marks only the word right after it.
        const bool starred = std::exchange(m_starred, false);
        if (word == u"bin") {
            SkipBinary(parameter.value_or(0));
            return;
        }
        if (State().destination == ERtfDestination::Skipped)
            return;
        if (Destination(word))
            return;
        if (starred) {
            // An unknown destination: the whole group goes.
            State().destination = ERtfDestination::Skipped;
            return;
        }
        if (CharacterWord(word, parameter) || ParagraphWord(word, parameter) || TableWord(word, parameter))
            return;
        if (const std::optional<char16_t> symbol = SymbolWordCharacter(word))
            Character(*symbol, false);
        else if (IsParagraphBreakWord(word))
            ParagraphBreak();
        else if (word == u"uc")
            State().unicodeSkip = std::clamp(parameter.value_or(1), 0, 8);
        else if (word == u"u" && parameter)
            UnicodeCharacter(*parameter);
        else if (word == u"deff")
            m_defaultFont = parameter.value_or(0);
    }

    // The `count` bytes after \binN are data, whatever they look like; a
    // count past the end takes the rest. Together they stand for one
    // character where a \u's fallback is skipped.
    void SkipBinary(int count)
    {
        if (count <= 0)
            return;
        m_at += std::min(static_cast<std::size_t>(count), m_rtf.size() - m_at);
        if (m_skip > 0)
            --m_skip;
    }

    // A word that opens a destination of the group; true when it was one.
    bool Destination(std::u16string_view word)
    {
        ERtfDestination destination;
        if (word == u"fonttbl")
            destination = ERtfDestination::FontTable;
        else if (word == u"colortbl")
            destination = ERtfDestination::ColorTable;
        else if (word == u"pn")
            destination = ERtfDestination::Bullet;
        else if (word == CRtfReader::kExactSizeWord)
            destination = ERtfDestination::ExactSize;
        else if (IsSkippedDestination(word))
            destination = ERtfDestination::Skipped;
        else
            return false;
        State().destination = destination;
        m_exactSize.clear();
        return true;
    }

    bool CharacterWord(std::u16string_view word, std::optional<int> parameter)
    {
        SRtfGroupState& state = State();
        const bool on = parameter.value_or(1) != 0;
        if (word == u"plain") {
            const SRtfGroupState fresh;
            state.font = fresh.font;
            state.halfPoints = fresh.halfPoints;
            state.exactPoints.reset();
            state.bold = state.italic = state.underline = state.strikeout = false;
            state.offset = 0;
            state.colorIndex = 0;
        } else if (word == u"b") {
            state.bold = on;
        } else if (word == u"i") {
            state.italic = on;
        } else if (word == u"ul") {
            state.underline = on;
        } else if (word == u"ulnone") {
            state.underline = false;
        } else if (word == u"strike") {
            state.strikeout = on;
        } else if (word == u"fs") {
            state.halfPoints = std::clamp(parameter.value_or(kDefaultHalfPoints), 1, kMaxHalfPoints);
            state.exactPoints.reset();
        } else if (word == u"up") {
            state.offset = std::clamp(parameter.value_or(6), 0, kMaxOffsetHalfPoints);
        } else if (word == u"dn") {
            state.offset = -std::clamp(parameter.value_or(6), 0, kMaxOffsetHalfPoints);
        } else if (word == u"cf") {
            state.colorIndex = parameter.value_or(0);
        } else if (word == u"f") {
            if (state.destination == ERtfDestination::FontTable) {
                CommitFontName(false);
                m_fontNumber = parameter.value_or(0);
            } else {
                state.font = parameter.value_or(0);
            }
        } else {
            return false;
        }
        return true;
    }

    bool ParagraphWord(std::u16string_view word, std::optional<int> parameter)
    {
        SRtfGroupState& state = State();
        SRichParaFormat& paragraph = state.paragraph;
        const int twips = std::clamp(parameter.value_or(0), -kRichMaxTwips, kRichMaxTwips);
        if (word == u"pnlvlblt") {
            paragraph.bullet = true;
            return true;
        }
        if (word == u"pard") {
            paragraph = SRichParaFormat{};
            state.leftIndent = state.firstIndent = 0;
        } else if (word == u"ql") {
            paragraph.alignment = kRichAlignLeft;
        } else if (word == u"qr") {
            paragraph.alignment = kRichAlignRight;
        } else if (word == u"qc") {
            paragraph.alignment = kRichAlignCenter;
        } else if (word == u"li") {
            state.leftIndent = twips;
        } else if (word == u"fi") {
            state.firstIndent = twips;
        } else if (word == u"ri") {
            paragraph.rightIndent = twips;
        } else {
            return false;
        }
        // The first line starts at \li + \fi; the following lines \fi further in.
        paragraph.indent = state.leftIndent + state.firstIndent;
        paragraph.hanging = -state.firstIndent;
        if (state.destination == ERtfDestination::Text)
            m_document.LastParagraphFormat() = paragraph;
        return true;
    }

    bool TableWord(std::u16string_view word, std::optional<int> parameter)
    {
        if (State().destination != ERtfDestination::ColorTable)
            return false;
        const auto component = static_cast<COLORREF>(std::clamp(parameter.value_or(0), 0, 255));
        COLORREF& color = m_pendingColor.emplace(m_pendingColor.value_or(0));
        if (word == u"red")
            color = (color & 0xFFFF00u) | component;
        else if (word == u"green")
            color = (color & 0xFF00FFu) | (component << 8);
        else if (word == u"blue")
            color = (color & 0x00FFFFu) | (component << 16);
        else
            return false;
        return true;
    }

    void UnicodeCharacter(int code)
    {
        Character(static_cast<char16_t>(code < 0 ? code + 65536 : code), false);
        m_skip = State().unicodeSkip;
    }

    void ParagraphBreak()
    {
        if (State().destination != ERtfDestination::Text)
            return;
        m_document.LastParagraphFormat() = State().paragraph;
        m_document.AppendParagraph(State().paragraph);
    }

    // A character of the input; `literal` when it stood as itself in the source.
    void Character(char16_t c, bool literal)
    {
        if (m_skip > 0) {
            --m_skip;
            return;
        }
        switch (State().destination) {
        case ERtfDestination::Text:
            if (c != u'\r' && c != u'\n') {
                m_document.LastParagraphFormat() = State().paragraph;
                m_document.Append(std::u16string_view(&c, 1), Format());
            }
            break;
        case ERtfDestination::FontTable:
            if (literal && c == u';')
                CommitFontName(true);
            else if (m_fontName.size() < kMaxFaceLength)
                m_fontName += c;
            break;
        case ERtfDestination::ColorTable:
            if (literal && c == u';') {
                m_colors.push_back(m_pendingColor);
                m_pendingColor.reset();
            }
            break;
        case ERtfDestination::ExactSize:
            if (m_exactSize.size() <= kMaxExactSizeLength)
                m_exactSize += c;
            break;
        default:
            break;
        }
    }

    // The name read so far becomes the current font number's; `ended` when
    // its ";" came (an empty name counts only then).
    void CommitFontName(bool ended)
    {
        if (m_fontNumber >= 0 && (ended || !m_fontName.empty()) && !m_fonts.contains(m_fontNumber))
            m_fonts[m_fontNumber] = m_fontName;
        m_fontName.clear();
    }

    // The exact size stands when it agrees with the \fs before it, so that
    // a stale one never overrides a size set by other means.
    void CommitExactSize()
    {
        const std::optional<float> exact = ExactPointSize(m_exactSize);
        m_exactSize.clear();
        if (exact && CRtfReader::HalfPoints(*exact) == State().halfPoints)
            State().exactPoints = exact;
    }

    SRichCharFormat Format() const
    {
        const SRtfGroupState& state = m_stack.back();
        SRichCharFormat format = m_plain;
        auto font = m_fonts.find(state.font >= 0 ? state.font : m_defaultFont);
        if (font == m_fonts.end())
            font = m_fonts.find(m_defaultFont);
        if (font != m_fonts.end())
            format.font.face = font->second;
        format.font.pointSize = state.exactPoints.value_or(static_cast<float>(state.halfPoints) / 2.0f);
        format.font.weight = state.bold ? 700 : 400;
        format.font.italic = state.italic;
        format.font.underline = state.underline;
        format.font.strikeout = state.strikeout;
        format.offset = state.offset * CRtfReader::kTwipsPerHalfPoint;
        if (state.colorIndex >= 0 && static_cast<std::size_t>(state.colorIndex) < m_colors.size()
            && m_colors[static_cast<std::size_t>(state.colorIndex)])
            format.color = *m_colors[static_cast<std::size_t>(state.colorIndex)];
        return format;
    }

    std::u16string_view m_rtf;
    std::size_t m_at = 0;
    SRichCharFormat m_plain;
    CRichTextDocument m_document;
    // The state outside the document's group stays at the bottom.
    std::vector<SRtfGroupState> m_stack{SRtfGroupState{}};
    bool m_done = false;
    bool m_starred = false;
    // Fallback characters still to skip after a \u.
    int m_skip = 0;
    std::map<int, std::u16string> m_fonts;
    int m_defaultFont = 0;
    int m_fontNumber = -1;
    std::u16string m_fontName;
    std::u16string m_exactSize;
    // Colour table entries; none for "auto".
    std::vector<std::optional<COLORREF>> m_colors;
    std::optional<COLORREF> m_pendingColor;
};

} // namespace

bool CRtfReader::IsRtf(std::u16string_view text)
{
    return text.starts_with(u"{\\rtf");
}

int CRtfReader::HalfPoints(float pointSize)
{
    const float bounded = std::isnan(pointSize) ? 0.0f : std::clamp(pointSize, 0.0f, kRichMaxPointSize);
    return std::clamp(static_cast<int>(std::lround(bounded * 2)), 1, kMaxHalfPoints);
}

CRichTextDocument CRtfReader::Read(std::u16string_view rtf, const SRichCharFormat& plain)
{
    return CRtfParser(rtf, plain).Parse();
}

} // namespace plat
