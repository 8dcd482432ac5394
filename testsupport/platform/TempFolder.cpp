/*
 * Creates a uniquely named folder under the system temporary directory with mkdtemp, writes files
 * into it and removes the whole tree on destruction. Free helpers read a file back and turn a path
 * into UTF-16.
 */
#include "testsupport/platform/TempFolder.h"

#include "platform/base/CodePage.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <stdlib.h>

CTempFolder::CTempFolder(const std::string& prefix)
{
    // mkdtemp replaces the six trailing X characters in place, so the pattern buffer becomes the
    // created folder's path.
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + ".XXXXXX")).string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder for the test");
    m_path = pattern;
}

CTempFolder::~CTempFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::filesystem::path CTempFolder::Write(const std::string& name, std::string_view bytes) const
{
    const std::filesystem::path file = File(name);
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file;
}

std::string ReadFileBytes(const std::filesystem::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

std::u16string PathUtf16(const std::filesystem::path& path)
{
    return plat::Utf8ToUtf16(path.string());
}
