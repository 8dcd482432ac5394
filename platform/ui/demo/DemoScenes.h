#pragma once
// The scenes ui_demo can draw, by name. Each layer keeps its scenes beside
// its own code as plain window code and registers each one with a
// CDemoSceneRegistration at namespace scope; its scene library joins
// ui_demo through dtm_add_demo_scenes (platform/ui/render/demo).
#include "platform/ui/WindowTypes.h"

#include <string>
#include <string_view>
#include <vector>

namespace plat::demo {

struct SDemoScene {
    std::string name;
    std::string summary;
    // Places the scene at the top left of the screen; the caller destroys the returned window.
    HWND (*build)() = nullptr;
};

class CDemoScenes {
public:
    // The scene drawn when none is named.
    static constexpr std::string_view kDefault = "controls";

    static void Add(SDemoScene scene);
    // Null for an unknown name.
    static const SDemoScene* Find(std::string_view name);
    // By name.
    static std::vector<SDemoScene> All();
};

class CDemoSceneRegistration {
public:
    explicit CDemoSceneRegistration(SDemoScene scene) { CDemoScenes::Add(std::move(scene)); }
};

} // namespace plat::demo
