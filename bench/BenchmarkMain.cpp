// The main function of the core's benchmarks: the device libraries load
// from the folders the build put them in (DEVICE_LIBRARY_FOLDERS), and the
// registry is an empty store of the process's own, so that no tracing or
// option of the machine's registry changes what is measured.
#include "core/processing/DeviceLibraryFolders.h"
#include "platform/registry/Registry.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    setenv(kDeviceLibraryPathVariable, DEVICE_LIBRARY_FOLDERS, 1);
    plat::CRegistryStore registry;
    const plat::CScopedRegistry scopedRegistry(registry);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
