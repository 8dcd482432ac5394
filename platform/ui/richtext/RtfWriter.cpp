#include "platform/ui/richtext/RtfWriter.h"

#include "platform/base/CodePage.h"
#include "platform/ui/richtext/RtfReader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

namespace {

// Each byte becomes one UTF-16 unit; callers pass only control words and to_chars digits, which
// are ASCII.
void AppendAscii(std::u16string& out, std::string_view text)
{
    out.append(text.begin(), text.end());
}

// A control word with its number: "\" `word` `parameter`.
void AppendWord(std::u16string& out, std::string_view word, int parameter)
{
    // Sixteen chars hold any int in decimal with its sign. to_chars writes no terminator, so the
    // length comes from the returned end. Example: ("li", -240) appends \li-240 with no delimiter;
    // what follows is another control word, a "?" or the space added by the caller.
    std::array<char, 16> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), parameter).ptr;
    out += u'\\';
    AppendAscii(out, word);
    AppendAscii(out, std::string_view(digits.data(), static_cast<std::size_t>(end - digits.data())));
}

// One character in RTF: escaped, as \'hh, or as \uN with "?" for readers without Unicode.
void AppendEscaped(std::u16string& out, char16_t c)
{
    static constexpr char kHex[] = "0123456789abcdef";
    // Unescaped, these would start a control word or open or close a group.
    if (c == u'\\' || c == u'{' || c == u'}') {
        out += u'\\';
        out += c;
        return;
    }
    if (c == u'\t') {
        // The space ends the control word so that following letters are not read as part of it.
        out += u"\\tab ";
        return;
    }
    // ';' is kept out so that a semicolon in a face name cannot end its font-table entry.
    if (c >= 0x20 && c < 0x7F && c != u';') {
        out += c;
        return;
    }
    // Unmappable units come back as '\0', so a '\0' byte counts as a hit only when the unit itself
    // was 0.
    const std::string byte = Utf16ToCp1252(std::u16string_view(&c, 1), '\0');
    if (!byte.empty() && (byte[0] != '\0' || c == 0)) {
        const auto value = static_cast<unsigned char>(byte[0]);
        out += u"\\'";
        out += static_cast<char16_t>(kHex[value >> 4]);
        out += static_cast<char16_t>(kHex[value & 0xF]);
        return;
    }
    AppendWord(out, "u", c > 0x7FFF ? static_cast<int>(c) - 0x10000 : static_cast<int>(c));
    out += u'?';
}

void AppendEscaped(std::u16string& out, std::u16string_view text)
{
    for (char16_t c : text)
        AppendEscaped(out, c);
}

class CRtfTables {
public:
    // Paragraphs without runs add nothing to either table.
    explicit CRtfTables(const CRichTextDocument& document)
    {
        for (const SRichParagraph& paragraph : document.Paragraphs())
            for (const SRichRun& run : paragraph.runs) {
                Add(m_faces, run.format.font.face);
                Add(m_colors, run.format.color);
            }
    }

    // Write asks only for faces of the document the tables were built from, so the search always
    // finds one.
    int FontIndex(const std::u16string& face) const { return Index(m_faces, face); }
    // After the "auto" entry 0.
    int ColorIndex(COLORREF color) const { return Index(m_colors, color) + 1; }

    // \ansicpg1252 matches the bytes written as \'hh, \deff0 makes the first face the default, and
    // the leading ";" of the colour table is the empty "auto" entry. Example: red gives
    // \red255\green0\blue0;.
    void AppendHeader(std::u16string& out) const
    {
        out += u"{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl";
        for (std::size_t index = 0; index < m_faces.size(); ++index) {
            out += u'{';
            AppendWord(out, "f", static_cast<int>(index));
            out += u"\\fnil ";
            AppendEscaped(out, m_faces[index]);
            out += u";}";
        }
        out += u"}{\\colortbl ;";
        for (COLORREF color : m_colors) {
            AppendWord(out, "red", GetRValue(color));
            AppendWord(out, "green", GetGValue(color));
            AppendWord(out, "blue", GetBValue(color));
            out += u';';
        }
        out += u"}\r\n";
    }

private:
    // A linear search keeps entries in first-use order; the cost grows with the square of the
    // number of distinct values.
    template <typename T>
    static void Add(std::vector<T>& table, const T& value)
    {
        if (std::find(table.begin(), table.end(), value) == table.end())
            table.push_back(value);
    }
    template <typename T>
    static int Index(const std::vector<T>& table, const T& value)
    {
        // The position of `value`, or the table size when it is absent.
        return static_cast<int>(std::find(table.begin(), table.end(), value) - table.begin());
    }

