/*
 * Holds each library file's prepared description by weak reference under one mutex, so a
 * description lives only as long as some instance holds it.
 */
#include "core/processing/PreparedDescriptionCache.h"

#include <utility>

CPreparedDescriptionCache& CPreparedDescriptionCache::Process()
{
    static CPreparedDescriptionCache cache;
    return cache;
}

std::shared_ptr<const CPreparedDescription> CPreparedDescriptionCache::Find(const std::string& libraryFile)
{
    const std::lock_guard<std::mutex> guard(m_lock);
    const auto entry = m_descriptions.find(libraryFile);
    // An entry whose description was freed locks to null and so reads as absent; its key stays in
    // the map.
    return entry == m_descriptions.end() ? nullptr : entry->second.lock();
}

std::shared_ptr<const CPreparedDescription> CPreparedDescriptionCache::Keep(
    const std::string& libraryFile, std::shared_ptr<const CPreparedDescription> description)
{
    const std::lock_guard<std::mutex> guard(m_lock);
    std::weak_ptr<const CPreparedDescription>& kept = m_descriptions[libraryFile];
    if (std::shared_ptr<const CPreparedDescription> earlier = kept.lock())
        return earlier;
    kept = description;
    return description;
}
