// Gives any text to the panel container's function start twice: as the
// frame's function-call document, whose id it reads (and the about page
// reads by its own rule), and as the device's "SDKConf.xml", in which it
// looks up the function's GUI entry and the label of a modal function. Every reading must end with an answer, never
// a crash or an exception.
#include "fuzz/InputFile.h"
#include "panels/host/ContainerSettings.h"
#include "panels/host/FunctionStart.h"
#include "panels/pages/AboutPage.h"
#include "platform/base/CodePage.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace {

const std::filesystem::path& DataFolder()
{
    static const fuzzinput::CInputFolder folder("fuzz_panel_function_call");
    return folder.Path();
}

} // namespace

// The XML library loses small parts of a malformed DTD that it could not
// finish (its own error paths); those losses are the library's.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libxerces-c";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::u16string document = plat::Cp1252ToUtf16(bytes);
    const hostpanels::SFunctionId call = hostpanels::FunctionIdFromCall(document);
    ctrlAbout::ReadFunctionId(document);
    const std::int32_t functionId = call.state == hostpanels::EFunctionId::Read ? call.id : 2;

    fuzzinput::WriteInputFile(DataFolder() / "SDKConf.xml", bytes);
    const std::u16string folder = plat::Utf8ToUtf16(DataFolder().string());
    hostpanels::FindSdkGuiEntry(folder, functionId, 1);
    hostpanels::FileUtil_GetModalGuiLabel(folder, functionId);
    return 0;
}
