/*
 * Serialises a DOM node as UTF-16 XML text appended to a caller's string. Write chooses by node
 * type: document and fragment nodes write each child followed by CR LF, and an attribute writes
 * name="value". Any other node goes to WriteSubtree, which walks elements without recursion,
 * writes their tags, and hands every other node to WriteLeaf. Escaping depends on whether the text
 * is content or an attribute value, so that line breaks and tabs come back unchanged after a
 * parser normalises them.
 */
#include "platform/xml/XmlWriter.h"

#include <xercesc/dom/DOMAttr.hpp>
#include <xercesc/dom/DOMDocumentType.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMNamedNodeMap.hpp>
#include <xercesc/dom/DOMNode.hpp>
#include <xercesc/dom/DOMProcessingInstruction.hpp>

#include <string_view>

namespace plat {

namespace {

void AppendEscaped(std::u16string& out, std::u16string_view text, bool inAttribute)
{
    for (char16_t unit : text) {
        switch (unit) {
        case u'&': out += u"&amp;"; break;
        case u'<': out += u"&lt;"; break;
        case u'>': out += inAttribute ? u">" : u"&gt;"; break;
        case u'"': out += inAttribute ? u"&quot;" : u"\""; break;
        // CR is always written as a reference, because a parser turns a literal CR or CR LF into
        // LF. Tabs and LFs stay literal only in content, because attribute value normalisation
        // would turn them into spaces. In a value delimited by double quotes the quote needs a
        // reference, while > does not.
        case u'\r': out += u"&#13;"; break;
        case u'\n': out += inAttribute ? u"&#10;" : u"\n"; break;
        case u'\t': out += inAttribute ? u"&#9;" : u"\t"; break;
        default: out += unit; break;
        }
    }
}

// A section cannot hold its own end marker: such text is split over two.
void AppendCData(std::u16string& out, std::u16string_view text)
{
    out += u"<![CDATA[";
    // Each "]]>" is cut after its "]]". For "a]]>b" the output is <![CDATA[a]]]]><![CDATA[>b]]>,
    // which reads back as a]]>b.
    for (std::size_t end; (end = text.find(u"]]>")) != std::u16string_view::npos; text.remove_prefix(end + 2))
        out.append(text.substr(0, end + 2)).append(u"]]><![CDATA[");
    out.append(text).append(u"]]>");
}

void AppendDocumentType(std::u16string& out, const xercesc::DOMDocumentType* type)
{
    const XMLCh* publicId = type->getPublicId();
    const XMLCh* systemId = type->getSystemId();
    const XMLCh* subset = type->getInternalSubset();
    out.append(u"<!DOCTYPE ").append(type->getNodeName());
    // A public identifier must be followed by a system literal, so an empty literal is written
    // when the system id is missing.
    if (publicId && *publicId)
        out.append(u" PUBLIC \"").append(publicId).append(u"\" \"").append(systemId ? systemId : u"").append(u"\"");
    else if (systemId && *systemId)
        out.append(u" SYSTEM \"").append(systemId).append(u"\"");
    if (subset && *subset)
        out.append(u" [").append(subset).append(u"]");
    out += u'>';
}

} // namespace

void CXmlWriter::Write(const xercesc::DOMNode* node, std::u16string& out)
{
    switch (node->getNodeType()) {
    case xercesc::DOMNode::DOCUMENT_NODE:
    case xercesc::DOMNode::DOCUMENT_FRAGMENT_NODE:
        for (const xercesc::DOMNode* child = node->getFirstChild(); child; child = child->getNextSibling()) {
            WriteSubtree(child, out);
            // CR LF follows every child, the last one included, so each top-level node (doctype,
            // comment, element) sits on its own line and the text ends with a line break.
            out += u"\r\n";
        }
        break;
    case xercesc::DOMNode::ATTRIBUTE_NODE:
        WriteAttribute(node, out);
        break;
    default:
        WriteSubtree(node, out);
        break;
    }
}

// Depth first without recursion, so that the depth of a document is no
// limit.
void CXmlWriter::WriteSubtree(const xercesc::DOMNode* root, std::u16string& out)
{
    const xercesc::DOMNode* node = root;
    while (true) {
        if (node->getNodeType() == xercesc::DOMNode::ELEMENT_NODE) {
            WriteStartTag(node, out);
            // An element with children writes only its start tag here and descends; its end tag is
            // written when the walk climbs back out of its last child. An element with no children
            // is closed with "/>".
            if (const xercesc::DOMNode* child = node->getFirstChild()) {
                out += u'>';
                node = child;
                continue;
            }
            out += u"/>";
        } else {
            WriteLeaf(node, out);
        }
        // Climbs out of finished subtrees, closing one element per level, but never above root.
        // For <a><b/></a> with root a, after b the walk climbs to a, writes </a>, and returns.
        while (node != root && !node->getNextSibling()) {
            node = node->getParentNode();
            out.append(u"</").append(node->getNodeName()).append(u">");
        }
        if (node == root)
            return;
        node = node->getNextSibling();
    }
}

void CXmlWriter::WriteStartTag(const xercesc::DOMNode* element, std::u16string& out)
{
    out.append(u"<").append(element->getNodeName());
    const xercesc::DOMNamedNodeMap* attributes = element->getAttributes();
    for (XMLSize_t i = 0; i < attributes->getLength(); ++i) {
        out += u' ';
        WriteAttribute(attributes->item(i), out);
    }
}

void CXmlWriter::WriteAttribute(const xercesc::DOMNode* attribute, std::u16string& out)
{
    out.append(attribute->getNodeName()).append(u"=\"");
    AppendEscaped(out, attribute->getNodeValue(), true);
    out += u'"';
}

void CXmlWriter::WriteLeaf(const xercesc::DOMNode* node, std::u16string& out)
{
    const XMLCh* value = node->getNodeValue();
    // A node without a value writes as empty data instead of reading through a null pointer.
    const std::u16string_view data = value ? value : u"";
    switch (node->getNodeType()) {
    case xercesc::DOMNode::TEXT_NODE:
        AppendEscaped(out, data, false);
        break;
    case xercesc::DOMNode::CDATA_SECTION_NODE:
        AppendCData(out, data);
        break;
    case xercesc::DOMNode::COMMENT_NODE:
        out.append(u"<!--").append(data).append(u"-->");
        break;
    case xercesc::DOMNode::PROCESSING_INSTRUCTION_NODE:
        out.append(u"<?").append(node->getNodeName());
        // A processing instruction without data writes as <?target?>, with no trailing space.
        if (!data.empty())
            out.append(u" ").append(data);
        out += u"?>";
        break;
    case xercesc::DOMNode::DOCUMENT_TYPE_NODE:
        AppendDocumentType(out, static_cast<const xercesc::DOMDocumentType*>(node));
        break;
    case xercesc::DOMNode::ENTITY_REFERENCE_NODE:
        out.append(u"&").append(node->getNodeName()).append(u";");
        break;
    // Any other node type writes nothing.
    default:
        break;
    }
}

} // namespace plat
