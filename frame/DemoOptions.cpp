#include "frame/DemoOptions.h"

namespace {

const std::string& ValueOf(const std::vector<std::string>& arguments, std::size_t& position)
{
    const std::string& option = arguments[position];
    if (++position >= arguments.size() || arguments[position].empty())
        throw EUsageError("option " + option + " needs a value");
    return arguments[position];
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
            options.deviceAbsent = true;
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
    return "usage: dtm_frame [--data-set PATH] [--device-library NAME] [--no-device] [--trace]\n"
           "Loads a device library, reads the device's upload menu from a simulated PROFIBUS DP-V1 device,\n"
           "writes a parameter, runs a device method, saves the data set to PATH and loads it again.\n"
           "  --data-set PATH        data set file (default: demo-data-set.dtm in the current folder)\n"
           "  --device-library NAME  device library to load (default: demo), from the folders of\n"
           "                         DTM_DEVICE_PATH or the registry's DeviceLibraryPath\n"
           "  --no-device            no device answers on the bus (shows the error)\n"
           "  --trace                prints the core's trace lines; which ones, the registry's\n"
           "                         HKLM\\SOFTWARE\\Kavex\\PB\\DebugTracer values TraceLevel and\n"
           "                         TraceInfoLevel decide (file named by DTM_REGISTRY)\n";
}
