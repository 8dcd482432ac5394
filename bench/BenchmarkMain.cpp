// The main function of every benchmark program: the device libraries load
// from the folders the build put them in (DEVICE_LIBRARY_FOLDERS), and the
// registry is an empty store of the process's own, so that no tracing or
// option of the machine's registry changes what is measured.
//
// A case that reports an error (state.SkipWithError) makes the program exit
// 1 after all cases ran, so that a broken case cannot pass for a measured
// one. A case that throws (a device library that does not load, say) ends
// the run: its error is reported and the program exits 1 instead of
// aborting.
#include "core/processing/DeviceLibraryFolders.h"
#include "platform/registry/Registry.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <vector>

namespace {

// The reporter the command line chose, with the runs that ended in an
// error counted on the way.
class CErrorCountingReporter final : public benchmark::BenchmarkReporter {
public:
    CErrorCountingReporter() : m_display(benchmark::CreateDefaultDisplayReporter()) {}

    bool ReportContext(const Context& context) override { return m_display->ReportContext(context); }
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            m_errors += run.error_occurred ? 1 : 0;
        m_display->ReportRuns(runs);
    }
    void Finalize() override { m_display->Finalize(); }

    int Errors() const { return m_errors; }

private:
    std::unique_ptr<benchmark::BenchmarkReporter> m_display;
    int m_errors = 0;
};

// Runs the cases the command line chose; false, with the error on stderr,
// when one of them threw.
bool RunCases(benchmark::BenchmarkReporter& reporter)
{
    try {
        benchmark::RunSpecifiedBenchmarks(&reporter);
        return true;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "a benchmark case failed with an error: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "a benchmark case failed with an error of unknown type\n");
    }
    std::fprintf(stderr, "the cases after it did not run\n");
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    setenv(kDeviceLibraryPathVariable, DEVICE_LIBRARY_FOLDERS, 1);
    plat::CRegistryStore registry;
    const plat::CScopedRegistry scopedRegistry(registry);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    CErrorCountingReporter reporter;
    if (!RunCases(reporter))
        return 1;
    benchmark::Shutdown();
    if (reporter.Errors() == 0)
        return 0;
    std::fprintf(stderr, "%d benchmark case(s) reported an error\n", reporter.Errors());
    return 1;
}
