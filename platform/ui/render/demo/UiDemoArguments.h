#pragma once
// ui_demo's command line: ui_demo [scene] [file.png] | --list. A lone
// argument that names a PNG file is the file of the default scene, so that
// "ui_demo shot.png" draws the default scene instead of looking for a scene
// called "shot.png"; header only, so that the renderer's tests can check it
// without a library of their own.
#include <span>
#include <string>
#include <string_view>

namespace plat::demo {

struct SUiDemoArguments {
    enum class EAction { Draw, List, Usage };

    static constexpr std::string_view kDefaultFile = "ui-demo.png";

    EAction action = EAction::Usage;
    std::string scene;
    std::string file;

    // Without the program name; defaultScene is the scene drawn when none is named.
    static SUiDemoArguments Parse(std::span<const char* const> arguments, std::string_view defaultScene)
    {
        SUiDemoArguments parsed;
        if (arguments.size() == 1 && std::string_view(arguments[0]) == "--list") {
            parsed.action = EAction::List;
        } else if (arguments.size() == 2) {
            parsed = Drawing(arguments[0], arguments[1]);
        } else if (arguments.size() == 1 && std::string_view(arguments[0]).ends_with(".png")) {
            parsed = Drawing(defaultScene, arguments[0]);
        } else if (arguments.size() == 1) {
            parsed = Drawing(arguments[0], kDefaultFile);
        } else if (arguments.empty()) {
            parsed = Drawing(defaultScene, kDefaultFile);
        }
        return parsed;
    }

private:
    static SUiDemoArguments Drawing(std::string_view scene, std::string_view file)
    {
        return {EAction::Draw, std::string(scene), std::string(file)};
    }
};

} // namespace plat::demo
