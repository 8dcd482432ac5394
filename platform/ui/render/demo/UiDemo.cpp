// Draws a demo scene into a PNG: ui_demo [scene] [file.png]; ui_demo --list
// names the scenes. Without a scene it draws "controls", into the file named
// by a lone argument ending in ".png" or else into ui-demo.png.
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/demo/DemoScenes.h"
#include "platform/ui/render/PangoTextMetrics.h"
#include "platform/ui/render/WindowRenderer.h"
#include "platform/ui/render/demo/UiDemoArguments.h"

#include <iostream>
#include <span>
#include <string>

namespace {

using plat::demo::CDemoScenes;
using plat::demo::SUiDemoArguments;

void ListScenes(std::ostream& out)
{
    for (const auto& scene : CDemoScenes::All())
        out << "  " << scene.name << "  " << scene.summary << "\n";
}

} // namespace

int main(int argc, char** argv)
{
    const auto arguments = SUiDemoArguments::Parse(std::span(argv + 1, argv + argc), CDemoScenes::kDefault);
    if (arguments.action == SUiDemoArguments::EAction::List) {
        ListScenes(std::cout);
        return 0;
    }
    const auto* scene = CDemoScenes::Find(arguments.scene);
    if (!scene || arguments.action == SUiDemoArguments::EAction::Usage) {
        std::cerr << "usage: ui_demo [scene] [file.png] | --list\n";
        if (!scene && arguments.action == SUiDemoArguments::EAction::Draw)
            std::cerr << "ui_demo: no scene \"" << arguments.scene << "\"; the scenes are:\n";
        ListScenes(std::cerr);
        return 2;
    }
    const std::string& path = arguments.file;
    plat::CPangoTextMetrics metrics;
    plat::CScopedTextMetrics scope(metrics);
    HWND window = scene->build();
    std::string error;
    const bool written = plat::CWindowRenderer::RenderToPng(window, path, error);
    DestroyWindow(window);
    if (!written) {
        std::cerr << "ui_demo: " << path << ": " << error << "\n";
        return 1;
    }
    std::cout << path << "\n";
    return 0;
}
