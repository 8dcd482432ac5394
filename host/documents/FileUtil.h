#pragma once
// Files of the host (FileUtil): existence, splitting paths, a wildcard
// search and reading a file as text. Paths may use "\" or "/"; missing files
// give "" (or False), never an error.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// True when a file or folder of that path exists.
bool FileUtil_FileExists(std::u16string_view path);
// The part after the last "\" (after the last "/" when there is no "\");
// the whole path when it has neither.
std::u16string FileUtil_GetFileName(std::u16string_view path);
// The part up to and including the last "\" (or "/" when there is no "\");
// "" when it has neither.
std::u16string FileUtil_GetFolder(std::u16string_view path);
// A folder and a file pattern ("*" any characters, "?" one), matched without
// regard to case: the name of the first matching file in sorted order, ""
// when none matches.
std::u16string FileUtil_FindFirstFileName(std::u16string_view pattern);
// The content of folder\fileName as text, "" when the file is missing.
std::u16string FileUtil_ReadFileInFolder(std::u16string_view folder, std::u16string_view fileName);
// The content of "identdata.dat" in the folder, "" when missing or empty.
std::u16string FileUtil_ReadIdentData(std::u16string_view folder);

// The whole file as text, one character per Windows-1252 byte (no
// byte-order mark or UTF-8 decoding); none when it cannot be opened or read.
std::optional<std::u16string> ReadAnsiTextFile(const std::string& path);
// The file's last modification, milliseconds since 1970-01-01 00:00:00
// UTC; none when it cannot be read.
std::optional<std::int64_t> FileUtil_FileDateMs(const std::string& path);
// folder and name joined as a file-system path.
std::string FileSystemPath(std::u16string_view folder, std::u16string_view name);
