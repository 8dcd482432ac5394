/*
 * Gives CApp the folder of the running executable, read from /proc/self/exe, and one pass of the
 * thread's event loop.
 */
#include "platform/ui/host/App.h"

#include "platform/base/CodePage.h"
#include "platform/loop/EventLoop.h"
#include "platform/ui/host/Form.h"

#include <filesystem>

namespace plat {

std::u16string CApp::Path()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    // Answers an empty string when the link cannot be read.
    if (error)
        return {};
    return Utf8ToUtf16(program.parent_path().string());
}

std::size_t CApp::DoEvents()
{
    CEventLoop::Current().PumpOnce();
    // The count is taken after the pass, so it reflects forms unloaded during it.
    return CForm::LoadedCount();
}

} // namespace plat
