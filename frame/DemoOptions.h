#pragma once
// CDemoOptions: what the command line of the demo frame asks for.
//   --data-set PATH        file the offline data set is saved to and loaded
//                          from (default: "demo-data-set.dtm" in the
//                          current folder)
//   --device-library NAME  device library to load (default "demo"), looked
//                          for in the device-library folders
//   --no-device            no device on the bus: every request is refused
//   --silent-device        the device takes every request and never answers
//   --answer-delay MS      the device answers MS milliseconds late (at most
//                          kMaxAnswerDelayMs)
//   --trace                prints the core's trace lines (which ones, the
//                          registry's DebugTracer settings decide)
//   --help                 prints the usage
#include "frame/DemoChannel.h"

#include <cstdint>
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
    // An answer later than the host's default time-out is no answer.
    static constexpr std::uint32_t kMaxAnswerDelayMs = 60000;

    // Throws EUsageError for an unknown option or a missing value.
    static CDemoOptions Parse(const std::vector<std::string>& arguments);
    static const char* Usage();

    std::filesystem::path dataSet{kDefaultDataSet};
    std::string deviceLibrary{kDefaultDeviceLibrary};
    SDeviceBehaviour device;
    bool trace = false;
    bool help = false;
};
