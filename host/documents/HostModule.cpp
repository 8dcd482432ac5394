#include "host/documents/HostModule.h"

#include "host/documents/FileUtil.h"
#include "platform/base/CodePage.h"
#include "platform/base/DynamicLibrary.h"
#include "platform/base/FilePath.h"

#include <filesystem>

namespace {

// An address inside the library, to ask the loader which file holds it.
const char g_anchor = 0;

} // namespace

// The loader is asked once: the library stays where it was loaded from, and
// every report of a document that does not parse asks for its folder.
std::string CHostModule::FilePath()
{
    static const std::string path = plat::CDynamicLibrary::PathOfAddress(&g_anchor);
    return path;
}

std::u16string CHostModule::Folder()
{
    return plat::Utf8ToUtf16(std::filesystem::path(FilePath()).parent_path().string());
}

std::u16string CHostModule::TemplateFolder()
{
    return plat::Utf8ToUtf16(plat::JoinPath(plat::Utf16ToUtf8(Folder()), plat::Utf16ToUtf8(kName)));
}

std::u16string CHostModule::Description()
{
    return plat::Utf8ToUtf16(HOSTLINK_DESCRIPTION);
}

std::u16string CHostModule::CompanyName()
{
    return plat::Utf8ToUtf16(HOSTLINK_COMPANY);
}

int CHostModule::VersionMajor()
{
    return HOSTLINK_VERSION_MAJOR;
}

int CHostModule::VersionMinor()
{
    return HOSTLINK_VERSION_MINOR;
}

int CHostModule::VersionRevision()
{
    return HOSTLINK_VERSION_REVISION;
}

std::u16string CHostModule::VersionText()
{
    return plat::Utf8ToUtf16(std::to_string(VersionMajor()) + "." + std::to_string(VersionMinor()) + "."
                             + std::to_string(VersionRevision()));
}

std::optional<std::int64_t> CHostModule::FileDateMs()
{
    return FileUtil_FileDateMs(FilePath());
}
