/*
 * File helpers that take UTF-16 paths with "\" or "/", turn them into UTF-8 file-system paths and
 * read files as Windows-1252 text. Path splitting prefers the last backslash. The wildcard search
 * lists one folder, matches names through a VB Like pattern on case-folded text and picks the
 * smallest match. Failures yield empty results, not errors.
 */
#include "host/documents/FileUtil.h"

#include "platform/base/CodePage.h"
#include "platform/base/FilePath.h"
#include "platform/com/VbConvert.h"
#include "platform/base/CaseFold.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include <sys/stat.h>

namespace {

// The position of the separator that splits the path: the last "\", else the last "/".
std::size_t LastSeparator(std::u16string_view path)
{
    const std::size_t backslash = path.rfind(u'\\');
    // A backslash wins even when a "/" comes after it: "a/b\c/d" splits at the backslash, giving
    // the file name "c/d".
    return backslash != std::u16string_view::npos ? backslash : path.rfind(u'/');
}

std::u16string Folded(std::u16string_view text)
{
    std::u16string folded(text);
    for (char16_t& c : folded)
        c = plat::FoldCase(c);
    return folded;
}

// A file pattern knows only "*" and "?": the other characters that Like
// reads as pattern syntax stand for themselves.
bool MatchesWildcard(std::u16string_view name, std::u16string_view pattern)
{
    std::u16string likePattern;
    // Both the pattern and the name are case-folded, so the match ignores case.
    for (const char16_t c : Folded(pattern)) {
        if (c == u'#' || c == u'[')
            likePattern.append(u"[").append(1, c).append(u"]");
        else
            likePattern += c;
    }
    // A pattern that Like cannot evaluate counts as no match.
    return plat::VbLike(Folded(name), likePattern).value_or(false);
}

bool SortsBefore(const std::u16string& left, const std::u16string& right)
{
    const int folded = plat::CompareNoCase(left, right);
    // Names equal apart from case are ordered by their exact code units, so the pick does not
    // depend on listing order: "A.txt" comes before "a.txt".
    return folded != 0 ? folded < 0 : left < right;
}

} // namespace

std::string FileSystemPath(std::u16string_view folder, std::u16string_view name)
{
    return plat::JoinPath(plat::Utf16ToUtf8(folder), plat::Utf16ToUtf8(name));
}

std::optional<std::u16string> ReadAnsiTextFile(const std::string& path)
{
    // The unique_ptr closes the file on every return.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file)
        return std::nullopt;
    std::string bytes;
    char buffer[65536];
    std::size_t read;
    // Reads in 64 KiB chunks until fread returns 0; the error check below tells a read error from
    // the end of the file.
    while ((read = std::fread(buffer, 1, sizeof buffer, file.get())) > 0)
        bytes.append(buffer, read);
    if (std::ferror(file.get()))
        return std::nullopt;
    return plat::Cp1252ToUtf16(bytes);
}

bool FileUtil_FileExists(std::u16string_view path)
{
    std::error_code error;
    return std::filesystem::exists(plat::NativePath(plat::Utf16ToUtf8(path)), error);
}

std::u16string FileUtil_GetFileName(std::u16string_view path)
{
    const std::size_t separator = LastSeparator(path);
    return std::u16string(separator == std::u16string_view::npos ? path : path.substr(separator + 1));
}

std::u16string FileUtil_GetFolder(std::u16string_view path)
{
    const std::size_t separator = LastSeparator(path);
    return separator == std::u16string_view::npos ? std::u16string() : std::u16string(path.substr(0, separator + 1));
}

std::u16string FileUtil_FindFirstFileName(std::u16string_view pattern)
{
    const std::u16string folder = FileUtil_GetFolder(pattern);
    const std::u16string filePattern = FileUtil_GetFileName(pattern);
    // A pattern without a folder searches the current directory.
    const std::string searched = folder.empty() ? std::string(".") : plat::NativePath(plat::Utf16ToUtf8(folder));

    std::vector<std::u16string> matches;
    std::error_code error;
    // An unopenable folder or an error while listing ends the loop, keeping the matches found so
    // far.
    for (std::filesystem::directory_iterator entry(searched, error), end; !error && entry != end;
         entry.increment(error)) {
        std::u16string name = plat::Utf8ToUtf16(entry->path().filename().string());
        if (MatchesWildcard(name, filePattern))
            matches.push_back(std::move(name));
    }
    if (matches.empty())
        return {};
    // The minimum under SortsBefore is the first name in case-insensitive order.
    return *std::min_element(matches.begin(), matches.end(), SortsBefore);
}

std::u16string FileUtil_ReadFileInFolder(std::u16string_view folder, std::u16string_view fileName)
{
    const std::string path = FileSystemPath(folder, fileName);
    std::error_code error;
    // A missing file gives "" without an attempt to open it; a file that exists but cannot be read
    // also gives "".
    if (!std::filesystem::exists(path, error))
        return {};
    return ReadAnsiTextFile(path).value_or(std::u16string());
}

std::u16string FileUtil_ReadIdentData(std::u16string_view folder)
{
    return FileUtil_ReadFileInFolder(folder, u"identdata.dat");
}

std::optional<std::int64_t> FileUtil_FileDateMs(const std::string& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    // Seconds times 1000 plus the whole milliseconds of the nanoseconds: 5 s and 1999999 ns give
    // 5001.
    return std::int64_t{status.st_mtim.tv_sec} * 1000 + status.st_mtim.tv_nsec / 1000000;
}
