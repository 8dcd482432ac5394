#pragma once
// CDemoProgram: the demo frame program around CDemoRun. It reads the
// command line, runs the demo and turns every failure into one line on the
// error stream ("dtm_frame: <reason>") and an exit code; nothing escapes.
// The frame's folder holds its FDT schemas ("FDTSchemas").
//   0  the run went through and the loaded data set equals the saved one
//   1  a step failed, or the loaded values differ
//   2  the command line is wrong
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

    static int Main(const std::vector<std::string>& arguments, const std::filesystem::path& frameFolder,
                    std::ostream& out, std::ostream& err);

private:
    static int Run(const std::vector<std::string>& arguments, const std::filesystem::path& frameFolder,
                   std::ostream& out, std::ostream& err);
    static int Fail(std::ostream& err, int code, const std::string& reason);
};
