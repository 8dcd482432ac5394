/*
 * Reads RTF into a CRichTextDocument in one pass over UTF-16 source. CRtfParser walks the
 * characters with a stack of group states: each "{" pushes a copy of the current one and each "}"
 * pops it, so settings made in a group end with it. Control words are looked up in a sorted table
 * and dispatched to the destination, character, paragraph and colour table handlers. Text in the
 * text destination is appended in a format built from the state and the font and colour tables,
 * while the other destinations collect font names, colour components or exact size text. Closing
 * the document's group, or nesting too deep, ends the read with what was read so far.
 */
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
// An offset of this many half points, in twips, stays within kRichMaxTwips.
constexpr int kMaxOffsetHalfPoints = kRichMaxTwips / CRtfReader::kTwipsPerHalfPoint;
// A control word is cut after this many letters; the letters after it are then read as text.
constexpr int kMaxControlWordLength = 32;
// Digits past this many are read but dropped, so the value fits 64 bits before it is clamped to
// int.
constexpr int kMaxParameterDigits = 10;
// Twelve points, the size before any \fs.
constexpr int kDefaultHalfPoints = 24;
// Longer face names are cut: no installed face has one.
constexpr std::size_t kMaxFaceLength = 255;
// The longest exact size text: enough for any float in its shortest form.
constexpr std::size_t kMaxExactSizeLength = 32;

enum class ERtfDestination { Text, FontTable, ColorTable, Bullet, ExactSize, Skipped };

// The state of one group; each "{" copies the enclosing group's state, the destination included,
// so every setting made inside a group ends with it.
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
    // Index into the colour table; 0 by default, which Format uses only when that entry holds a
    // colour.
    int colorIndex = 0;
    SRichParaFormat paragraph;
    // \li and \fi as given; the paragraph's indents follow from them.
    int leftIndent = 0;
    int firstIndent = 0;
    int unicodeSkip = 1;
};

// What a control word does.
enum class ERtfWord {
    Unknown,
    Binary,
    // Destinations.
    FontTable,
    ColorTable,
    Bullet,
    ExactSize,
    // The destinations that hold no text of the document.
    Skipped,
    // Character formatting.
    Plain,
    Bold,
    Italic,
    Underline,
    UnderlineNone,
    Strikeout,
    FontSize,
    Up,
    Down,
    Color,
    Font,
    // Paragraph formatting.
    BulletLevel,
    ParagraphDefault,
    AlignLeft,
    AlignRight,
    AlignCenter,
    LeftIndent,
    FirstIndent,
    RightIndent,
    // Colour table entries.
    Red,
    Green,
    Blue,
    // A word that stands for one visible character.
    Symbol,
    // Words that end a paragraph: rows, pages and sections end one too.
    ParagraphBreak,
    UnicodeSkip,
    Unicode,
    DefaultFont,
};

struct SRtfWordEntry {
    std::u16string_view word;
    ERtfWord kind;
    // The character of a symbol word.
    char16_t symbol = 0;
};

