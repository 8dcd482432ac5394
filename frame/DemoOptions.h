#pragma once
// CDemoOptions: what the command line of the demo frame asks for.
//   --data-set PATH        file the offline data set is saved to and loaded
//                          from (default: "demo-data-set.dtm" in the
//                          current folder)
//   --device-library NAME  device library to load (default "demo"), looked
//                          for in the device-library folders
//   --no-device            no device answers on the bus
//   --trace                prints the core's trace lines (which ones, the
//                          registry's DebugTracer settings decide)
//   --help                 prints the usage
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

// A command line the demo does not understand.
class EUsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class CDemoOptions {
public:
    static constexpr const char* kDefaultDataSet = "demo-data-set.dtm";
    static constexpr const char* kDefaultDeviceLibrary = "demo";

    // Throws EUsageError for an unknown option or a missing value.
    static CDemoOptions Parse(const std::vector<std::string>& arguments);
    static const char* Usage();

    std::filesystem::path dataSet{kDefaultDataSet};
    std::string deviceLibrary{kDefaultDeviceLibrary};
    bool deviceAbsent = false;
    bool trace = false;
    bool help = false;
};
