// Draws a demo scene into a PNG: ui_demo [scene] [file.png]; ui_demo --list
// names the scenes. Without a scene it draws "controls".
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/demo/DemoScenes.h"
#include "platform/ui/render/PangoTextMetrics.h"
#include "platform/ui/render/WindowRenderer.h"

#include <iostream>
#include <string>

namespace {

using plat::demo::CDemoScenes;

void ListScenes(std::ostream& out)
{
    for (const auto& scene : CDemoScenes::All())
        out << "  " << scene.name << "  " << scene.summary << "\n";
}

} // namespace

int main(int argc, char** argv)
{
    const std::string first = argc > 1 ? argv[1] : std::string(CDemoScenes::kDefault);
    if (first == "--list") {
        ListScenes(std::cout);
        return 0;
    }
    const auto* scene = CDemoScenes::Find(first);
    if (!scene || argc > 3) {
        std::cerr << "usage: ui_demo [scene] [file.png] | --list\n";
        if (!scene)
            std::cerr << "ui_demo: no scene \"" << first << "\"; the scenes are:\n";
        ListScenes(std::cerr);
        return 2;
    }
    const std::string path = argc > 2 ? argv[2] : "ui-demo.png";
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
