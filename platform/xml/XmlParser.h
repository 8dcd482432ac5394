#pragma once
// Turns text into a DOM tree the way the documents of this system expect:
// namespaces processed, whitespace-only text dropped, the XML declaration
// kept as a processing instruction, "x-schema:" namespaces checked against a
// schema collection, and nothing ever fetched from outside the text.
#include "platform/xml/XmlParseError.h"

#include <xercesc/util/XercesDefs.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

XERCES_CPP_NAMESPACE_BEGIN
class InputSource;
XERCES_CPP_NAMESPACE_END

namespace plat {

class CXmlSchemaCollection;
class CXmlTree;

class CXmlParser {
public:
    // `schemas` may be null: every "x-schema:" namespace is then unknown.
    explicit CXmlParser(const CXmlSchemaCollection* schemas) : m_schemas(schemas) {}

    // Text that is already decoded; an encoding its declaration names is
    // ignored. Null when the text does not load; Error() says why.
    std::shared_ptr<CXmlTree> ParseText(std::u16string_view text);
    // A file in the encoding its byte-order mark or declaration gives.
    std::shared_ptr<CXmlTree> ParseFile(const std::filesystem::path& file);

    const CXmlParseError& Error() const { return m_error; }

private:
    class CDomBuilder;

    // A namespace declaration that names a schema of the collection.
    struct CSchemaReference {
        std::u16string name;
        std::int32_t line;
        std::int32_t linepos;
    };

    static CDomBuilder& ThreadBuilder();
    std::shared_ptr<CXmlTree> Parse(const xercesc::InputSource& source);
    std::shared_ptr<CXmlTree> Build(CDomBuilder& builder, const xercesc::InputSource& source);
    bool CheckSchemaReferences(const std::vector<CSchemaReference>& references);
    void LocateError(std::u16string_view text);

    const CXmlSchemaCollection* m_schemas;
    CXmlParseError m_error;
};

} // namespace plat
