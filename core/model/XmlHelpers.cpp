/*
 * Turns typed values into escaped XML attribute text, wraps XML collected in a stream in an object
 * document file, pretty-prints XML and hashes texts into identifiers. XMLStr passes a value
 * through PlainText, which renders each kind as text, and then through Escaped, which rewrites it
 * byte by byte; ConvertAttribute is XMLStr placed behind a name and quotes. CReadableXmlWriter
 * reads its input once, a character at a time, keeping the nesting level and an end flag across
 * its calls and peeking ahead wherever a tag may end.
 */
#include "core/model/XmlHelpers.h"

#include "core/values/CommonException.h"
#include "core/values/DDMemoryStreamBuf.h"
#include "platform/base/CodePage.h"
#include "platform/base/HResult.h"

#include <cctype>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

namespace {

// The value's text before escaping.
CStrPP PlainText(const CDDCommonVariant& value)
{
    // Null and DateTime give the empty text, Currency is formatted as a double, and any kind not
    // listed throws instead of giving text.
    switch (value.getVariantType()) {
    case vtNull:
    case vtDateTime:
        return CStrPP();
    case vtBoolean:
        return CStrPP(value.getBool() ? "1" : "0");
    case vtInteger:
        return CStrPP(value.getInt());
    case vtLong:
        return CStrPP(value.getLong());
    case vtUnsignedLong:
        return CStrPP(value.getUnsignedLong());
    case vtFloat:
        return CStrPP(value.getFloat(), nullptr);
    case vtDouble:
        return CStrPP(value.getDouble(), nullptr);
    case vtCurrency:
        return CStrPP(static_cast<double>(value.getCurrency()), nullptr);
    case vtString:
        return value.getString();
    case vtByte:
        // A zero byte gives the empty text rather than a one-character text holding a terminator.
        if (const char byte = value.getByte())
            return CStrPP(byte, 1);
        return CStrPP();
    default:
        throw ECommonException(static_cast<std::uint32_t>(E_UNEXPECTED), "CDDCommonVariant",
                               "The Object has the wrong kind for that action!");
    }
}

void AppendReference(std::string& out, unsigned codePoint)
{
    // A decimal character reference: 60 gives "&#60;".
    out += "&#";
    out += std::to_string(codePoint);
    out += ';';
}

bool IsMarkup(char c)
{
    // The slash and the equals sign are escaped along with the five usual markup characters.
    return std::string_view("&\"'<>/=").find(c) != std::string_view::npos;
}

std::string Escaped(const char* text)
{
    std::string out;
    for (const char* p = text; *p; ++p) {
        const auto byte = static_cast<unsigned char>(*p);
        // Each byte is judged unsigned, so bytes 128 to 255 are not taken as negative; the loop
        // stops at the terminator, so byte 0 never reaches the control-byte branch. Example: "a<b"
        // gives "a&#60;b".
        if (byte < 0x20)
            out += ' ';
        else if (byte >= 0x80)
            AppendReference(out, plat::Cp1252ToUtf16(std::string_view(p, 1))[0]);
        else if (IsMarkup(*p))
            AppendReference(out, byte);
        else
            out += *p;
    }
    return out;
}

// What has been written into `content`, when its buffer can tell.
std::string_view WrittenText(std::ostream& content)
{
    // Flushing first moves anything the stream still buffers into its target, so the view covers
    // everything written.
    content.flush();
    std::streambuf* buffer = content.rdbuf();
    // A memory buffer gives its first pcount() bytes, or nothing when it has no storage; a string
    // buffer gives its whole content.
    if (const auto* memory = dynamic_cast<const CDDMemoryStreamBuf*>(buffer))
        return memory->str() ? std::string_view(memory->str(), static_cast<std::size_t>(memory->pcount()))
                             : std::string_view();
    if (const auto* text = dynamic_cast<const std::stringbuf*>(buffer))
        return text->view();
    return {};
}

// Writes the input one tag or text per line. The end of the input is final:
// after a 0xFF byte nothing more is read.
class CReadableXmlWriter {
public:
    CReadableXmlWriter(std::istream& input, std::ostream& output) : m_input(input), m_output(output) {}

