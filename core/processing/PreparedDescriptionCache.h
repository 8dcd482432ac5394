#pragma once
// CPreparedDescriptionCache: the prepared descriptions of the process, one
// per loaded device library, which the instances of that library share. The
// first instance prepares the description from what the library delivered
// and keeps it here; the instances that start while it is in use take it
// instead of preparing their own. The cache holds no description itself:
// the last instance that lets go of one frees it, and the next instance
// prepares anew.
//
// A library is identified by the file it was loaded from, so the names that
// lead to one module share its description. This relies on a device library
// delivering the same description to each of its instances, as a compiled
// description does. Every instance that shares a description keeps its
// library loaded, so the library's own data the description refers to (the
// data-category masks) stays valid while it is shared.
//
// Instances may live on different threads: the cache is locked, and a
// description it hands out is complete and only read from then on.
#include "core/processing/PreparedDescription.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

class CPreparedDescriptionCache {
public:
    // The process's one cache.
    static CPreparedDescriptionCache& Process();

    // The description prepared for the library file and still in use, or
    // null.
    std::shared_ptr<const CPreparedDescription> Find(const std::string& libraryFile);
    // Keeps a complete description as the library file's, unless another
    // instance kept one first; answers the one kept.
    std::shared_ptr<const CPreparedDescription> Keep(const std::string& libraryFile,
                                                     std::shared_ptr<const CPreparedDescription> description);

private:
    std::mutex m_lock;
    std::map<std::string, std::weak_ptr<const CPreparedDescription>> m_descriptions;
};
