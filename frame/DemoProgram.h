#pragma once
// CDemoProgram: the demo frame program around CDemoRun. It reads the
// command line, runs the demo and turns every failure into one line on the
// error stream ("dtm_frame: <reason>") and an exit code; nothing escapes.
// A person may answer the DTM's messages on `in` when `interactive`;
// `terminal` says whether `out` is a terminal.
// The frame's folder holds its FDT schemas ("FDTSchemas").
//   0  the run went through and the loaded data set equals the saved one
//   1  the DTM or the device failed (a refused call, a failure event, a
//      wait that timed out), or the loaded values differ
//   2  bad usage or input: an unknown option, a missing or damaged project,
//      an unknown device type or parameter, a refused value
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

class CDemoProgram {
public:
    static constexpr int kSuccess = 0;
    static constexpr int kFailure = 1;
    static constexpr int kUsage = 2;

    static constexpr const char* kSchemaFolder = "FDTSchemas";

    struct SConsole {
        std::istream& in;
        std::ostream& out;
        std::ostream& err;
        bool interactive = false;
        bool terminal = false;
    };

    static int Main(const std::vector<std::string>& arguments, const std::filesystem::path& frameFolder,
                    const SConsole& console);

private:
    static int Run(const std::vector<std::string>& arguments, const std::filesystem::path& frameFolder,
                   const SConsole& console);
    static int Fail(std::ostream& err, int code, const std::string& reason);
};