    std::vector<std::u16string> m_faces;
    std::vector<COLORREF> m_colors;
};

void AppendParagraphControls(std::u16string& out, const SRichParaFormat& format)
{
    // \pard resets paragraph formatting, so each paragraph states all of its own.
    out += u"\\pard";
    if (format.bullet)
        out += u"{\\*\\pn\\pnlvlblt\\pnindent0{\\pntxtb\\'b7}}";
    out += format.alignment == kRichAlignRight ? u"\\qr" : format.alignment == kRichAlignCenter ? u"\\qc" : u"\\ql";
    // RTF indents the following lines by \li and the first line \fi from there.
    AppendWord(out, "li", format.indent + format.hanging);
    // Example: indent 0, hanging 240 gives \li240\fi-240, the first line at 0 and the following
    // ones at 240.
    AppendWord(out, "fi", -format.hanging);
    AppendWord(out, "ri", format.rightIndent);
}

// \fs in half points, and the exact size too when it lies between them.
void AppendSizeControls(std::u16string& out, float pointSize)
{
    const int halfPoints = CRtfReader::HalfPoints(pointSize);
    AppendWord(out, "fs", halfPoints);
    // Example: 10 points gives \fs20 alone, since 20 / 2 equals 10; 8.25 lies between half points
    // and also gets {\*\fsexact 8.25}. A size that HalfPoints clamps also differs, so it gets the
    // exact form too.
    if (pointSize == static_cast<float>(halfPoints) / 2.0f)
        return;
    std::array<char, 32> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), pointSize).ptr;
    // The \* lets readers that do not know the word skip the group and keep the \fs.
    out += u"{\\*\\";
    out += CRtfReader::kExactSizeWord;
    out += u' ';
    AppendAscii(out, std::string_view(digits.data(), static_cast<std::size_t>(end - digits.data())));
    out += u'}';
}

void AppendRunControls(std::u16string& out, const SRichCharFormat& format, const CRtfTables& tables)
{
    // \plain resets character formatting, so a run never inherits a style from the run before it.
    out += u"\\plain";
    AppendWord(out, "f", tables.FontIndex(format.font.face));
    AppendSizeControls(out, format.font.pointSize);
    AppendWord(out, "cf", tables.ColorIndex(format.color));
    if (format.font.Bold())
        out += u"\\b";
    if (format.font.italic)
        out += u"\\i";
    if (format.font.underline)
        out += u"\\ul";
    if (format.font.strikeout)
        out += u"\\strike";
    const int halfPoints =
        static_cast<int>(std::lround(static_cast<double>(format.offset) / CRtfReader::kTwipsPerHalfPoint));
    if (halfPoints > 0)
        AppendWord(out, "up", halfPoints);
    else if (halfPoints < 0)
        AppendWord(out, "dn", -halfPoints);
    // Readers take this space as the delimiter of the last control word, so run text that starts
    // with a space keeps it.
    out += u' ';
}

// About what a document takes written (its text, each paragraph's and
// run's controls, and the header), so that the text is not moved again
// and again while it grows.
std::size_t WrittenSizeGuess(const CRichTextDocument& document)
{
    constexpr std::size_t kHeaderGuess = 96;
    constexpr std::size_t kParagraphGuess = 32;
    constexpr std::size_t kRunGuess = 32;
    std::size_t size = kHeaderGuess;
    for (const SRichParagraph& paragraph : document.Paragraphs()) {
        size += kParagraphGuess;
        for (const SRichRun& run : paragraph.runs)
            size += kRunGuess + run.text.size();
    }
    return size;
}

} // namespace

std::u16string CRtfWriter::Write(const CRichTextDocument& document)
{
    // The tables must be complete before the header is written, since runs refer to them by index.
    const CRtfTables tables(document);
    std::u16string rtf;
    rtf.reserve(WrittenSizeGuess(document));
    tables.AppendHeader(rtf);
    const auto& paragraphs = document.Paragraphs();
    for (std::size_t index = 0; index < paragraphs.size(); ++index) {
        // n paragraphs get n-1 \par, so no empty paragraph follows the last one; RTF readers
        // ignore the CR LF.
        if (index > 0)
            rtf += u"\\par\r\n";
        AppendParagraphControls(rtf, paragraphs[index].format);
        for (const SRichRun& run : paragraphs[index].runs) {
            AppendRunControls(rtf, run.format, tables);
            AppendEscaped(rtf, run.text);
        }
    }
    // An empty document still gets a full header and closing brace.
    rtf += u"\r\n}";
    return rtf;
}

} // namespace plat