// The control words read, sorted by word for the lookup.
constexpr std::array kRtfWords = std::to_array<SRtfWordEntry>({
    {u"b", ERtfWord::Bold},
    {u"bin", ERtfWord::Binary},
    {u"blue", ERtfWord::Blue},
    {u"bullet", ERtfWord::Symbol, u'\u2022'},
    {u"cell", ERtfWord::Symbol, u'\t'},
    {u"cf", ERtfWord::Color},
    {u"colortbl", ERtfWord::ColorTable},
    {u"deff", ERtfWord::DefaultFont},
    {u"dn", ERtfWord::Down},
    {u"emdash", ERtfWord::Symbol, u'\u2014'},
    {u"emspace", ERtfWord::Symbol, u'\u2003'},
    {u"endash", ERtfWord::Symbol, u'\u2013'},
    {u"enspace", ERtfWord::Symbol, u'\u2002'},
    {u"f", ERtfWord::Font},
    {u"fi", ERtfWord::FirstIndent},
    {u"fldinst", ERtfWord::Skipped},
    {u"fonttbl", ERtfWord::FontTable},
    {u"footer", ERtfWord::Skipped},
    {u"footerf", ERtfWord::Skipped},
    {u"footerl", ERtfWord::Skipped},
    {u"footerr", ERtfWord::Skipped},
    {u"footnote", ERtfWord::Skipped},
    {u"fs", ERtfWord::FontSize},
    {CRtfReader::kExactSizeWord, ERtfWord::ExactSize},
    {u"green", ERtfWord::Green},
    {u"header", ERtfWord::Skipped},
    {u"headerf", ERtfWord::Skipped},
    {u"headerl", ERtfWord::Skipped},
    {u"headerr", ERtfWord::Skipped},
    {u"i", ERtfWord::Italic},
    {u"info", ERtfWord::Skipped},
    {u"ldblquote", ERtfWord::Symbol, u'\u201C'},
    {u"li", ERtfWord::LeftIndent},
    {u"line", ERtfWord::ParagraphBreak},
    {u"listoverridetable", ERtfWord::Skipped},
    {u"listtable", ERtfWord::Skipped},
    {u"lquote", ERtfWord::Symbol, u'\u2018'},
    {u"nestcell", ERtfWord::Symbol, u'\t'},
    {u"object", ERtfWord::Skipped},
    {u"page", ERtfWord::ParagraphBreak},
    {u"par", ERtfWord::ParagraphBreak},
    {u"pard", ERtfWord::ParagraphDefault},
    {u"pict", ERtfWord::Skipped},
    {u"plain", ERtfWord::Plain},
    {u"pn", ERtfWord::Bullet},
    {u"pnlvlblt", ERtfWord::BulletLevel},
    {u"pntext", ERtfWord::Skipped},
    {u"pntxta", ERtfWord::Skipped},
    {u"pntxtb", ERtfWord::Skipped},
    {u"qc", ERtfWord::AlignCenter},
    {u"ql", ERtfWord::AlignLeft},
    {u"qmspace", ERtfWord::Symbol, u'\u2005'},
    {u"qr", ERtfWord::AlignRight},
    {u"rdblquote", ERtfWord::Symbol, u'\u201D'},
    {u"red", ERtfWord::Red},
    {u"revtbl", ERtfWord::Skipped},
    {u"ri", ERtfWord::RightIndent},
    {u"row", ERtfWord::ParagraphBreak},
    {u"rquote", ERtfWord::Symbol, u'\u2019'},
    {u"rsidtbl", ERtfWord::Skipped},
    {u"sect", ERtfWord::ParagraphBreak},
    {u"strike", ERtfWord::Strikeout},
    {u"stylesheet", ERtfWord::Skipped},
    {u"tab", ERtfWord::Symbol, u'\t'},
    {u"u", ERtfWord::Unicode},
    {u"uc", ERtfWord::UnicodeSkip},
    {u"ul", ERtfWord::Underline},
    {u"ulnone", ERtfWord::UnderlineNone},
    {u"up", ERtfWord::Up},
});

// Compares by UTF-16 code units, the order both the sort check and the lookup use: "b" < "bin" <
// "blue" < "bullet".
constexpr bool WordBefore(const SRtfWordEntry& entry, std::u16string_view word)
{
    return entry.word < word;
}

// Checked at compile time; kExactSizeWord has to sort between "fs" and "green" for it to hold.
static_assert(std::is_sorted(kRtfWords.begin(), kRtfWords.end(),
                             [](const SRtfWordEntry& left, const SRtfWordEntry& right) { return WordBefore(left, right.word); }),
              "the control words must stay sorted for the lookup");

// The entry of a control word; Unknown for the words not read.
SRtfWordEntry LookUpWord(std::u16string_view word)
{
    // Binary search; a word not in the table, or a prefix of one such as "bu", gives an Unknown
    // entry.
    const auto found = std::lower_bound(kRtfWords.begin(), kRtfWords.end(), word, WordBefore);
    return found != kRtfWords.end() && found->word == word ? *found : SRtfWordEntry{word, ERtfWord::Unknown};
}

// A size the writer gave exactly, when it is one: a float in its shortest
// form, within the document's bounds.
std::optional<float> ExactPointSize(std::u16string_view text)
{
    // Longer text, a character outside ASCII, trailing characters as in "12pt", infinity, NaN,
    // zero, negatives and sizes over the maximum all give no size; "10.5" gives 10.5.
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
    // The value of a hex digit of either case; −1 for anything else.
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
    // ASCII only: any other letter ends a control word.
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool IsRtfDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

class CRtfParser {
public:
    CRtfParser(std::u16string_view rtf, const SRichCharFormat& plain) : m_rtf(rtf), m_plain(plain)
    {
        m_stack.reserve(kUsualDepth);
    }

    CRichTextDocument Parse()
    {
        // Reading stops at the end of the input or once m_done is set, and the document read so
        // far is returned either way.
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
            // Line breaks in the source only wrap it; a paragraph break needs \par or a backslash
            // before the line break.
            case u'\r':
            case u'\n':
                break;
            default:
                Text(c);
                break;
            }
        }
        return std::move(m_document);
    }

