#include "platform/xml/PlainXmlDocument.h"

#include "platform/xml/XmlSchemaCollection.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace plat {

namespace {

bool IsPlainSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// What each ASCII character may be in a plain name: every tag and attribute
// name is looked up once per character.
constexpr std::uint8_t kNameChar = 1;
constexpr std::uint8_t kNameStart = 2;
constexpr std::size_t kAsciiEnd = 128;

constexpr std::array<std::uint8_t, kAsciiEnd> kNameKinds = [] {
    std::array<std::uint8_t, kAsciiEnd> kinds {};
    for (char16_t c = u'A'; c <= u'Z'; ++c)
        kinds[c] = kinds[c - u'A' + u'a'] = kNameChar | kNameStart;
    kinds[u'_'] = kNameChar | kNameStart;
    for (char16_t c = u'0'; c <= u'9'; ++c)
        kinds[c] = kNameChar;
    kinds[u'-'] = kinds[u'.'] = kNameChar;
    return kinds;
}();

std::uint8_t NameKind(char16_t c)
{
    return c < kAsciiEnd ? kNameKinds[c] : 0;
}

// Printable ASCII that an attribute value carries as it stands.
bool IsPlainValueChar(char16_t c)
{
    return c >= 0x20 && c <= 0x7E && c != u'<' && c != u'&';
}

// Eight characters compared at once: a value may carry the bytes of a whole
// record, hundreds of characters, and the compiler turns these lane-wise
// comparisons into a few vector instructions.
using CharBlock = std::uint16_t __attribute__((vector_size(16)));
constexpr std::size_t kCharsPerBlock = sizeof(CharBlock) / sizeof(char16_t);
constexpr std::uint16_t kFirstPlain = 0x20;
constexpr std::uint16_t kLastPlain = 0x7E;
constexpr std::uint16_t kOpenTag = u'<';
constexpr std::uint16_t kReference = u'&';

// The end of the leading blocks of plain value characters none of which is
// `quote`: the first block that holds anything else is where a character by
// character scan goes on.
const char16_t* SkipPlainValueBlocks(const char16_t* at, const char16_t* end, char16_t quote)
{
    while (static_cast<std::size_t>(end - at) >= kCharsPerBlock) {
        CharBlock block;
        std::memcpy(&block, at, sizeof block);
        const auto stop = (block < kFirstPlain) | (block > kLastPlain) | (block == kOpenTag) | (block == kReference) |
                          (block == static_cast<std::uint16_t>(quote));
        std::uint64_t halves[2];
        std::memcpy(halves, &stop, sizeof halves);
        if ((halves[0] | halves[1]) != 0)
            break;
        at += kCharsPerBlock;
    }
    return at;
}

std::u16string_view PrefixOf(std::u16string_view name)
{
    const std::size_t colon = name.find(u':');
    return colon == std::u16string_view::npos ? std::u16string_view() : name.substr(0, colon);
}

bool EqualsAsciiNoCase(std::u16string_view text, std::u16string_view lower)
{
    return text.size() == lower.size() && std::equal(text.begin(), text.end(), lower.begin(), [](char16_t a, char16_t b) {
               return (a >= u'A' && a <= u'Z' ? a - u'A' + u'a' : a) == b;
           });
}

// The number of steps of a query path.
std::size_t StepCount(std::u16string_view path)
{
    return static_cast<std::size_t>(std::count(path.begin(), path.end(), u'/')) + 1;
}

} // namespace

// Reads the text left to right; every method answers false at the first
// thing that is not plain.
class CPlainXmlDocument::CScanner {
public:
    CScanner(CPlainXmlDocument& document, std::u16string_view text, const CXmlSchemaCollection* schemas)
        : m_document(document), m_text(text), m_schemas(schemas)
    {
    }

    bool Document()
    {
        if (At(u"\uFEFF"))
            ++m_at;
        if (At(u"<?xml") && m_at + 5 < m_text.size() && IsPlainSpace(m_text[m_at + 5])) {
            m_at += 5;
            if (!Declaration())
                return false;
        }
        SkipSpace();
        if (!ElementTree())
            return false;
        SkipSpace();
        return m_at == m_text.size();
    }

private:
    bool At(std::u16string_view what) const { return m_text.substr(m_at).starts_with(what); }

    bool Take(std::u16string_view what)
    {
        if (!At(what))
            return false;
        m_at += what.size();
        return true;
    }

    // True when some white space was there.
    bool SkipSpace()
    {
        const std::size_t start = m_at;
        while (m_at < m_text.size() && IsPlainSpace(m_text[m_at]))
            ++m_at;
        return m_at != start;
    }

