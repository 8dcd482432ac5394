/*
 * Supplies the out-of-line answers of the generated device's information: fixed description texts,
 * the standard menu names and the path of the loaded module.
 */
#include "bench/GeneratedInformation.h"

#include "bench/GeneratedDescription.h"
#include "platform/base/DynamicLibrary.h"

namespace generated {
namespace {

// Any object of the library tells which file it was loaded from.
const char kModuleAnchor = 0;

} // namespace

void CGeneratedInformation::DeviceDescription(CStrPP& text)
{
    text = "Generated device description for measuring the core";
}

void CGeneratedInformation::StandardMenuEntry(i_enumStandardMenu menu, CStrPP& text)
{
    // Upload and download map to the description's menu names; any other menu gets an empty text.
    text = menu == i_kvxsMUpload ? kUploadMenuName : menu == i_kvxsMDownload ? kDownloadMenuName : "";
}

void CGeneratedInformation::ServerName(CStrPP& text)
{
    // The address of a constant inside this module resolves to the file the module was loaded
    // from.
    text = plat::CDynamicLibrary::PathOfAddress(&kModuleAnchor).c_str();
}

void CGeneratedInformation::TechnicalDescription(CStrPP& text)
{
    text = "Parameters in slots from 1 on, 200 per slot from index 16 on";
}

} // namespace generated
