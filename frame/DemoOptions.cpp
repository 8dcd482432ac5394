/*
 * Parses the frame's command line in one pass into a CDemoOptions and throws EUsageError on the
 * first problem. ValueOf takes each option's value and moves the shared position past it, and
 * number values are parsed strictly by from_chars. COnce records the value options so that each is
 * given only once and so that CheckCombination can tell a given option from a defaulted one.
 * Settings are collected separately, so the default setting is replaced only when at least one
 * --set appears.
 */
#include "frame/DemoOptions.h"

#include <algorithm>
#include <charconv>
#include <set>

namespace {

// The value after an option; an option in its place is no value.
const std::string& ValueOf(const std::vector<std::string>& arguments, std::size_t& position)
{
    // The option is read before position moves, because the error message needs its name.
    const std::string& option = arguments[position];
    // Position is advanced even on failure. A value that is empty or starts with "--" is refused,
    // so "--project --trace" fails instead of taking --trace as a path; a single "-h" is still
    // accepted as a value.
    if (++position >= arguments.size() || arguments[position].empty() || arguments[position].starts_with("--"))
        throw EUsageError("option " + option + " needs a value");
    return arguments[position];
}

// Decimal digits alone, from `least` to `most`.
std::uint32_t Milliseconds(const std::string& option, const std::string& text, std::uint32_t least, std::uint32_t most)
{
    std::uint32_t value = 0;
    const char* end = text.data() + text.size();
    // from_chars takes no sign, space or plus, so "+5" and " 5" fail, and stop != end rejects
    // trailing text such as "5ms"; digits beyond 32 bits give an error. For --answer-delay,
    // "60001" fails the upper bound.
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end || value < least || value > most)
        throw EUsageError("option " + option + " takes milliseconds from " + std::to_string(least) + " to "
                          + std::to_string(most) + ", not \"" + text + "\"");
    return value;
}

// A function id: an optional minus and decimal digits that fit 32 bits.
std::int32_t FunctionId(const std::string& text)
{
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    // The signed parse accepts a leading minus, so "-3" is a valid id; values beyond 32 bits give
    // result_out_of_range.
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end)
        throw EUsageError("option --panel takes a function id, not \"" + text + "\"");
    return value;
}

SParameterSetting Setting(const std::string& text)
{
    const std::size_t equals = text.find('=');
    // The first '=' splits the text, so "A=B=C" sets A to "B=C"; an empty name is refused, while
    // an empty value as in "A=" is kept.
    if (equals == std::string::npos || equals == 0)
        throw EUsageError("option --set takes NAME=VALUE, not \"" + text + "\"");
    return {text.substr(0, equals), text.substr(equals + 1)};
}

// The options that take a value and may be given once.
class COnce {
public:
    void Take(const std::string& option)
    {
        // The set's insert answers false when the option was already taken, which marks the second
        // use.
        if (!m_given.insert(option).second)
            throw EUsageError("option " + option + " is given twice");
    }
    // Lets the checks tell an option given with its default value, such as --panel-time 8000, from
    // one that was not given.
    bool Given(const std::string& option) const { return m_given.contains(option); }

private:
    std::set<std::string> m_given;
};

void AddSetting(std::vector<SParameterSetting>& settings, SParameterSetting setting)
{
    // Names compare exactly, case included, so AI_PV_FTIME and ai_pv_ftime count as two settings.
    const bool twice = std::any_of(settings.begin(), settings.end(),
                                   [&](const SParameterSetting& given) { return given.name == setting.name; });
    if (twice)
        throw EUsageError("parameter " + setting.name + " is set twice");
    settings.push_back(std::move(setting));
}

void CheckCombination(const CDemoOptions& options, const COnce& once)
{
    // These checks run after the whole line is read, so the options may come in any order.
    if (options.device.refusing && options.device.silent)
        throw EUsageError("options --no-device and --silent-device exclude each other");
    // --png, --panel-page and --panel-time each need --panel; --panel-time is checked through
    // COnce because its field always holds a value.
    if (options.png && !options.panel)
        throw EUsageError("option --png draws the panel of --panel");
    if (options.panelPage && !options.panel)
        throw EUsageError("option --panel-page opens a page of the panel of --panel");
    if (once.Given("--panel-time") && !options.panel)
        throw EUsageError("option --panel-time keeps the panel of --panel open");
    if (options.panel && options.open)
        throw EUsageError("option --panel does not go with --open: it opens the panel of a new instance");
    if (options.open && once.Given("--device-type"))
        throw EUsageError("option --device-type does not go with --open: the project names the device type");
}

} // namespace