private:
    // Groups seldom nest deeper (the document's, a table's, an entry's, a
    // destination's and a few of text).
    static constexpr std::size_t kUsualDepth = 16;

    // The innermost group's state; the stack never empties, since CloseGroup stops before popping
    // the bottom two entries.
    SRtfGroupState& State() { return m_stack.back(); }

    void OpenGroup()
    {
        // Nesting deeper than kMaxDepth ends the whole read instead of skipping the group.
        if (static_cast<int>(m_stack.size()) > CRtfReader::kMaxDepth) {
            m_done = true;
            return;
        }
        // The new group starts as a copy of its parent, destination included, so a group inside a
        // skipped destination stays skipped.
        m_stack.push_back(m_stack.back());
        m_starred = false;
        m_skip = 0;
    }

    void CloseGroup()
    {
        // The bottom entry is the state outside the document and the next is the document's own
        // group, so the "}" that would pop it ends the read; so does a "}" before any "{".
        if (m_stack.size() <= 2) {
            m_done = true;
            return;
        }
        const SRtfGroupState closed = m_stack.back();
        m_stack.pop_back();
        m_starred = false;
        // A font entry closed by its group without a ";" still keeps its name.
        if (closed.destination == ERtfDestination::FontTable)
            CommitFontName(false);
        // The size is committed when the outermost exact size group closes, into the state of the
        // group around it.
        if (closed.destination == ERtfDestination::ExactSize && State().destination != ERtfDestination::ExactSize)
            CommitExactSize();
        // Closing a \pn group whose state got \pnlvlblt turns the bullet on for the enclosing text
        // and for the paragraph being read.
        if (closed.destination == ERtfDestination::Bullet && State().destination == ERtfDestination::Text
            && closed.paragraph.bullet) {
            State().paragraph.bullet = true;
            m_document.LastParagraphFormat() = State().paragraph;
        }
        m_skip = 0;
    }

    void ControlSequence()
    {
        // A backslash at the very end of the input is dropped.
        if (m_at >= m_rtf.size())
            return;
        const char16_t c = m_rtf[m_at];
        // Anything but a letter makes a one-character control symbol.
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
        // One space after the word or its number delimits it and is not text: "\fs28 Hello" gives
        // \fs with 28 and the text "Hello".
        if (m_at < m_rtf.size() && m_rtf[m_at] == u' ')
            ++m_at;
        ControlWord(word, parameter);
    }

    std::optional<int> Parameter()
    {
        bool negative = false;
        // A minus counts only when a digit follows: "\li-360" gives −360, while in "\b-" the minus
        // is left for the text and \b has no number.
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
        // Escaped braces and backslashes, the non-breaking space and the non-breaking hyphen go
        // through Character as not literal; other symbols, such as \-, add nothing.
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
        // A backslash before a line break is a paragraph break.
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
        // Without two hex digits only the quote is consumed, and what follows is read as text.
        if (high < 0 || low < 0)
            return;
        m_at += 2;
        // "\'e9" gives the byte 14 · 16 + 9 = 233. It goes through the code page as not literal,
        // so an escaped ";" never ends a table entry.
        const char byte = static_cast<char>(high * 16 + low);
        Character(Cp1252ToUtf16(std::string_view(&byte, 1)).front(), false);
    }

    void ControlWord(std::u16string_view word, std::optional<int> parameter)
    {
        // \* marks only the word right after it.
        const bool starred = std::exchange(m_starred, false);
        const SRtfWordEntry entry = LookUpWord(word);
        // \bin is handled before the skipped destination check: its data has to be jumped over in
        // every destination, or its bytes would be read as syntax.
        if (entry.kind == ERtfWord::Binary) {
            SkipBinary(parameter.value_or(0));
            return;
        }
        // Inside a skipped destination every other word is ignored, and its text goes nowhere,
        // since Character has no case for that destination.
        if (State().destination == ERtfDestination::Skipped)
            return;
        // Known destination words take the group even without \*.
        if (Destination(entry.kind))
            return;
        if (starred) {
            // An unknown destination: the whole group goes.
            State().destination = ERtfDestination::Skipped;
            return;
        }
        // Each handler answers true when it used the word; unknown unstarred words fall through
        // and are ignored while the group's text is kept.
        if (CharacterWord(entry.kind, parameter) || ParagraphWord(entry.kind, parameter)
            || TableWord(entry.kind, parameter))
            return;
        switch (entry.kind) {
        case ERtfWord::Symbol:
            Character(entry.symbol, false);
            break;
        case ERtfWord::ParagraphBreak:
            ParagraphBreak();
            break;
        case ERtfWord::UnicodeSkip:
            State().unicodeSkip = std::clamp(parameter.value_or(1), 0, 8);
            break;
        case ERtfWord::Unicode:
            if (parameter)
                UnicodeCharacter(*parameter);
            break;
        case ERtfWord::DefaultFont:
            m_defaultFont = parameter.value_or(0);
            break;
        default:
            break;
        }
    }

    // The `count` bytes after \binN are data, whatever they look like; a
    // count past the end takes the rest. Together they stand for one
    // character where a \u's fallback is skipped.
    void SkipBinary(int count)
    {
        if (count <= 0)
            return;
        // Clamped to what remains, so m_at never passes the end.
        m_at += std::min(static_cast<std::size_t>(count), m_rtf.size() - m_at);
        if (m_skip > 0)
            --m_skip;
    }

    // A word that opens a destination of the group; true when it was one.
    bool Destination(ERtfWord word)
    {
        ERtfDestination destination;
        switch (word) {
        case ERtfWord::FontTable:
            destination = ERtfDestination::FontTable;
            break;
        case ERtfWord::ColorTable:
            destination = ERtfDestination::ColorTable;
            break;
        case ERtfWord::Bullet:
            destination = ERtfDestination::Bullet;
            break;
        case ERtfWord::ExactSize:
            destination = ERtfDestination::ExactSize;
            break;
        case ERtfWord::Skipped:
            destination = ERtfDestination::Skipped;
            break;
        default:
            return false;
        }
        State().destination = destination;
        // Starting a destination clears any exact size text collected before it.
        m_exactSize.clear();
        return true;
    }

    bool CharacterWord(ERtfWord word, std::optional<int> parameter)
    {
        SRtfGroupState& state = State();
        // A toggle without a number, or with any number but 0, turns on: "\b" and "\b1" set bold,
        // "\b0" clears it.
        const bool on = parameter.value_or(1) != 0;
        switch (word) {
        case ERtfWord::Plain: {
            const SRtfGroupState fresh;
            state.font = fresh.font;
            state.halfPoints = fresh.halfPoints;
            state.exactPoints.reset();
            state.bold = state.italic = state.underline = state.strikeout = false;
            state.offset = 0;
            state.colorIndex = 0;
            break;
        }
        case ERtfWord::Bold:
            state.bold = on;
            break;
        case ERtfWord::Italic:
            state.italic = on;
            break;
        case ERtfWord::Underline:
            state.underline = on;
            break;
        case ERtfWord::UnderlineNone:
            state.underline = false;
            break;
        case ERtfWord::Strikeout:
            state.strikeout = on;
            break;
        case ERtfWord::FontSize:
            state.halfPoints = std::clamp(parameter.value_or(kDefaultHalfPoints), 1, kMaxHalfPoints);
            // A new \fs drops an exact size set before it, so an exact size only counts after the
            // \fs it matches.
            state.exactPoints.reset();
            break;
        case ERtfWord::Up:
            // Without a number the text moves 6 half points, that is 3 points.
            state.offset = std::clamp(parameter.value_or(6), 0, kMaxOffsetHalfPoints);
            break;
        case ERtfWord::Down:
            state.offset = -std::clamp(parameter.value_or(6), 0, kMaxOffsetHalfPoints);
            break;
        case ERtfWord::Color:
            // Any index is kept; Format checks it against the table.
            state.colorIndex = parameter.value_or(0);
            break;
        case ERtfWord::Font:
            // In the font table \fN starts a new entry, so the name gathered so far goes to the
            // previous number first.
            if (state.destination == ERtfDestination::FontTable) {
                CommitFontName(false);
                m_fontNumber = parameter.value_or(0);
            } else {
                state.font = parameter.value_or(0);
            }
            break;
        default:
            return false;
        }
        return true;
    }

    bool ParagraphWord(ERtfWord word, std::optional<int> parameter)
    {
        SRtfGroupState& state = State();
        SRichParaFormat& paragraph = state.paragraph;
        // Indent numbers are clamped so that their sums stay in range.
        const int twips = std::clamp(parameter.value_or(0), -kRichMaxTwips, kRichMaxTwips);
        switch (word) {
        case ERtfWord::BulletLevel:
            // Returns before the indents and the document are updated; inside a \pn group the
            // bullet reaches the paragraph when that group closes.
            paragraph.bullet = true;
            return true;
        case ERtfWord::ParagraphDefault:
            paragraph = SRichParaFormat{};
            // \pard clears alignment, indents and bullet together.
            state.leftIndent = state.firstIndent = 0;
            break;
        case ERtfWord::AlignLeft:
            paragraph.alignment = kRichAlignLeft;
            break;
        case ERtfWord::AlignRight:
            paragraph.alignment = kRichAlignRight;
            break;
        case ERtfWord::AlignCenter:
            paragraph.alignment = kRichAlignCenter;
            break;
        case ERtfWord::LeftIndent:
            state.leftIndent = twips;
            break;
        case ERtfWord::FirstIndent:
            state.firstIndent = twips;
            break;
        case ERtfWord::RightIndent:
            paragraph.rightIndent = twips;
            break;
        default:
            return false;
        }
        // The first line starts at \li + \fi; the following lines \fi further in.
        paragraph.indent = state.leftIndent + state.firstIndent;
        // \li720\fi-360 gives indent 360 and hanging 360: the first line at 360 twips and the
        // following ones at 720.
        paragraph.hanging = -state.firstIndent;
        // Only the text destination writes through; a \pn group changes its own copy, which
        // CloseGroup reads.
        if (state.destination == ERtfDestination::Text)
            m_document.LastParagraphFormat() = paragraph;
        return true;
    }

    bool TableWord(ERtfWord word, std::optional<int> parameter)
    {
        if (State().destination != ERtfDestination::ColorTable)
            return false;
        // Each component starts the pending entry at 0 when none is pending and sets its own byte,
        // red lowest, green next and blue third, so \red255\green128\blue0 gives 0x0080FF.
        const auto component = static_cast<COLORREF>(std::clamp(parameter.value_or(0), 0, 255));
        COLORREF& color = m_pendingColor.emplace(m_pendingColor.value_or(0));
        switch (word) {
        case ERtfWord::Red:
            color = (color & 0xFFFF00u) | component;
            return true;
        case ERtfWord::Green:
            color = (color & 0xFF00FFu) | (component << 8);
            return true;
        case ERtfWord::Blue:
            color = (color & 0x00FFFFu) | (component << 16);
            return true;
        default:
            return false;
        }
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
        // The state's paragraph format settles the paragraph being closed, so settings made after
        // its text still apply, and the new paragraph starts in the same format.
        m_document.LastParagraphFormat() = State().paragraph;
        m_document.AppendParagraph(State().paragraph);
    }

    // A character that stands as itself in the source, with the ones that
    // follow it up to the next control, group or line break: in the text
    // they take one format, so they go into the document at once.
    void Text(char16_t first)
    {
        // While fallback characters are being skipped, or outside the text, characters go one by
        // one through Character, as literal.
        if (m_skip > 0 || State().destination != ERtfDestination::Text) {
            Character(first, true);
            return;
        }
        const std::size_t start = m_at - 1;
        // The stretch up to the next brace, backslash or line break shares one format and goes to
        // Append in one call.
        while (m_at < m_rtf.size() && !IsRtfSyntax(m_rtf[m_at]))
            ++m_at;
        m_document.LastParagraphFormat() = State().paragraph;
        m_document.Append(m_rtf.substr(start, m_at - start), Format());
    }

    static bool IsRtfSyntax(char16_t c) { return c == u'{' || c == u'}' || c == u'\\' || c == u'\r' || c == u'\n'; }

    // A character of the input; `literal` when it stood as itself in the source.
    void Character(char16_t c, bool literal)
    {
        if (m_skip > 0) {
            --m_skip;
            return;
        }
        switch (State().destination) {
        case ERtfDestination::Text:
            // Paragraphs break only through ParagraphBreak; a CR or LF reaching here adds nothing.
            if (c != u'\r' && c != u'\n') {
                m_document.LastParagraphFormat() = State().paragraph;
                m_document.Append(std::u16string_view(&c, 1), Format());
            }
            break;
        case ERtfDestination::FontTable:
            // Only a ";" from the source ends a font entry; a name longer than kMaxFaceLength
            // loses the rest.
            if (literal && c == u';')
                CommitFontName(true);
            else if (m_fontName.size() < kMaxFaceLength)
                m_fontName += c;
            break;
        case ERtfDestination::ColorTable:
            // A ";" closes a colour entry; one without any component stays empty.
            if (literal && c == u';') {
                m_colors.push_back(m_pendingColor);
                m_pendingColor.reset();
            }
            break;
        case ERtfDestination::ExactSize:
            // The check lets the text reach one character past kMaxExactSizeLength, so an
            // over-long size fails ExactPointSize instead of being read from a cut prefix.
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
        // The first name given to a number stays; later entries with the same number are dropped,
        // and nothing is stored before the table's first \f.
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
        // After \fs21 an exact "10.4" stands, since 10.4 · 2 rounds to 21; after \fs24 it is
        // dropped.
        if (exact && CRtfReader::HalfPoints(*exact) == State().halfPoints)
            State().exactPoints = exact;
    }

    // The format of text read now; the same object every time, so that its
    // face keeps its memory from one character to the next.
    const SRichCharFormat& Format()
    {
        const SRtfGroupState& state = m_stack.back();
        SRichCharFormat& format = m_format;
        // Each call starts again from the plain format, so nothing of the previous text's format
        // carries over.
        format = m_plain;
        // A font number missing from the table falls back to the default font; with neither, the
        // plain format's face stays.
        auto font = m_fonts.find(state.font >= 0 ? state.font : m_defaultFont);
        if (font == m_fonts.end())
            font = m_fonts.find(m_defaultFont);
        if (font != m_fonts.end())
            format.font.face = font->second;
        // \fs28 gives 14 points unless an exact size stands.
        format.font.pointSize = state.exactPoints.value_or(static_cast<float>(state.halfPoints) / 2.0f);
        format.font.weight = state.bold ? 700 : 400;
        format.font.italic = state.italic;
        format.font.underline = state.underline;
        format.font.strikeout = state.strikeout;
        // The state keeps half points; the document stores twips.
        format.offset = state.offset * CRtfReader::kTwipsPerHalfPoint;
        // An index outside the table, or an empty entry, keeps the plain format's colour.
        if (state.colorIndex >= 0 && static_cast<std::size_t>(state.colorIndex) < m_colors.size()
            && m_colors[static_cast<std::size_t>(state.colorIndex)])
            format.color = *m_colors[static_cast<std::size_t>(state.colorIndex)];
        // The reference stays valid until the next call, which rewrites the same object.
        return format;
    }

    std::u16string_view m_rtf;
    std::size_t m_at = 0;
    SRichCharFormat m_plain;
    SRichCharFormat m_format;
    CRichTextDocument m_document;
    // The state outside the document's group stays at the bottom.
    std::vector<SRtfGroupState> m_stack{SRtfGroupState{}};
    // Set by too deep nesting or by closing the document's group; Parse stops then.
    bool m_done = false;
    // Set by \*, and cleared by the next control word and by any group boundary.
    bool m_starred = false;
    // Fallback characters still to skip after a \u.
    int m_skip = 0;
    std::map<int, std::u16string> m_fonts;
    // The font used where a group sets none or names one missing from the table; 0 until \deff.
    int m_defaultFont = 0;
    // -1 until the font table's first \f; names read before then are not stored.
    int m_fontNumber = -1;
    std::u16string m_fontName;
    std::u16string m_exactSize;
    // Colour table entries; none for "auto".
    std::vector<std::optional<COLORREF>> m_colors;
    // The colour being read: set by the first component of an entry and stored at its ";".
    std::optional<COLORREF> m_pendingColor;
};

} // namespace

bool CRtfReader::IsRtf(std::u16string_view text)
{
    // Only the opening "{\rtf" is checked; the rest is left to Read.
    return text.starts_with(u"{\\rtf");
}

int CRtfReader::HalfPoints(float pointSize)
{
    // NaN counts as 0, and the result is at least 1 half point: 10.4 gives 21, 0 gives 1, and
    // sizes past the maximum give kMaxHalfPoints.
    const float bounded = std::isnan(pointSize) ? 0.0f : std::clamp(pointSize, 0.0f, kRichMaxPointSize);
    return std::clamp(static_cast<int>(std::lround(bounded * 2)), 1, kMaxHalfPoints);
}

CRichTextDocument CRtfReader::Read(std::u16string_view rtf, const SRichCharFormat& plain)
{
    // A fresh parser per call, so no font or colour table carries from one read to the next.
    return CRtfParser(rtf, plain).Parse();
}

} // namespace plat
