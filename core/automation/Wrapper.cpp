#include "core/automation/Wrapper.h"

#include <unordered_map>

namespace dtm::detail {

namespace {

// The live wrappers of this thread by their interface pointers. Wrappers
// live and die on the thread of their apartment, so a wrapper of another
// thread is never found here.
std::unordered_map<const void*, const CWrapperCore*>& Directory()
{
    thread_local std::unordered_map<const void*, const CWrapperCore*> directory;
    return directory;
}

} // namespace

void CWrapperCore::Bind(const SWrapBinding& binding, const void* identity)
{
    if (binding.registry)
        binding.registry->AddObject(binding.owner);
    try {
        Directory().emplace(identity, this);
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
    Directory().erase(m_identity);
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