CDemoOptions CDemoOptions::Parse(const std::vector<std::string>& arguments)
{
    CDemoOptions options;
    std::vector<SParameterSetting> settings;
    COnce once;
    // ValueOf moves position onto the value, and the loop's increment then moves past it.
    for (std::size_t position = 0; position < arguments.size(); ++position) {
        const std::string& argument = arguments[position];
        // --set is handled first because it alone may repeat, and COnce would refuse a second one.
        if (argument == "--set") {
            AddSetting(settings, Setting(ValueOf(arguments, position)));
            continue;
        }
        // The option is taken before its value is read, so a repeated option fails as given twice
        // even when its value is missing.
        if (argument == "--project" || argument == "--open" || argument == "--device-type"
            || argument == "--answer-delay" || argument == "--timeout" || argument == "--panel" || argument == "--panel-time"
            || argument == "--panel-page" || argument == "--png")
            once.Take(argument);
        // --no-device, --silent-device, --trace, --virtual-time and --help take no value and may
        // repeat without harm; --timeout needs at least 1 ms, while --answer-delay and
        // --panel-time accept 0.
        if (argument == "--project")
            options.project = ValueOf(arguments, position);
        else if (argument == "--open")
            options.open = ValueOf(arguments, position);
        else if (argument == "--device-type")
            options.deviceType = ValueOf(arguments, position);
        else if (argument == "--no-device")
            options.device.refusing = true;
        else if (argument == "--silent-device")
            options.device.silent = true;
        else if (argument == "--answer-delay")
            options.device.answerDelayMs = Milliseconds(argument, ValueOf(arguments, position), 0, kMaxAnswerDelayMs);
        else if (argument == "--timeout")
            options.timeoutMs = Milliseconds(argument, ValueOf(arguments, position), 1, kMaxTimeoutMs);
        else if (argument == "--panel")
            options.panel = FunctionId(ValueOf(arguments, position));
        else if (argument == "--panel-time")
            options.panelTimeMs = Milliseconds(argument, ValueOf(arguments, position), 0, kMaxTimeoutMs);
        else if (argument == "--panel-page")
            options.panelPage = ValueOf(arguments, position);
        else if (argument == "--png")
            options.png = ValueOf(arguments, position);
        else if (argument == "--trace")
            options.trace = true;
        else if (argument == "--virtual-time")
            options.virtualTime = true;
        else if (argument == "--help" || argument == "-h")
            options.help = true;
        else
            throw EUsageError("unknown argument \"" + argument + "\" (--help lists the options)");
    }
    // Runs even with --help, so help combined with options that exclude each other still fails.
    CheckCombination(options, once);
    // Moving in only a non-empty list keeps the default AI_PV_FTIME=2.0 when no --set was given.
    if (!settings.empty())
        options.settings = std::move(settings);
    return options;
}

const char* CDemoOptions::Usage()
{
    // The numbers in this text are literals: they match kMaxAnswerDelayMs, kMaxTimeoutMs and
    // kDefaultPanelTimeMs only as long as both are changed together.
    return "usage: dtm_frame [--project PATH | --open PATH] [--device-type TYPE] [--set NAME=VALUE ...]\n"
           "                 [--no-device | --silent-device] [--answer-delay MS] [--timeout MS] [--trace]\n"
           "                 [--virtual-time] [--panel ID [--panel-page LABEL] [--panel-time MS] [--png FILE]]\n"
           "Runs a DTM for a PROFIBUS device through its FDT interfaces against a simulated DP-V1 device:\n"
           "reads the device's upload menu, changes parameters, writes them to the device, runs a device\n"
           "function, saves the instance into a project file and loads it again.\n"
           "  --project PATH         project file to save (default: demo-project.xml in the current folder)\n"
           "  --open PATH            loads the instances of a saved project instead of creating one\n"
           "  --device-type TYPE     device type of the new instance (default: PA Pressure Demo)\n"
           "  --set NAME=VALUE       a parameter to change, as often as needed (default: AI_PV_FTIME=2.0)\n"
           "  --no-device            no device on the bus: every request is refused (shows the error)\n"
           "  --silent-device        the device takes every request and never answers\n"
           "  --answer-delay MS      the device answers MS milliseconds late (0 to 60000)\n"
           "  --timeout MS           how long any wait for the DTM or the device may take (1 to 3600000;\n"
           "                         default: the host's Timeout setting, 60000)\n"
           "  --trace                prints every call of the frame to the DTM and every event of the DTM\n"
           "  --virtual-time         runs on a virtual clock that starts at the real date and time: the\n"
           "                         DTM's timers, the device's delays and the time-outs take no real time\n"
           "  --panel ID             after the upload opens the user interface of DTM function ID (2:\n"
           "                         online parameterisation) in a window of 1015 x 635 pixels, then\n"
           "                         releases it and the DTM\n"
           "  --panel-page LABEL     opens the panel's page of that label (e.g. Identification) as a user\n"
           "                         does, by a click on it, so that the page reads its values from the device\n"
           "  --panel-time MS        how long the panel stays open, reading the values it shows from the\n"
           "                         device, before it is drawn and released (0 to 3600000; default: 8000)\n"
           "  --png FILE             draws the panel of --panel into a PNG file\n"
           "The DTM is created from the registry file that DTM_REGISTRY names (scripts/demo names the one\n"
           "the build wrote beside the program, dtm_frame.reg).\n"
           "Exit codes: 0 done; 1 the DTM or the device failed (or a wait timed out); 2 bad usage or input\n"
           "(unknown option, missing or damaged project, unknown device type or parameter, refused value,\n"
           "unknown page of the panel).\n";
}