    // A name of one or two parts joined by a colon, each part beginning
    // with a name-start character; "" when what is there is none. Where it
    // answers "", the scan's place is of no further use: the text is not
    // plain.
    std::u16string_view Name()
    {
        const std::size_t start = m_at;
        if (!NamePart())
            return {};
        if (Take(u":") && !NamePart())
            return {};
        if (At(u":"))
            return {};
        return m_text.substr(start, m_at - start);
    }

    // A name-start character and the name characters after it; every tag
    // and attribute name is scanned so, character by character, in one
    // look-up each.
    bool NamePart()
    {
        if (m_at >= m_text.size() || (NameKind(m_text[m_at]) & kNameStart) == 0)
            return false;
        const char16_t* const end = m_text.data() + m_text.size();
        const char16_t* at = m_text.data() + m_at + 1;
        while (at != end && (NameKind(*at) & kNameChar) != 0)
            ++at;
        m_at = static_cast<std::size_t>(at - m_text.data());
        return true;
    }

    // S? '=' S? and a quoted value of plain characters.
    std::optional<std::u16string_view> Value()
    {
        SkipSpace();
        if (!Take(u"="))
            return std::nullopt;
        SkipSpace();
        if (m_at >= m_text.size() || (m_text[m_at] != u'"' && m_text[m_at] != u'\''))
            return std::nullopt;
        const char16_t quote = m_text[m_at++];
        const std::size_t start = m_at;
        // Values carry the bytes of a whole record: the scan keeps its place
        // in a register rather than in the scanner.
        const char16_t* const end = m_text.data() + m_text.size();
        const char16_t* at = SkipPlainValueBlocks(m_text.data() + start, end, quote);
        while (at != end && *at != quote && IsPlainValueChar(*at))
            ++at;
        if (at == end || *at != quote)
            return std::nullopt;
        m_at = static_cast<std::size_t>(at - m_text.data()) + 1;
        return m_text.substr(start, m_at - 1 - start);
    }

    // After "<?xml" and white space: version, encoding and standalone.
    bool Declaration()
    {
        SkipSpace();
        if (!Take(u"version") || Value() != u"1.0")
            return false;
        bool spaced = SkipSpace();
        if (spaced && At(u"encoding")) {
            m_at += 8;
            const std::optional<std::u16string_view> encoding = Value();
            if (!encoding || !(EqualsAsciiNoCase(*encoding, u"utf-8") || EqualsAsciiNoCase(*encoding, u"utf-16")))
                return false;
            spaced = SkipSpace();
        }
        if (spaced && At(u"standalone")) {
            m_at += 10;
            const std::optional<std::u16string_view> standalone = Value();
            if (standalone != u"yes" && standalone != u"no")
                return false;
            SkipSpace();
        }
        return Take(u"?>");
    }

    // The document element and everything in it; between tags white space only.
    bool ElementTree()
    {
        std::array<Element, kMaxDepth> open;
        std::size_t depth = 0;
        do {
            if (!Take(u"<"))
                return false;
            if (Take(u"/")) {
                if (depth == 0 || Name() != m_document.m_elements[open[depth - 1]].name)
                    return false;
                SkipSpace();
                if (!Take(u">"))
                    return false;
                --depth;
            } else {
                bool empty = false;
                if (depth == kMaxDepth || !StartTag(depth == 0 ? kDocument : open[depth - 1], empty))
                    return false;
                if (!empty)
                    open[depth++] = m_document.m_elements.size() - 1;
            }
            SkipSpace();
        } while (depth != 0);
        return true;
    }

    bool StartTag(Element parent, bool& empty)
    {
        SElement element;
        element.name = Name();
        element.parent = parent;
        element.depth = m_document.m_elements[parent].depth + 1;
        element.firstAttribute = m_document.m_attributes.size();
        const std::u16string_view prefix = PrefixOf(element.name);
        if (element.name.empty() || prefix == u"xml" || prefix == u"xmlns")
            return false;
        for (;;) {
            const bool spaced = SkipSpace();
            if (Take(u">"))
                break;
            if (Take(u"/>")) {
                empty = true;
                break;
            }
            if (!spaced || !Attribute(element))
                return false;
        }
        if (!prefix.empty() && !Declared(prefix, element.depth == 1 ? element : m_document.m_elements[1]))
            return false;
        m_document.m_elements.push_back(element);
        return true;
    }

