#pragma once
// A handle to an element node (see CXmlNode). Attributes are found by their
// qualified names as written, prefix included.
#include "platform/xml/XmlNode.h"

#include <optional>
#include <string>
#include <string_view>

namespace plat {

class CXmlElement : public CXmlNode {
public:
    CXmlElement() = default;

    std::u16string TagName() const { return NodeName(); }

    // Nothing when the element has no attribute of that name.
    std::optional<std::u16string> GetAttribute(std::u16string_view name) const;
    // Creates the attribute or changes its value.
    void SetAttribute(std::u16string_view name, std::u16string_view value) const;
    void RemoveAttribute(std::u16string_view name) const;
    // The attribute nodes, in the order of their names: the DOM library keeps
    // them sorted, so documents are written back with sorted attributes.
    CXmlNodeList Attributes() const;

    // Descendant elements of that name ("*": all), in document order.
    CXmlNodeList GetElementsByTagName(std::u16string_view name) const;

private:
    friend class CXmlNode;
    friend class CXmlDocument;

    // `element` is an element node.
    CXmlElement(std::shared_ptr<CXmlTree> tree, CXmlDomNode* element);
};

} // namespace plat
