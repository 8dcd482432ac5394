/*
 * Add turns an "x-schema:" namespace into a file under the given folder, checks the name, that the
 * file exists and that it parses with a Schema root, and only then records the namespace under the
 * lock that Contains and Length also take. Serials come from one process-wide counter, and each
 * thread's collection is held in a thread_local shared pointer.
 */
#include "platform/xml/XmlSchemaCollection.h"

#include "platform/base/CodePage.h"
#include "platform/xml/XmlParser.h"
#include "platform/xml/XmlResults.h"
#include "platform/xml/XmlTree.h"

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>

#include <atomic>

namespace plat {

namespace {

// The name comes from a document: it must not lead out of the schema folder.
bool IsPlainFileName(std::u16string_view name)
{
    // Any "..", even inside "a..b", is refused, as are "." and an embedded NUL.
    return !name.empty() && name != u"." && name.find_first_of(u"/\\", 0) == std::u16string_view::npos &&
           name.find(u"..") == std::u16string_view::npos && name.find(u'\0') == std::u16string_view::npos;
}

std::filesystem::path SchemaFile(const std::filesystem::path& folder, std::u16string_view name)
{
    const std::filesystem::path file(Utf16ToUtf8(name));
    // With an empty folder the name "s.xml" becomes "/s.xml".
    return folder.empty() ? std::filesystem::path("/") / file : folder / file;
}

// An XML Data schema: a document whose root element is "Schema".
bool IsSchemaFile(const std::filesystem::path& file)
{
    // With no collection, a schema file that itself names an "x-schema:" namespace fails to load
    // and so is not taken as a schema.
    CXmlParser parser(nullptr);
    const auto tree = parser.ParseFile(file);
    if (!tree)
        return false;
    const xercesc::DOMElement* root = tree->Dom()->getDocumentElement();
    // A prefixed root such as "s:Schema" is accepted; its namespace is not checked.
    const std::u16string_view name = root->getNodeName();
    return name == u"Schema" || name.ends_with(u":Schema");
}

} // namespace

std::uint64_t CXmlSchemaCollection::NextSerial()
{
    // Atomic, so threads creating collections at once still get distinct serials; the first is 1.
    static std::atomic<std::uint64_t> last {0};
    return ++last;
}

std::shared_ptr<CXmlSchemaCollection> CXmlSchemaCollection::ForThisThread()
{
    // Returned copies share ownership, so a caller's pointer stays valid after the thread's own
    // reference is destroyed.
    thread_local const auto collection = std::make_shared<CXmlSchemaCollection>();
    return collection;
}

HRESULT CXmlSchemaCollection::Add(std::u16string_view namespaceUri, const std::filesystem::path& folder)
{
    if (!namespaceUri.starts_with(kScheme))
        return E_INVALIDARG;
    const std::u16string_view name = namespaceUri.substr(kScheme.size());
    if (!IsPlainFileName(name))
        return E_ACCESSDENIED;
    const std::filesystem::path file = SchemaFile(folder, name);
    std::error_code error;
    // The error_code overload does not throw; a failed status check counts as a missing file.
    if (!std::filesystem::is_regular_file(file, error))
        return INET_E_RESOURCE_NOT_FOUND;
    if (!IsSchemaFile(file))
        return E_FAIL;
    // The lock is taken only for the insert, so parsing the file never holds it; adding a name
    // already present still returns S_OK.
    std::lock_guard lock(m_lock);
    m_schemas.emplace(namespaceUri);
    return S_OK;
}

bool CXmlSchemaCollection::Contains(std::u16string_view namespaceUri) const
{
    std::lock_guard lock(m_lock);
    return m_schemas.find(namespaceUri) != m_schemas.end();
}

std::size_t CXmlSchemaCollection::Length() const
{
    std::lock_guard lock(m_lock);
    return m_schemas.size();
}

} // namespace plat