    bool Attribute(SElement& element)
    {
        const std::u16string_view name = Name();
        const std::optional<std::u16string_view> value = name.empty() ? std::nullopt : Value();
        if (!value)
            return false;
        const auto begin = m_document.m_attributes.begin() + static_cast<std::ptrdiff_t>(element.firstAttribute);
        if (std::any_of(begin, m_document.m_attributes.end(), [&](const SAttribute& other) { return other.name == name; }))
            return false;
        const std::u16string_view prefix = PrefixOf(name);
        if (name == u"xmlns" || prefix == u"xmlns") {
            if (!NamespaceDeclaration(element, name, *value))
                return false;
        } else if (!prefix.empty()) {
            return false;
        }
        m_document.m_attributes.push_back({name, *value});
        ++element.attributeCount;
        return true;
    }

    // Only the document element declares; its "x-schema:" namespaces must be
    // known.
    bool NamespaceDeclaration(const SElement& element, std::u16string_view name, std::u16string_view uri)
    {
        if (element.depth != 1)
            return false;
        if (name != u"xmlns") {
            const std::u16string_view prefix = name.substr(6);
            if (uri.empty() || prefix == u"xml" || prefix == u"xmlns")
                return false;
        }
        return !uri.starts_with(CXmlSchemaCollection::kScheme) || (m_schemas && m_document.HasSchema(*m_schemas, uri));
    }

    // Among the attributes of the document element, the only one that
    // declares, which are the first attributes read.
    bool Declared(std::u16string_view prefix, const SElement& root) const
    {
        const auto begin = m_document.m_attributes.begin();
        return std::any_of(begin, begin + static_cast<std::ptrdiff_t>(root.attributeCount),
                           [&](const SAttribute& attribute) {
                               return attribute.name.size() == prefix.size() + 6 && attribute.name.starts_with(u"xmlns:")
                                   && attribute.name.ends_with(prefix);
                           });
    }

    CPlainXmlDocument& m_document;
    std::u16string_view m_text;
    const CXmlSchemaCollection* m_schemas;
    std::size_t m_at = 0;
};

// Room for the documents exchanged on a transaction, so that their lists
// are read without growing; counting the text's tags first would cost more
// than the rare growth of a larger document's lists.
bool CPlainXmlDocument::Read(std::u16string_view text, const CXmlSchemaCollection* schemas)
{
    m_elements.reserve(kUsualElements);
    m_elements.assign(1, SElement());
    m_attributes.reserve(kUsualAttributes);
    m_attributes.clear();
    if (CScanner(*this, text, schemas).Document())
        return true;
    m_elements.assign(1, SElement());
    m_attributes.clear();
    return false;
}

bool CPlainXmlDocument::HasSchema(const CXmlSchemaCollection& schemas, std::u16string_view uri)
{
    if (schemas.Serial() != m_schemasSerial) {
        m_schemasFound.clear();
        m_schemasSerial = schemas.Serial();
    }
    if (std::find(m_schemasFound.begin(), m_schemasFound.end(), uri) != m_schemasFound.end())
        return true;
    if (!schemas.Contains(uri))
        return false;
    if (m_schemasFound.size() < kKeptSchemas)
        m_schemasFound.emplace_back(uri);
    return true;
}

std::optional<CPlainXmlDocument::Element> CPlainXmlDocument::Select(std::u16string_view path, Element from) const
{
    const std::size_t depth = m_elements[from].depth + StepCount(path);
    for (Element element = from + 1; element < m_elements.size() && m_elements[element].depth > m_elements[from].depth;
         ++element) {
        if (m_elements[element].depth == depth && MatchesUpwards(element, path, from))
            return element;
    }
    return std::nullopt;
}

std::optional<CPlainXmlDocument::Element> CPlainXmlDocument::FirstNamed(std::u16string_view name) const
{
    for (Element element = kDocument + 1; element < m_elements.size(); ++element)
        if (name == u"*" || m_elements[element].name == name)
            return element;
    return std::nullopt;
}

// Every step from the last backwards names the element and its ancestors up
// to `from`.
bool CPlainXmlDocument::MatchesUpwards(Element element, std::u16string_view path, Element from) const
{
    for (;;) {
        const std::size_t slash = path.rfind(u'/');
        const std::u16string_view step = slash == std::u16string_view::npos ? path : path.substr(slash + 1);
        if (step != u"*" && step != m_elements[element].name)
            return false;
        element = m_elements[element].parent;
        if (slash == std::u16string_view::npos)
            return element == from;
        path = path.substr(0, slash);
    }
}

std::optional<std::u16string_view> CPlainXmlDocument::Attribute(Element element, std::u16string_view name) const
{
    const SElement& owner = m_elements[element];
    for (std::size_t at = owner.firstAttribute; at < owner.firstAttribute + owner.attributeCount; ++at)
        if (m_attributes[at].name == name)
            return m_attributes[at].value;
    return std::nullopt;
}

} // namespace plat
