/*
 * Keeps one process-wide table of demo scenes by name, filled from registrations in static
 * initialisers and read through Find and All; every access takes the table's mutex.
 */
#include "platform/ui/demo/DemoScenes.h"

#include <map>
#include <mutex>

namespace plat::demo {

namespace {

struct SSceneTable {
    std::mutex mutex;
    std::map<std::string, SDemoScene, std::less<>> scenes;
};

// Filled by registrations in static initialisers of other files: made on first use.
SSceneTable& Table()
{
    // Made on the heap and never freed, so it exists whatever order static initialisers run in and
    // is never destroyed before a late user.
    static auto* table = new SSceneTable();
    return *table;
}

} // namespace

void CDemoScenes::Add(SDemoScene scene)
{
    std::lock_guard<std::mutex> lock(Table().mutex);
    const std::string name = scene.name;
    // A second scene with the same name replaces the first.
    Table().scenes.insert_or_assign(name, std::move(scene));
}

const SDemoScene* CDemoScenes::Find(std::string_view name)
{
    std::lock_guard<std::mutex> lock(Table().mutex);
    auto it = Table().scenes.find(name);
    // The pointer refers to the map's own entry, not to a copy.
    return it == Table().scenes.end() ? nullptr : &it->second;
}

std::vector<SDemoScene> CDemoScenes::All()
{
    std::lock_guard<std::mutex> lock(Table().mutex);
    std::vector<SDemoScene> scenes;
    for (const auto& entry : Table().scenes)
        scenes.push_back(entry.second);
    return scenes;
}

} // namespace plat::demo
