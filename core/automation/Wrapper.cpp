#include "core/automation/Wrapper.h"

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace dtm::detail {

namespace {

using CWrapperDirectory = std::unordered_map<const void*, const CWrapperCore*>;

// The live wrappers of this thread by their interface pointers. Wrappers
// live and die on the thread of their apartment, so a wrapper of another
// thread is never found here.
CWrapperDirectory& Directory()
{
    thread_local CWrapperDirectory directory;
    return directory;
}

// Wrappers come and go on every call into the object model: the entries of
// those gone wait here for the next ones, so that a wrapper's entry
// allocates nothing once the thread has made a few.
constexpr std::size_t kSpareEntries = 32;

std::vector<CWrapperDirectory::node_type>& SpareEntries()
{
    thread_local std::vector<CWrapperDirectory::node_type> spare = [] {
        std::vector<CWrapperDirectory::node_type> entries;
        entries.reserve(kSpareEntries);
        return entries;
    }();
    return spare;
}

void Enter(const void* identity, const CWrapperCore* wrapper)
{
    std::vector<CWrapperDirectory::node_type>& spare = SpareEntries();
    if (spare.empty()) {
        Directory().emplace(identity, wrapper);
        return;
    }
    CWrapperDirectory::node_type entry = std::move(spare.back());
    spare.pop_back();
    entry.key() = identity;
    entry.mapped() = wrapper;
    CWrapperDirectory::insert_return_type entered = Directory().insert(std::move(entry));
    if (!entered.inserted)
        spare.push_back(std::move(entered.node));
}

void Leave(const void* identity)
{
    CWrapperDirectory::node_type entry = Directory().extract(identity);
    std::vector<CWrapperDirectory::node_type>& spare = SpareEntries();
    if (entry && spare.size() < kSpareEntries)
        spare.push_back(std::move(entry));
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
    const auto found = Directory().find(identity);
    return found == Directory().end() ? nullptr : found->second;
}

} // namespace dtm::detail

LONG dtm::ModuleLockCount()
{
    return plat::ThisModuleLock().Count();
}
