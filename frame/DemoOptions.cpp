#include "frame/DemoOptions.h"

#include <charconv>

namespace {

const std::string& ValueOf(const std::vector<std::string>& arguments, std::size_t& position)
{
    const std::string& option = arguments[position];
    if (++position >= arguments.size() || arguments[position].empty())
        throw EUsageError("option " + option + " needs a value");
    return arguments[position];
}

// Decimal digits alone, at most `limit`.
std::uint32_t Milliseconds(const std::string& option, const std::string& text, std::uint32_t limit)
{
    std::uint32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end || value > limit)
        throw EUsageError("option " + option + " takes milliseconds from 0 to " + std::to_string(limit) + ", not \"" +
                          text + "\"");
    return value;
}

} // namespace

CDemoOptions CDemoOptions::Parse(const std::vector<std::string>& arguments)
{
    CDemoOptions options;
    for (std::size_t position = 0; position < arguments.size(); ++position) {
        const std::string& argument = arguments[position];
        if (argument == "--data-set")
            options.dataSet = ValueOf(arguments, position);
        else if (argument == "--device-library")
            options.deviceLibrary = ValueOf(arguments, position);
        else if (argument == "--no-device")
            options.device.refusing = true;
        else if (argument == "--silent-device")
            options.device.silent = true;
        else if (argument == "--answer-delay")
            options.device.answerDelayMs = Milliseconds(argument, ValueOf(arguments, position), kMaxAnswerDelayMs);
        else if (argument == "--trace")
            options.trace = true;
        else if (argument == "--help" || argument == "-h")
            options.help = true;
        else
            throw EUsageError("unknown argument \"" + argument + "\" (--help lists the options)");
    }
    return options;
}

const char* CDemoOptions::Usage()
{
    return "usage: dtm_frame [--data-set PATH] [--device-library NAME] [--no-device | --silent-device]\n"
           "                 [--answer-delay MS] [--trace]\n"
           "Loads a device library, reads the device's upload menu from a simulated PROFIBUS DP-V1 device,\n"
           "writes a parameter, runs a device method, saves the data set to PATH and loads it again.\n"
           "  --data-set PATH        data set file (default: demo-data-set.dtm in the current folder)\n"
           "  --device-library NAME  device library to load (default: demo), from the folders of\n"
           "                         DTM_DEVICE_PATH or the registry's DeviceLibraryPath\n"
           "  --no-device            no device on the bus: every request is refused (shows the error)\n"
           "  --silent-device        the device takes every request and never answers\n"
           "  --answer-delay MS      the device answers MS milliseconds late (0 to 60000)\n"
           "  --trace                prints the core's trace lines; which ones, the registry's\n"
           "                         HKLM\\SOFTWARE\\Kavex\\PB\\DebugTracer values TraceLevel and\n"
           "                         TraceInfoLevel decide (file named by DTM_REGISTRY; scripts/demo names\n"
           "                         the registry the build wrote beside the program, dtm_frame.reg)\n";
}
