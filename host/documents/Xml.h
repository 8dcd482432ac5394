#pragma once
// clsXml: every XML text the host reads passes through it (FDT documents
// from the frame, DP-V1 responses, template files; an extension
// configuration is loaded as a file, in its own encoding,
// FDT12Utils_LoadXmlFile). One instance wraps one document and attaches the
// thread's "x-schema:" collection to it (one collection per thread, made
// by the first instance and only ever growing: the DTMs of a thread share
// the frame's schema folder, so what one of them added serves them all),
// so a schema added while one instance loads is known to every later load
// of the thread.
//
// A caller sets putSchemaPath to the frame's FDT schema folder, assigns the
// text to putXmlStream and reads through the lookups or the document itself.
//
// Lookups whose query the document layer cannot carry out raise its
// plat::CXmlException; the type errors of the lookups and the load errors
// raise EHostError.
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlElement.h"
#include "platform/xml/XmlNode.h"
#include "platform/xml/XmlNodeList.h"
#include "platform/xml/XmlParseError.h"

#include <memory>
#include <string>
#include <string_view>

namespace plat {
class CXmlSchemaCollection;
}

class clsXml {
public:
    static constexpr char16_t kErrorSource[] = u"clsXml";

    // Where the report of a document that does not parse goes. The default
    // writes the text into the report file and shows the report message; a
    // program that must neither write nor show anything installs another.
    class IReportSink {
    public:
        virtual ~IReportSink() = default;
        virtual void Report(std::u16string_view text, const std::u16string& reportFile,
                            const std::u16string& message) = 0;
    };
    // Installs `sink` for the process (nullptr restores the default);
    // returns the previous one (nullptr for the default).
    static IReportSink* InstallReportSink(IReportSink* sink);

    clsXml();

    plat::CXmlDocument& getDomObj() { return m_document; }

    // The folder of the schema files that "x-schema:" namespaces name
    // ("\" or "/" between its parts; empty: the root folder).
    void putSchemaPath(std::u16string folder) { m_schemaFolder = std::move(folder); }
    // Where reports of documents that do not parse are written: the host
    // library's folder unless set.
    void putReportFolder(std::u16string folder) { m_reportFolder = std::move(folder); }

    // Loads the text. A document that names a schema the thread's collection
    // does not hold yet gets it added from the schema folder and loads
    // again, once per schema; a schema that cannot be added fails with the
    // collection's error (no report). Any other parse error reports the text
    // (by default: writes it into "Hostlink_Err_yymmdd_hhmmss.XML" in the
    // report folder and shows the report message) and fails with E_FAIL.
    void putXmlStream(std::u16string_view text);

    // The first element on `path` below `root`; a null root stands for the
    // document, and the caller's variable receives it. An empty path gives
    // the root document's document element. Null when nothing matches; a
    // match that is no element raises a type mismatch.
    plat::CXmlElement GetFirstElement(std::u16string_view path, plat::CXmlNode& root);
    // The elements of that tag name below `root` (null: the whole document),
    // in document order.
    plat::CXmlNodeList FindElements(std::u16string_view tagName, const plat::CXmlNode& root = {}) const;
    // The element's next sibling; null after the last one. A sibling that is
    // no element (text, comment) raises a type mismatch.
    plat::CXmlElement GetNextElement(const plat::CXmlElement& element) const;
    // `item` is an element path, "/" and an attribute name (or the name
    // alone): that attribute of the first element the path selects below
    // `root` (null: in the document; with a root and no path: of the root
    // itself). "" when there is no such element or attribute.
    std::u16string GetInformation(std::u16string_view item, const plat::CXmlNode& root = {},
                                  std::u16string_view defaultText = {}) const;
    // The attribute's text; "" when the element is null or has no such
    // attribute; `defaultText` when the attribute cannot be read.
    std::u16string GetInformationByElement(const plat::CXmlElement& element, std::u16string_view attribute,
                                           std::u16string_view defaultText = {}) const;
    // The first element that `xpath` selects whose attribute has exactly
    // this text; null when none has, or the query cannot be carried out.
    plat::CXmlElement SearchNodeWithAttrValue(std::u16string_view xpath, std::u16string_view attribute,
                                              std::u16string_view value) const;

private:
    void AddSchema(const std::u16string& name);
    [[noreturn]] void ReportParseError(std::u16string_view text, const plat::CXmlParseError& error) const;

    std::shared_ptr<plat::CXmlSchemaCollection> m_schemas;
    plat::CXmlDocument m_document;
    std::u16string m_schemaFolder;
    std::u16string m_reportFolder;
};
