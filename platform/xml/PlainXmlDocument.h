#pragma once
// A small document of elements and attributes read in one pass, without the
// parser library and without a DOM: the quick road for the documents
// exchanged on every transaction. Read takes a text only where it answers
// exactly as CXmlParser's tree would (names, attribute values, the elements
// a query selects):
//   - an optional XML declaration of version 1.0 (encoding UTF-8 or UTF-16,
//     standalone yes or no), then one element tree, white space between;
//   - ASCII names, at most one prefix; namespace declarations only on the
//     document element, every prefix used declared there, every
//     "x-schema:" namespace in the given collection;
//   - attribute values of printable ASCII without "<" or "&", so that no
//     reference or normalisation changes them; no other attribute prefix;
//   - nothing else: no text, comments, processing instructions, DOCTYPE
//     or CDATA, no more than kMaxDepth levels.
// For any other text Read answers false and says nothing about it: the
// caller reads it with CXmlDocument, which gives the answer or the error.
// The document refers to the text it read: keep the text while using it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

class CXmlSchemaCollection;

class CPlainXmlDocument {
public:
    // An element; kDocument stands for the document itself.
    using Element = std::size_t;
    static constexpr Element kDocument = 0;
    static constexpr std::size_t kMaxDepth = 32;

    // True when the text is of the plain kind above and well formed.
    bool Read(std::u16string_view text, const CXmlSchemaCollection* schemas);

    // The first element in document order that `path` (qualified names or
    // "*" joined by "/", the first step a child of `from`) selects, as
    // CXmlNode::SelectSingleNode selects it with the same path.
    std::optional<Element> Select(std::u16string_view path, Element from = kDocument) const;
    // The first element of that qualified name ("*": any) in document order,
    // as CXmlDocument::GetElementsByTagName lists them.
    std::optional<Element> FirstNamed(std::u16string_view name) const;
    std::u16string_view Name(Element element) const { return m_elements[element].name; }
    std::optional<std::u16string_view> Attribute(Element element, std::u16string_view name) const;

private:
    static constexpr std::size_t kUsualElements = 8;
    static constexpr std::size_t kUsualAttributes = 16;

    struct SElement {
        std::u16string_view name;
        std::size_t depth = 0;
        Element parent = kDocument;
        std::size_t firstAttribute = 0;
        std::size_t attributeCount = 0;
    };
    struct SAttribute {
        std::u16string_view name;
        std::u16string_view value;
    };
    class CScanner;

    bool MatchesUpwards(Element element, std::u16string_view path, Element from) const;
    // Whether the collection has the schema of `uri`. Every document names
    // the same few schemas: those found are kept, for the collection of
    // that serial, and are not asked for again.
    bool HasSchema(const CXmlSchemaCollection& schemas, std::u16string_view uri);

    static constexpr std::size_t kKeptSchemas = 4;

    std::vector<SElement> m_elements;
    std::vector<SAttribute> m_attributes;
    std::uint64_t m_schemasSerial = 0;
    std::vector<std::u16string> m_schemasFound;
};

} // namespace plat
