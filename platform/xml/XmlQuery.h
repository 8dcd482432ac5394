#pragma once
// The selection language of the documents' readers: element steps by
// qualified name as written in the document (prefix included, no namespace
// resolution) or "*", separated by "/". A query starts at the context node;
// a leading "/" starts at the document, "//" means any descendant of the
// document, ".//" any descendant of the context node, "./" the context node.
// "." alone selects the context node, "/" alone the document. Anything else
// (predicates, attributes, axes, a "//" inside the query) is refused.
#include <xercesc/util/XercesDefs.hpp>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

XERCES_CPP_NAMESPACE_BEGIN
class DOMNode;
XERCES_CPP_NAMESPACE_END

namespace plat {

class CXmlQuery {
public:
    // Throws CXmlException (E_INVALIDARG) for a query outside the language.
    static CXmlQuery Parse(std::u16string_view query);
    // All descendant elements named `tagName` ("*": all of them).
    static CXmlQuery DescendantsNamed(std::u16string_view tagName);

    // Calls `visit` for each selected node in document order while it
    // returns true. The work grows with the nodes visited times the steps.
    void Run(xercesc::DOMNode* context, const std::function<bool(xercesc::DOMNode*)>& visit) const;

private:
    bool MatchesStep(const xercesc::DOMNode* node, std::size_t step) const;
    bool MatchesPathUpwards(const xercesc::DOMNode* node) const;
    void RunChildSteps(xercesc::DOMNode* start, const std::function<bool(xercesc::DOMNode*)>& visit) const;
    void RunDescendants(xercesc::DOMNode* start, const std::function<bool(xercesc::DOMNode*)>& visit) const;

    bool m_fromDocument = false;
    bool m_descendants = false;
    std::vector<std::u16string> m_steps;
};

} // namespace plat
