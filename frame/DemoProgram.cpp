/*
 * Runs the demo and maps every outcome to an exit code. Main wraps Run and sorts exceptions by
 * type: usage, parameter and project-file errors give kUsage, and the core's exceptions and any
 * other failure give kFailure. Fail prints each one as a single line prefixed with the program
 * name. Run parses the options, installs an optional virtual clock for the rest of the run, and
 * executes CDemoRun.
 */
#include "frame/DemoProgram.h"

#include "core/values/CommonException.h"
#include "frame/ConsoleText.h"
#include "frame/DemoOptions.h"
#include "frame/DemoRun.h"
#include "frame/ParameterAssignment.h"
#include "frame/ProjectFile.h"
#include "platform/base/Clock.h"

#include <exception>
#include <optional>
#include <ostream>

namespace {

constexpr const char* kProgramName = "dtm_frame";

// The core's description, with its error number and source when they say
// more than the description does.
std::string CoreErrorText(const ECommonException& error)
{
    // An empty description is replaced by the error number, e.g. "error 5", and a non-empty source
    // is appended in parentheses.
    std::string text = ConsoleText(error.getErrorDescription());
    const std::string source = ConsoleText(error.getErrorSource());
    if (text.empty())
        text = "error " + std::to_string(error.getErrorNumber());
    return source.empty() ? text : text + " (" + source + ")";
}

} // namespace

int CDemoProgram::Main(const std::vector<std::string>& arguments, const std::filesystem::path& frameFolder,
                       const SConsole& console)
{
    std::ostream& err = console.err;
    try {
        return Run(arguments, frameFolder, console);
    } catch (const EUsageError& error) {
        return Fail(err, kUsage, error.what());
    } catch (const EParameterError& error) {
        return Fail(err, kUsage, error.what());
    } catch (const EProjectFileError& error) {
        return Fail(err, kUsage, error.what());
    } catch (const ECommonException& error) {
        return Fail(err, kFailure, CoreErrorText(error));
    } catch (const std::exception& error) {
        return Fail(err, kFailure, error.what());
    } catch (...) {
        return Fail(err, kFailure, "unexpected error");
    }
}

int CDemoProgram::Run(const std::vector<std::string>& arguments, const std::filesystem::path& frameFolder,
                      const SConsole& console)
{
    const CDemoOptions options = CDemoOptions::Parse(arguments);
    if (options.help) {
        console.out << CDemoOptions::Usage();
        return kSuccess;
    }
    plat::CVirtualClock virtualClock;
    std::optional<plat::CScopedClock> clock;
    // The scoped clock is declared before run, so it is destroyed after run and holds for the
    // whole run, including its teardown.
    if (options.virtualTime) {
        virtualClock.SetWallTime(plat::CClock::Current().WallTimeMs());
        clock.emplace(virtualClock);
    }
    CDemoRun run(options, frameFolder / kSchemaFolder, console.in, console.out, console.interactive,
                 console.terminal);
    // A false result from Execute is reported as the loaded instance differing from the saved one,
    // with kFailure.
    if (!run.Execute())
        return Fail(console.err, kFailure, "the loaded instance differs from the saved one");
    return kSuccess;
}

int CDemoProgram::Fail(std::ostream& err, int code, const std::string& reason)
{
    err << kProgramName << ": " << reason << "\n";
    return code;
}
