#include "platform/ui/richtext/RtfWriter.h"

#include "platform/base/CodePage.h"
#include "platform/ui/richtext/RtfReader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

namespace plat {

namespace {

std::u16string RtfAscii(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

std::u16string RtfWord(const char* word, int parameter)
{
    return RtfAscii(std::string("\\") + word + std::to_string(parameter));
}

// One character in RTF: escaped, as \'hh, or as \uN with "?" for readers without Unicode.
void AppendEscaped(std::u16string& out, char16_t c)
{
    static constexpr char kHex[] = "0123456789abcdef";
    if (c == u'\\' || c == u'{' || c == u'}') {
        out += u'\\';
        out += c;
        return;
    }
    if (c == u'\t') {
        out += u"\\tab ";
        return;
    }
    if (c >= 0x20 && c < 0x7F && c != u';') {
        out += c;
        return;
    }
    const std::string byte = Utf16ToCp1252(std::u16string_view(&c, 1), '\0');
    if (!byte.empty() && (byte[0] != '\0' || c == 0)) {
        const auto value = static_cast<unsigned char>(byte[0]);
        out += u"\\'";
        out += static_cast<char16_t>(kHex[value >> 4]);
        out += static_cast<char16_t>(kHex[value & 0xF]);
        return;
    }
    const int code = c > 0x7FFF ? static_cast<int>(c) - 0x10000 : static_cast<int>(c);
    out += RtfWord("u", code) + u"?";
}

std::u16string Escaped(std::u16string_view text)
{
    std::u16string out;
    for (char16_t c : text)
        AppendEscaped(out, c);
    return out;
}

class CRtfTables {
public:
    explicit CRtfTables(const CRichTextDocument& document)
    {
        for (const SRichParagraph& paragraph : document.Paragraphs())
            for (const SRichRun& run : paragraph.runs) {
                Add(m_faces, run.format.font.face);
                Add(m_colors, run.format.color);
            }
    }

    int FontIndex(const std::u16string& face) const { return Index(m_faces, face); }
    // After the "auto" entry 0.
    int ColorIndex(COLORREF color) const { return Index(m_colors, color) + 1; }

    std::u16string Header() const
    {
        std::u16string header = u"{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl";
        for (std::size_t index = 0; index < m_faces.size(); ++index)
            header += u"{" + RtfWord("f", static_cast<int>(index)) + u"\\fnil " + Escaped(m_faces[index]) + u";}";
        header += u"}{\\colortbl ;";
        for (COLORREF color : m_colors)
            header += RtfWord("red", GetRValue(color)) + RtfWord("green", GetGValue(color))
                      + RtfWord("blue", GetBValue(color)) + u";";
        return header + u"}\r\n";
    }

private:
    template <typename T>
    static void Add(std::vector<T>& table, const T& value)
    {
        if (std::find(table.begin(), table.end(), value) == table.end())
            table.push_back(value);
    }
    template <typename T>
    static int Index(const std::vector<T>& table, const T& value)
    {
        return static_cast<int>(std::find(table.begin(), table.end(), value) - table.begin());
    }

    std::vector<std::u16string> m_faces;
    std::vector<COLORREF> m_colors;
};

std::u16string ParagraphControls(const SRichParaFormat& format)
{
    std::u16string out = u"\\pard";
    if (format.bullet)
        out += u"{\\*\\pn\\pnlvlblt\\pnindent0{\\pntxtb\\'b7}}";
    out += format.alignment == kRichAlignRight ? u"\\qr" : format.alignment == kRichAlignCenter ? u"\\qc" : u"\\ql";
    // RTF indents the following lines by \li and the first line \fi from there.
    return out + RtfWord("li", format.indent + format.hanging) + RtfWord("fi", -format.hanging)
           + RtfWord("ri", format.rightIndent);
}

// \fs in half points, and the exact size too when it lies between them.
std::u16string SizeControls(float pointSize)
{
    const int halfPoints = CRtfReader::HalfPoints(pointSize);
    std::u16string out = RtfWord("fs", halfPoints);
    if (pointSize == static_cast<float>(halfPoints) / 2.0f)
        return out;
    std::array<char, 32> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), pointSize).ptr;
    return out + u"{\\*\\" + std::u16string(CRtfReader::kExactSizeWord) + u" "
           + RtfAscii(std::string(digits.data(), end)) + u"}";
}

std::u16string RunControls(const SRichCharFormat& format, const CRtfTables& tables)
{
    std::u16string out = u"\\plain" + RtfWord("f", tables.FontIndex(format.font.face)) + SizeControls(format.font.pointSize)
                         + RtfWord("cf", tables.ColorIndex(format.color));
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
        out += RtfWord("up", halfPoints);
    else if (halfPoints < 0)
        out += RtfWord("dn", -halfPoints);
    return out + u" ";
}

} // namespace

std::u16string CRtfWriter::Write(const CRichTextDocument& document)
{
    const CRtfTables tables(document);
    std::u16string rtf = tables.Header();
    const auto& paragraphs = document.Paragraphs();
    for (std::size_t index = 0; index < paragraphs.size(); ++index) {
        if (index > 0)
            rtf += u"\\par\r\n";
        rtf += ParagraphControls(paragraphs[index].format);
        for (const SRichRun& run : paragraphs[index].runs)
            rtf += RunControls(run.format, tables) + Escaped(run.text);
    }
    return rtf + u"\r\n}";
}

} // namespace plat
