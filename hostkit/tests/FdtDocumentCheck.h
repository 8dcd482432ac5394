#pragma once
// Loads an FDT document with platform/xml, its three "x-schema:" schemas
// present as empty schema files, so that a test can say whether a written
// document is well-formed and read it back.
#include "platform/base/CodePage.h"
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlSchemaCollection.h"
#include "testsupport/platform/TempFolder.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

// How often `part` occurs in `text`, without overlaps.
inline std::size_t OccurrencesIn(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

class CFdtDocumentCheck {
public:
    CFdtDocumentCheck() : m_schemas(std::make_shared<plat::CXmlSchemaCollection>())
    {
        for (const char* name : {"DTMParameterSchema.xml", "FDTDataTypesSchema.xml", "DTMDocumentationSchema.xml",
                                 "DTMInformationSchema.xml"}) {
            m_folder.Write(name, "<Schema/>");
            m_schemas->Add(u"x-schema:" + plat::Utf8ToUtf16(name), m_folder.Path());
        }
    }

    // Empty when the text loads; else the parser's reason with its line and
    // position.
    std::string Load(std::u16string_view text, plat::CXmlDocument& document) const
    {
        document.SetSchemas(m_schemas);
        if (document.LoadXml(text))
            return {};
        const plat::CXmlParseError& error = document.ParseError();
        return plat::Utf16ToUtf8(error.reason) + " at " + std::to_string(error.line) + ":"
               + std::to_string(error.linepos) + " (" + plat::Utf16ToUtf8(error.url) + ")";
    }

    std::string Problem(std::u16string_view text) const
    {
        plat::CXmlDocument document;
        return Load(text, document);
    }

private:
    CTempFolder m_folder{"xml-processor"};
    std::shared_ptr<plat::CXmlSchemaCollection> m_schemas;
};
