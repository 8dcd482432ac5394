/*
 * Builds the dump by walking the subtree depth-first: DumpWindow writes a window's line, then
 * recurses into each child with the path extended by that child's segment.
 */
#include "platform/ui/WindowTreeDump.h"

#include "platform/base/CodePage.h"
#include "platform/ui/WindowManager.h"
#include "platform/ui/Windowing.h"

#include <sstream>

namespace plat {

namespace {

// A nonzero id wins over the place, so a control's segment stays the same when its siblings are
// added or reordered; the root always uses place 0.
std::string Segment(const CWindow& window, std::size_t place)
{
    std::string segment = Utf16ToUtf8(window.windowClass->name);
    if (window.id != 0)
        return segment + "#" + std::to_string(window.id);
    return segment + "@" + std::to_string(place);
}

void DumpWindow(const CWindow& window, const std::string& path, std::ostringstream& out)
{
    const RECT rect = window.Rect();
    out << path << " kind=" << Utf16ToUtf8(window.windowClass->name) << " rect=(" << rect.left << ',' << rect.top << ','
        << rect.right << ',' << rect.bottom << ") visible=" << (window.EffectivelyVisible() ? 1 : 0)
        << " enabled=" << (window.EffectivelyEnabled() ? 1 : 0) << " caption=\"" << Utf16ToUtf8(window.text) << "\"\n";
    for (std::size_t place = 0; place < window.children.size(); ++place) {
        const CWindow& child = *window.children[place];
        DumpWindow(child, path + "/" + Segment(child, place), out);
    }
}

} // namespace

std::string CWindowTreeDump::Dump(HWND root)
{
    auto window = CWindowManager::Instance().Find(root);
    // An unknown handle gives an empty string.
    if (!window)
        return {};
    std::ostringstream out;
    DumpWindow(*window, "/" + Segment(*window, 0), out);
    return out.str();
}

} // namespace plat
