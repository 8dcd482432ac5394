// Draws the demo scene into a PNG: ui_demo [file.png]
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/render/PangoTextMetrics.h"
#include "platform/ui/render/WindowRenderer.h"
#include "platform/ui/render/demo/DemoScene.h"

#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    const std::string path = argc > 1 ? argv[1] : "ui-demo.png";
    plat::CPangoTextMetrics metrics;
    plat::CScopedTextMetrics scope(metrics);
    HWND scene = plat::demo::BuildDemoScene();
    std::string error;
    const bool written = plat::CWindowRenderer::RenderToPng(scene, path, error);
    DestroyWindow(scene);
    if (!written) {
        std::cerr << "ui_demo: " << path << ": " << error << "\n";
        return 1;
    }
    std::cout << path << "\n";
    return 0;
}
