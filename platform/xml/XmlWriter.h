#pragma once
// Writes nodes as XML text. What it writes reads back into the same nodes:
// markup characters, and the line breaks and tabs that a parser would
// otherwise normalise, are written as references. A document is written as
// its children, each followed by CR LF.
#include <xercesc/util/XercesDefs.hpp>

#include <string>

XERCES_CPP_NAMESPACE_BEGIN
class DOMNode;
XERCES_CPP_NAMESPACE_END

namespace plat {

class CXmlWriter {
public:
    static void Write(const xercesc::DOMNode* node, std::u16string& out);

private:
    static void WriteSubtree(const xercesc::DOMNode* root, std::u16string& out);
    static void WriteStartTag(const xercesc::DOMNode* element, std::u16string& out);
    static void WriteLeaf(const xercesc::DOMNode* node, std::u16string& out);
    static void WriteAttribute(const xercesc::DOMNode* attribute, std::u16string& out);
};

} // namespace plat