    void Run()
    {
        SkipSpace();
        std::optional<char> current = Next();
        while (current) {
            if (*current != '<') {
                current = WriteText(*current);
                // When the input ends inside text, Run stops here without the closing newline,
                // since WriteText has already ended the line.
                if (!current)
                    return;
            }
            WriteTag();
            current = Next();
        }
        m_output << '\n';
    }

private:
    std::optional<char> Next()
    {
        if (m_ended)
            return std::nullopt;
        const int c = m_input.get();
        // A 0xFF byte ends the input like end of file, and the flag keeps every later call from
        // reading again.
        if (c == std::char_traits<char>::eof() || c == 0xFF) {
            m_ended = true;
            return std::nullopt;
        }
        return static_cast<char>(c);
    }

    bool NextIs(char expected)
    {
        // Peeks without consuming, so WriteTag can tell a closing or self-closing tag before it
        // reads on.
        return !m_ended && m_input.peek() == static_cast<unsigned char>(expected);
    }

    void SkipSpace()
    {
        while (!m_ended) {
            const int c = m_input.peek();
            if (c == std::char_traits<char>::eof() || !std::isspace(c))
                return;
            m_input.get();
        }
    }

    void Indent()
    {
        for (int i = 0; i < m_level; ++i)
            m_output << "  ";
    }

    // Text up to the next "<" on a line one level deeper; gives that "<", or
    // nothing when the input ended.
    std::optional<char> WriteText(char first)
    {
        ++m_level;
        Indent();
        m_output << first;
        std::optional<char> c = Next();
        for (; c && *c != '<'; c = Next())
            m_output << *c;
        m_output << '\n';
        return c;
    }

    // A tag from its "<" (already read) to its ">" or "/>".
    void WriteTag()
    {
        // A tag starting "</" steps one level out before its line is indented, any other tag one
        // level in; a self-closing tag steps back out once it is written.
        m_level += NextIs('/') ? -1 : 1;
        Indent();
        m_output << '<';
        while (const std::optional<char> c = Next()) {
            if (*c == '/' && NextIs('>')) {
                Next();
                m_output << "/>\n";
                SkipSpace();
                --m_level;
                return;
            }
            if (*c == '>') {
                m_output << ">\n";
                SkipSpace();
                return;
            }
            m_output << *c;
        }
    }

    std::istream& m_input;
    std::ostream& m_output;
    int m_level = 0;
    bool m_ended = false;
};

} // namespace

CStrPP XMLStr(const CDDCommonVariant& value)
{
    return CStrPP(Escaped(PlainText(value)).c_str());
}

void ConvertAttribute(std::ostream& stream, const CStrPP& name, const CStrPP& value)
{
    stream << ' ' << name << " = \"" << XMLStr(CDDCommonVariant(value)) << '"';
}

void add_xml_header(std::ostream& content, const char* fileName)
{
    if (!fileName)
        return;
    std::ofstream file(fileName, std::ios::binary | std::ios::trunc);
    if (!file)
        return;
    const std::string_view text = WrittenText(content);
    file << "<?xml version=\"1.0\"?><KVXObjects xmlns=\"x-schema:KVXEDDObjectsSchema.xml\">";
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    file << "</KVXObjects>";
}

void MakeReadable(std::istream& input)
{
    MakeReadable(input, std::cout);
}

void MakeReadable(std::istream& input, std::ostream& output)
{
    CReadableXmlWriter(input, output).Run();
}

std::int32_t make_string_id(const CStrPP& text)
{
    std::uint32_t id = 0;
    // Each byte is sign-extended before the XOR, so a byte of 128 or more sets the high bits too.
    // Example: "ab" gives 97, then (97 << 1) XOR 98 = 194 XOR 98 = 160.
    for (const char* p = text; *p; ++p)
        id = (id << 1) ^ static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(*p)));
    return static_cast<std::int32_t>(id);
}
