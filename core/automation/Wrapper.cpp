#include "core/automation/Wrapper.h"

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace dtm::detail {

namespace {

using CWrapperDirectory = std::unordered_map<const void*, const CWrapperCore*>;

// Wrappers come and go on every call into the object model: the entries of
// those gone wait among the spare ones for the next, so that a wrapper's
// entry allocates nothing once the thread has made a few.
constexpr std::size_t kSpareEntries = 32;

// The live wrappers of this thread by their interface pointers. Wrappers
// live and die on the thread of their apartment, so a wrapper of another
// thread is never found here. Wrappers that objects with static storage
// hold may go after the thread's directory: they find it gone.
struct SDirectory {
    // A process with thousands of DTMs keeps a wrapper or so of each alive
    // while every call enters and leaves passing ones: with most buckets
    // empty, those find their bucket without reading the cold entries of
    // the long-lived wrappers, whose cache misses were most of the
    // directory's time.
    static constexpr float kLoadFactor = 0.25F;

    SDirectory()
    {
        spare.reserve(kSpareEntries);
        entries.max_load_factor(kLoadFactor);
    }
    ~SDirectory();

    CWrapperDirectory entries;
    std::vector<CWrapperDirectory::node_type> spare;
};

thread_local bool tDirectoryGone = false;

SDirectory::~SDirectory()
{
    tDirectoryGone = true;
}

SDirectory* Directory()
{
    if (tDirectoryGone)
        return nullptr;
    thread_local SDirectory directory;
    return &directory;
}

void Enter(const void* identity, const CWrapperCore* wrapper)
{
    SDirectory* directory = Directory();
    if (!directory)
        return;
    if (directory->spare.empty()) {
        directory->entries.emplace(identity, wrapper);
        return;
    }
    CWrapperDirectory::node_type entry = std::move(directory->spare.back());
    directory->spare.pop_back();
    entry.key() = identity;
    entry.mapped() = wrapper;
    CWrapperDirectory::insert_return_type entered = directory->entries.insert(std::move(entry));
    if (!entered.inserted)
        directory->spare.push_back(std::move(entered.node));
}

void Leave(const void* identity)
{
    SDirectory* directory = Directory();
    if (!directory)
        return;
    CWrapperDirectory::node_type entry = directory->entries.extract(identity);
    if (entry && directory->spare.size() < kSpareEntries)
        directory->spare.push_back(std::move(entry));
}

} // namespace

void CWrapperCore::Bind(const SWrapBinding& binding, const void* identity)
{
    if (binding.registry)
        binding.registry->AddObject(binding.owner);
    try {
        Enter(identity, this);
    } catch (...) {
        if (binding.registry)
            binding.registry->ReleaseObject(binding.owner);
        throw;
    }
    m_binding = binding;
    m_identity = identity;
}

CWrapperCore::~CWrapperCore()
{
    if (!m_identity)
        return;
    Leave(m_identity);
    if (m_binding.registry)
        m_binding.registry->ReleaseObject(m_binding.owner);
}

const CWrapperCore* CWrapperCore::Find(const void* identity)
{
    if (!identity)
        return nullptr;
    const SDirectory* directory = Directory();
    if (!directory)
        return nullptr;
    const auto found = directory->entries.find(identity);
    return found == directory->entries.end() ? nullptr : found->second;
}

} // namespace dtm::detail

LONG dtm::ModuleLockCount()
{
    return plat::ThisModuleLock().Count();
}
