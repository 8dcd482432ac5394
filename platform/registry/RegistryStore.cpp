#include "platform/registry/RegistryStore.h"

#include "platform/registry/RegFile.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>

namespace plat {

struct CRegistryStore::SKey {
    std::map<std::u16string, std::unique_ptr<SKey>, SLessNoCase> subKeys;
    std::map<std::u16string, CRegistryValue, SLessNoCase> values;
};

namespace {

bool IsValidName(std::u16string_view name)
{
    for (char16_t c : name)
        if (c < 0x20)
            return false;
    return true;
}

// Hands each component of a key path to `visit` in order while it answers
// true; the empty path has none. False for a path with an empty component or
// an unusable character, found before or after the components handed out.
template <class Visit>
bool EachPart(std::u16string_view path, Visit visit)
{
    if (path.empty())
        return true;
    std::size_t start = 0;
    bool visiting = true;
    while (true) {
        const std::size_t end = path.find(u'\\', start);
        const std::u16string_view part = path.substr(start, end == std::u16string_view::npos ? path.npos : end - start);
        if (part.empty() || !IsValidName(part))
            return false;
        visiting = visiting && visit(part);
        if (end == std::u16string_view::npos)
            return true;
        start = end + 1;
    }
}

// Paths looked up share their start ("SOFTWARE\Kavex\..."): they are told
// apart by their length and last character before they are compared whole,
// as bytes: the character-wise compare of two equal paths costs more than
// the rest of a lookup.
bool SamePath(std::u16string_view remembered, std::u16string_view path)
{
    return remembered.size() == path.size()
           && (path.empty()
               || (remembered.back() == path.back()
                   && std::memcmp(remembered.data(), path.data(), path.size() * sizeof(char16_t)) == 0));
}

// The components of a key path; the empty path is the root. Null for a path
// with an empty component or an unusable character.
std::optional<std::vector<std::u16string_view>> SplitPath(std::u16string_view path)
{
    std::vector<std::u16string_view> parts;
    if (!EachPart(path, [&parts](std::u16string_view part) {
            parts.push_back(part);
            return true;
        }))
        return std::nullopt;
    return parts;
}

// One count for all stores, so that no two states of any stores share a version.
std::uint64_t NextVersion()
{
    static std::atomic<std::uint64_t> versions{0};
    return versions.fetch_add(1, std::memory_order_relaxed) + 1;
}

} // namespace

CRegistryStore::CRegistryStore() : m_root(std::make_unique<SKey>()), m_version(NextVersion()) {}

void CRegistryStore::Changed()
{
    m_version.store(NextVersion(), std::memory_order_release);
}

CRegistryStore::~CRegistryStore() = default;

// Lookups are most of what a process asks of the store, and mostly of a
// few keys again and again (a device type's key and the DTM key above it,
// tens of times for every instance a frame starts): the last paths looked
// up are remembered as spelt, with the key found or missed, until a key is
// added or removed.
CRegistryStore::SKey* CRegistryStore::Find(std::u16string_view path) const
{
    for (const SRememberedPath& remembered : m_remembered)
        if (remembered.keys == m_keys && SamePath(remembered.path, path))
            return remembered.key;
    SKey* const key = Walk(path);
    SRememberedPath& remembered = m_remembered[m_nextRemembered];
    m_nextRemembered = (m_nextRemembered + 1) % kRememberedPaths;
    remembered.path = path;
    remembered.key = key;
    remembered.keys = m_keys;
    return key;
}

// Walks the path in place, without a list of its components.
CRegistryStore::SKey* CRegistryStore::Walk(std::u16string_view path) const
{
    SKey* key = m_root.get();
    const bool valid = EachPart(path, [&key](std::u16string_view part) {
        const auto it = key->subKeys.find(part);
        key = it == key->subKeys.end() ? nullptr : it->second.get();
        return key != nullptr;
    });
    return valid ? key : nullptr;
}

bool CRegistryStore::KeyExists(std::u16string_view path) const
{
    std::lock_guard lock(m_mutex);
    return Find(path) != nullptr;
}

ERegistryResult CRegistryStore::CreateKey(std::u16string_view path)
{
    std::lock_guard lock(m_mutex);
    const auto parts = SplitPath(path);
    if (!parts)
        return ERegistryResult::InvalidName;
    SKey* key = m_root.get();
    for (std::u16string_view part : *parts) {
        auto it = key->subKeys.find(part);
        if (it == key->subKeys.end()) {
            it = key->subKeys.emplace(std::u16string(part), std::make_unique<SKey>()).first;
            ++m_keys;
            Changed();
        }
        key = it->second.get();
    }
    return ERegistryResult::Ok;
}

ERegistryResult CRegistryStore::DeleteKey(std::u16string_view path)
{
    std::lock_guard lock(m_mutex);
    const auto parts = SplitPath(path);
    if (!parts || parts->empty())
        return ERegistryResult::InvalidName;
    const std::size_t slash = path.rfind(u'\\');
    SKey* parent = slash == std::u16string_view::npos ? m_root.get() : Find(path.substr(0, slash));
    if (!parent)
        return ERegistryResult::KeyMissing;
    auto it = parent->subKeys.find(parts->back());
    if (it == parent->subKeys.end())
        return ERegistryResult::KeyMissing;
    parent->subKeys.erase(it);
    ++m_keys;
    Changed();
    return ERegistryResult::Ok;
}

ERegistryResult CRegistryStore::GetValue(std::u16string_view path, std::u16string_view name,
                                         CRegistryValue& value) const
{
    std::lock_guard lock(m_mutex);
    const SKey* key = Find(path);
    if (!key)
        return ERegistryResult::KeyMissing;
    auto it = key->values.find(name);
    if (it == key->values.end())
        return ERegistryResult::ValueMissing;
    value = it->second;
    return ERegistryResult::Ok;
}

ERegistryResult CRegistryStore::SetValue(std::u16string_view path, std::u16string_view name,
                                         const CRegistryValue& value)
{
    std::lock_guard lock(m_mutex);
    if (!IsValidName(name))
        return ERegistryResult::InvalidName;
    SKey* key = Find(path);
    if (!key)
        return ERegistryResult::KeyMissing;
    auto it = key->values.find(name);
    if (it == key->values.end())
        key->values.emplace(std::u16string(name), value);
    else
        it->second = value;
    Changed();
    return ERegistryResult::Ok;
}

ERegistryResult CRegistryStore::DeleteValue(std::u16string_view path, std::u16string_view name)
{
    std::lock_guard lock(m_mutex);
    SKey* key = Find(path);
    if (!key)
        return ERegistryResult::KeyMissing;
    auto it = key->values.find(name);
    if (it == key->values.end())
        return ERegistryResult::ValueMissing;
    key->values.erase(it);
    Changed();
    return ERegistryResult::Ok;
}

ERegistryResult CRegistryStore::EnumSubKeys(std::u16string_view path, std::vector<std::u16string>& names) const
{
    std::lock_guard lock(m_mutex);
    names.clear();
    const SKey* key = Find(path);
    if (!key)
        return ERegistryResult::KeyMissing;
    for (const auto& entry : key->subKeys)
        names.push_back(entry.first);
    return ERegistryResult::Ok;
}

ERegistryResult CRegistryStore::EnumValues(std::u16string_view path, std::vector<std::u16string>& names) const
{
    std::lock_guard lock(m_mutex);
    names.clear();
    const SKey* key = Find(path);
    if (!key)
        return ERegistryResult::KeyMissing;
    for (const auto& entry : key->values)
        names.push_back(entry.first);
    return ERegistryResult::Ok;
}

void CRegistryStore::ForEachKey(
    const std::function<void(const std::u16string& path, const ValueList& values)>& visit) const
{
    std::lock_guard lock(m_mutex);
    const std::function<void(const SKey&, const std::u16string&)> walk = [&](const SKey& key,
                                                                             const std::u16string& path) {
        for (const auto& [name, child] : key.subKeys) {
            const std::u16string childPath = path.empty() ? name : path + u'\\' + name;
            // The values map sorts the empty default-value name first.
            visit(childPath, ValueList(child->values.begin(), child->values.end()));
            walk(*child, childPath);
        }
    };
    if (!m_root->values.empty())
        visit(u"", ValueList(m_root->values.begin(), m_root->values.end()));
    walk(*m_root, u"");
}

bool CRegistryStore::LoadFile(const std::string& path, std::vector<SRegistryLoadError>& lineErrors,
                              std::string& error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot open registry file " + path;
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    lineErrors = CRegFile::Read(text.str(), *this);
    m_filePath = path;
    return true;
}

bool CRegistryStore::SaveFile(const std::string& path, std::string& error) const
{
    const std::string text = CRegFile::Write(*this);
    const std::string temporary = path + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file || !file.write(text.data(), static_cast<std::streamsize>(text.size())) || !file.flush()) {
            error = "cannot write registry file " + temporary;
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = "cannot replace registry file " + path;
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

bool CRegistryStore::Save(std::string& error) const
{
    if (m_filePath.empty()) {
        error = "the registry store has no file";
        return false;
    }
    return SaveFile(m_filePath, error);
}

} // namespace plat
