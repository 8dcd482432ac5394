/*
 * Command-line entry point of the self-test tool. It parses an optional --dir folder and any class
 * names, picks a working folder, and runs the chosen self-tests there in order while a virtual
 * clock is installed. Argument and folder errors return kUsageError with the usage text. The run
 * stops at the first self-test that throws, writes that error to err and returns kFailed;
 * otherwise it returns kPassed. When the tests run, the folder's path is the last thing written to
 * out, so a caller can find the files they wrote.
 */
#include "core/selftest/tool/SelfTestProgram.h"

#include "core/values/CommonException.h"
#include "platform/base/Clock.h"

#include <stdlib.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string_view>
#include <system_error>

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kProgramName = "dtm_selftest";

class ESelfTestUsage : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct SSelfTestRun {
    std::optional<fs::path> folder;
    std::vector<const SSelfTestEntry*> selected;
};

// Looks each class name up in entries and keeps duplicates, so a class named twice runs twice;
// with no names at all, every entry is selected in table order.
SSelfTestRun ParseSelfTestArguments(const std::vector<std::string>& arguments, std::span<const SSelfTestEntry> entries)
{
    SSelfTestRun run;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--dir") {
            // Rejects a second --dir, and a --dir with no folder after it.
            if (run.folder || i + 1 == arguments.size())
                throw ESelfTestUsage("--dir takes one folder, once");
            run.folder = arguments[++i];
        } else if (argument.starts_with("-")) {
            throw ESelfTestUsage("unknown option " + argument);
        } else if (const SSelfTestEntry* entry = FindSelfTest(entries, argument)) {
            run.selected.push_back(entry);
        } else {
            throw ESelfTestUsage("no self-test of " + argument);
        }
    }
    if (run.selected.empty()) {
        for (const SSelfTestEntry& entry : entries)
            run.selected.push_back(&entry);
    }
    return run;
}

// The folder given, which must be one already, or a new temporary one.
fs::path SelfTestFolder(const std::optional<fs::path>& given)
{
    std::error_code error;
    if (given) {
        // The error_code overload returns false for a missing path instead of throwing.
        if (!fs::is_directory(*given, error))
            throw ESelfTestUsage("--dir " + given->string() + " is no folder");
        // Made absolute so that the printed path stays valid after the working folder changes.
        return fs::absolute(*given, error);
    }
    std::string pattern = (fs::temp_directory_path() / "dtm-selftest.XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place and creates a new folder only its owner can
    // enter; it returns null on failure.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    return pattern;
}

// Makes the folder the working folder for its lifetime.
class CWorkingFolder {
public:
    // The previous folder is taken before switching, so the destructor can go back to it.
    explicit CWorkingFolder(const fs::path& folder) : m_previous(fs::current_path())
    {
        std::error_code error;
        fs::current_path(folder, error);
        if (error)
            throw ESelfTestUsage("cannot work in " + folder.string());
    }
    ~CWorkingFolder()
    {
        // Errors are ignored because a destructor must not throw.
        std::error_code ignored;
        fs::current_path(m_previous, ignored);
    }
    CWorkingFolder(const CWorkingFolder&) = delete;
    CWorkingFolder& operator=(const CWorkingFolder&) = delete;

private:
    fs::path m_previous;
};

void ReportSelfTestError(std::ostream& err, const char* className, const ECommonException& error)
{
    char number[16];
    // Prints the number as eight hex digits; "0x", eight digits and the terminator fit in 16
    // bytes.
    std::snprintf(number, sizeof number, "0x%08X", static_cast<unsigned>(error.getErrorNumber()));
    err << kProgramName << ": " << className << ": error " << number << ' ' << error.getErrorSource() << ' '
        << error.getErrorDescription() << std::endl;
}

// Runs one self-test; false, with the error reported, when it threw.
bool RunOneSelfTest(const SSelfTestEntry& entry, std::ostream& out, std::ostream& err)
{
    try {
        // The bool that testObject returns is ignored; only a throw counts as failure.
        entry.testObject(out);
        return true;
    } catch (const ECommonException& error) {
        ReportSelfTestError(err, entry.className, error);
    } catch (const std::exception& error) {
        err << kProgramName << ": " << entry.className << ": error " << error.what() << std::endl;
    } catch (...) {
        err << kProgramName << ": " << entry.className << ": error of an unknown kind" << std::endl;
    }
    return false;
}

} // namespace

int CSelfTestProgram::Main(const std::vector<std::string>& arguments, std::span<const SSelfTestEntry> entries,
                           std::ostream& out, std::ostream& err)
{
    // Declared outside the try, so the run below can use both values.
    SSelfTestRun run;
    fs::path folder;
    try {
        run = ParseSelfTestArguments(arguments, entries);
        folder = SelfTestFolder(run.folder);
    } catch (const std::exception& error) {
        // Catches usage errors and a failed temporary folder alike, and reports both as usage
        // errors.
        err << kProgramName << ": " << error.what() << '\n' << Usage() << std::endl;
        return kUsageError;
    }
    try {
        const CWorkingFolder working(folder);
        // The clock is installed for the whole loop and outlives every self-test it runs.
        plat::CVirtualClock clock;
        const plat::CScopedClock installed(clock);
        bool passed = true;
        // Runs in the order selected and stops at the first self-test that throws, so later ones
        // do not run.
        for (const SSelfTestEntry* entry : run.selected) {
            passed = RunOneSelfTest(*entry, out, err);
            if (!passed)
                break;
        }
        out << folder.string() << std::endl;
        return passed ? kPassed : kFailed;
    } catch (const ESelfTestUsage& error) {
        err << kProgramName << ": " << error.what() << '\n' << Usage() << std::endl;
        return kUsageError;
    }
}

const char* CSelfTestProgram::Usage()
{
    return "usage: dtm_selftest [--dir <folder>] [class...]";
}
