#pragma once
// Facts of the host library itself: where it lies, its template folder, and
// what a Windows module keeps in its version resource (compile-time values
// of the Hostlink target here; the file date is the library's modification
// time).
#include <cstdint>
#include <optional>
#include <string>

class CHostModule {
public:
    static constexpr char16_t kName[] = u"Hostlink";

    // The file of the loaded host library.
    static std::string FilePath();
    // Its folder, without a separator at the end.
    static std::u16string Folder();
    // The folder "Hostlink" beside the library, which holds the FDT XML templates.
    static std::u16string TemplateFolder();

    static std::u16string Description();
    static std::u16string CompanyName();
    static int VersionMajor();
    static int VersionMinor();
    static int VersionRevision();
    // "major.minor.revision".
    static std::u16string VersionText();

    // The library file's last modification, milliseconds since 1970-01-01
    // 00:00:00 UTC; none when it cannot be read.
    static std::optional<std::int64_t> FileDateMs();
};
