#pragma once
// The local machine's key/value store that stands in for the Windows
// registry. Key paths are given below HKEY_LOCAL_MACHINE ("SOFTWARE\Kavex\EDD"),
// joined with "\" and compared without regard to case; sub-keys and values
// enumerate in that same sorted order. A store lives in memory; it can be
// read from and saved to a file in the .reg text format (CRegFile).
#include "platform/base/CaseFold.h"
#include "platform/registry/RegistryValue.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plat {

enum class ERegistryResult {
    Ok,
    KeyMissing,
    ValueMissing,
    // An empty path component, or a character below U+0020 in a name.
    InvalidName,
};

struct SRegistryLoadError {
    int line = 0;
    std::string message;
};

class CRegistryStore {
public:
    using ValueList = std::vector<std::pair<std::u16string, CRegistryValue>>;

    CRegistryStore();
    ~CRegistryStore();
    CRegistryStore(const CRegistryStore&) = delete;
    CRegistryStore& operator=(const CRegistryStore&) = delete;

    bool KeyExists(std::u16string_view path) const;
    // Creates the key and any missing keys above it; an existing key is no error.
    ERegistryResult CreateKey(std::u16string_view path);
    // Removes the key with everything below it. The root cannot be removed.
    ERegistryResult DeleteKey(std::u16string_view path);

    // The empty name is the key's default value.
    ERegistryResult GetValue(std::u16string_view path, std::u16string_view name, CRegistryValue& value) const;
    ERegistryResult SetValue(std::u16string_view path, std::u16string_view name, const CRegistryValue& value);
    ERegistryResult DeleteValue(std::u16string_view path, std::u16string_view name);

    ERegistryResult EnumSubKeys(std::u16string_view path, std::vector<std::u16string>& names) const;
    ERegistryResult EnumValues(std::u16string_view path, std::vector<std::u16string>& names) const;

    // Visits every key below the root, parents before children, each level in
    // sorted order, with its full path and its values (default value first).
    void ForEachKey(const std::function<void(const std::u16string& path, const ValueList& values)>& visit) const;

    // Merges the file's keys and values into the store. Lines that cannot be
    // read are reported and skipped. False (with `error`) when the file
    // cannot be opened. The path is kept for Save().
    bool LoadFile(const std::string& path, std::vector<SRegistryLoadError>& lineErrors, std::string& error);
    // Writes the whole store to `path` (through a temporary file, so that a
    // failed write leaves the old file intact).
    bool SaveFile(const std::string& path, std::string& error) const;
    // Saves to the file the store was loaded from.
    bool Save(std::string& error) const;
    // Names the store's content as it is now: moves on with every key or
    // value added, changed or removed, and is never the version of another
    // store of the process (nor of one that went before at the same
    // address), so that a reader may keep what it read while it stays.
    std::uint64_t Version() const { return m_version.load(std::memory_order_acquire); }

    const std::string& FilePath() const { return m_filePath; }
    void SetFilePath(std::string path) { m_filePath = std::move(path); }

private:
    struct SKey;
    // A path as last looked up, and what it led to, while the keys stay as
    // they were.
    struct SRememberedPath {
        std::u16string path;
        SKey* key = nullptr;
        std::uint64_t keys = 0;
    };
    static constexpr std::size_t kRememberedPaths = 16;

    SKey* Find(std::u16string_view path) const;
    void Changed();
    SKey* Walk(std::u16string_view path) const;

    mutable std::recursive_mutex m_mutex;
    std::unique_ptr<SKey> m_root;
    std::string m_filePath;
    // Counts the changes of the tree of keys (a key added or removed).
    std::uint64_t m_keys = 1;
    std::atomic<std::uint64_t> m_version;
    mutable std::array<SRememberedPath, kRememberedPaths> m_remembered;
    mutable std::size_t m_nextRemembered = 0;
};

} // namespace plat
