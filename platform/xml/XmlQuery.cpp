/*
 * Parse reduces a query to two flags and a list of name steps; Run then picks the start node from
 * those flags and takes one of three paths: the start alone, a pruned walk that advances one step
 * per level, or a walk over every descendant that checks the steps upward from each node. Both
 * walks move through NextInSubtree, which keeps the depth below the start current, and both stop
 * as soon as visit returns false.
 */
#include "platform/xml/XmlQuery.h"

#include "platform/base/CodePage.h"
#include "platform/base/HResult.h"
#include "platform/xml/XmlException.h"
#include "platform/xml/XmlText.h"
#include "platform/xml/XmlWalk.h"

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMNode.hpp>

namespace plat {

namespace {

[[noreturn]] void ThrowUnsupported(std::u16string_view query)
{
    throw CXmlException(E_INVALIDARG, "unsupported XML query '" + Utf16ToUtf8(query) + "'");
}

std::u16string_view Trimmed(std::u16string_view text)
{
    // A query of only white space yields an empty view; "  a/b \n" yields "a/b".
    const std::size_t first = text.find_first_not_of(u" \t\r\n");
    if (first == std::u16string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(u" \t\r\n") - first + 1);
}

xercesc::DOMNode* DocumentOf(xercesc::DOMNode* node)
{
    // A document node has no owner document of its own, so it is returned as it is.
    return node->getNodeType() == xercesc::DOMNode::DOCUMENT_NODE ? node : node->getOwnerDocument();
}

} // namespace

CXmlQuery CXmlQuery::Parse(std::u16string_view query)
{
    const std::u16string_view original = query;
    query = Trimmed(query);
    CXmlQuery parsed;
    // Both leave m_steps empty, which makes Run visit the start node itself.
    if (query == u"/" || query == u".") {
        parsed.m_fromDocument = query == u"/";
        return parsed;
    }
    // The longer prefixes are tested first: checked before ".//", "./" would leave "/a" and an
    // empty first step.
    if (query.starts_with(u"//")) {
        parsed.m_fromDocument = parsed.m_descendants = true;
        query.remove_prefix(2);
    } else if (query.starts_with(u".//")) {
        parsed.m_descendants = true;
        query.remove_prefix(3);
    } else if (query.starts_with(u"./")) {
        query.remove_prefix(2);
    } else if (query.starts_with(u"/")) {
        parsed.m_fromDocument = true;
        query.remove_prefix(1);
    }
    while (true) {
        const std::size_t slash = query.find(u'/');
        const std::u16string_view step = query.substr(0, slash);
        if (step != u"*" && !IsQualifiedName(step))
            ThrowUnsupported(original);
        // Each step is copied out of the view, so the query keeps no reference to the caller's
        // text; "/a/b" gives steps "a" and "b".
        parsed.m_steps.emplace_back(step);
        if (slash == std::u16string_view::npos)
            break;
        query.remove_prefix(slash + 1);
    }
    return parsed;
}

CXmlQuery CXmlQuery::DescendantsNamed(std::u16string_view tagName)
{
    CXmlQuery query;
    query.m_descendants = true;
    query.m_steps.emplace_back(tagName);
    return query;
}

void CXmlQuery::Run(xercesc::DOMNode* context, const std::function<bool(xercesc::DOMNode*)>& visit) const
{
    xercesc::DOMNode* start = m_fromDocument ? DocumentOf(context) : context;
    if (m_descendants)
        RunDescendants(start, visit);
    else if (m_steps.empty())
        visit(start);
    else
        RunChildSteps(start, visit);
}

bool CXmlQuery::MatchesStep(const xercesc::DOMNode* node, std::size_t step) const
{
    // Compared with the node name as written, so "p:item" matches only a step "p:item".
    return node->getNodeType() == xercesc::DOMNode::ELEMENT_NODE &&
           (m_steps[step] == u"*" || m_steps[step] == node->getNodeName());
}

// Every step from the last backwards matches the node and its ancestors.
bool CXmlQuery::MatchesPathUpwards(const xercesc::DOMNode* node) const
{
    // Step indexes run from size-1 down to 0 while node climbs to its parent; a null parent or the
    // document node, which is no element, ends the match.
    for (std::size_t step = m_steps.size(); step-- > 0; node = node->getParentNode()) {
        if (!node || !MatchesStep(node, step))
            return false;
    }
    return true;
}

// Subtrees that miss a step are passed over. The selected nodes all lie at
// the same depth below the start, so they come in document order.
void CXmlQuery::RunChildSteps(xercesc::DOMNode* start, const std::function<bool(xercesc::DOMNode*)>& visit) const
{
    // Depth 1 is the start's children, which are checked against step 0.
    std::size_t depth = 1;
    for (xercesc::DOMNode* node = start->getFirstChild(); node;) {
        const bool matches = MatchesStep(node, depth - 1);
        if (matches && depth == m_steps.size() && !visit(node))
            return;
        // The last argument is true only for a match with steps still to go; a match at the last
        // step is visited but not entered.
        node = NextInSubtree(node, start, depth, matches && depth < m_steps.size());
    }
}

// Every descendant is looked at; it is selected when the steps match it and
// its ancestors, the first step lying below the start.
void CXmlQuery::RunDescendants(xercesc::DOMNode* start, const std::function<bool(xercesc::DOMNode*)>& visit) const
{
    std::size_t depth = 1;
    // A node at depth d has only d levels below the start, so with steps "a","b" a child b at
    // depth 1 is skipped even when the start itself is an "a".
    for (xercesc::DOMNode* node = start->getFirstChild(); node; node = NextInSubtree(node, start, depth)) {
        if (depth >= m_steps.size() && MatchesPathUpwards(node) && !visit(node))
            return;
    }
}

} // namespace plat
