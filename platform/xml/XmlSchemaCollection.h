#pragma once
// The schemas that documents may name through "x-schema:" namespaces. A
// document that names a schema missing from the collection attached to it
// does not load: its parse error is INET_E_OBJECT_NOT_FOUND with the schema
// name as url, so that its reader can add the schema from its schema folder
// and load again. Schemas are checked to be present and to be schemas;
// documents are not validated against them.
//
// Each thread has its own collection (ForThisThread), created on first use
// and kept for the thread's life. A collection may also be shared between
// threads: its members lock.
#include "platform/base/HResult.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>

namespace plat {

class CXmlSchemaCollection {
public:
    // The start of the namespaces that name schemas.
    static constexpr std::u16string_view kScheme = u"x-schema:";

    static std::shared_ptr<CXmlSchemaCollection> ForThisThread();

    // Adds the schema of `namespaceUri`, which is "x-schema:" and a plain
    // file name, from that file in `folder` (an empty folder stands for the
    // root folder). Results: S_OK; E_INVALIDARG for any other namespace;
    // E_ACCESSDENIED for a name with a path separator or "..";
    // INET_E_RESOURCE_NOT_FOUND when the file is not there; E_FAIL when it
    // is no schema. A failed add leaves the collection as it was.
    HRESULT Add(std::u16string_view namespaceUri, const std::filesystem::path& folder);

    bool Contains(std::u16string_view namespaceUri) const;
    std::size_t Length() const;
    // Distinct for every collection the process made: a reader that keeps
    // what one collection contains knows it from another made at the same
    // address. A schema, once added, stays in its collection.
    std::uint64_t Serial() const { return m_serial; }

private:
    // Looked up by a document's view of the name, without a copy of it.
    struct SNameHash {
        using is_transparent = void;
        std::size_t operator()(std::u16string_view name) const { return std::hash<std::u16string_view>()(name); }
    };

    static std::uint64_t NextSerial();

    const std::uint64_t m_serial = NextSerial();
    mutable std::mutex m_lock;
    // Every plain document read asks for its namespaces: hashed, a name is
    // compared once instead of along a tree path of shared "x-schema:FDT"
    // starts.
    std::unordered_set<std::u16string, SNameHash, std::equal_to<>> m_schemas;
};

} // namespace plat
