#pragma once
// CDemoOptions: what the command line of the frame asks for.
//   --project PATH         the project file the run saves its instance into
//                          (default: "demo-project.xml" in the current folder)
//   --open PATH            loads the instances of a saved project instead of
//                          creating a new one
//   --device-type TYPE     the device type of the new instance (default
//                          "PA Pressure Demo", the sample device); not with
//                          --open, whose project names the device type
//   --set NAME=VALUE       a parameter the run changes, given as often as
//                          needed, each name once (default
//                          AI_PV_FTIME=2.0); the value may be empty
//   --no-device            no device on the bus: every request is refused
//   --silent-device        the device takes every request and never answers
//   --answer-delay MS      the device answers MS milliseconds late (at most
//                          kMaxAnswerDelayMs)
//   --timeout MS           the bound of every wait (1 to kMaxTimeoutMs);
//                          without it, the host's "Timeout" setting
//   --panel ID             after the upload opens the user interface of
//                          DTM function ID, then releases it and the DTM
//   --panel-time MS        how long that panel stays open, the main loop
//                          running its timers, before it is drawn and
//                          released (default kDefaultPanelTimeMs, at most
//                          kMaxTimeoutMs)
//   --panel-page LABEL     opens that page of the panel as the user does:
//                          clicks the command item of that caption
//   --png FILE             draws that panel into a PNG file
//   --trace                prints every call of the frame to the DTM and
//                          every event of the DTM
//   --help                 prints the usage
#include "frame/DemoChannel.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// A command line the frame does not understand; what() is the reason.
class EUsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One --set NAME=VALUE.
struct SParameterSetting {
    std::string name;
    std::string value;

    bool operator==(const SParameterSetting&) const = default;
};

class CDemoOptions {
public:
    static constexpr const char* kDefaultProject = "demo-project.xml";
    static constexpr const char* kDefaultDeviceType = "PA Pressure Demo";
    static constexpr const char* kDefaultSettingName = "AI_PV_FTIME";
    static constexpr const char* kDefaultSettingValue = "2.0";
    // An answer later than the host's default time-out is no answer.
    static constexpr std::uint32_t kMaxAnswerDelayMs = 60000;
    // One hour: a longer wait is a hang to whoever runs the frame.
    static constexpr std::uint32_t kMaxTimeoutMs = 3600000;
    // Long enough for a panel's first cycle of online reads: its refresh
    // collects on its first 2 s tick and starts reading after the second.
    static constexpr std::uint32_t kDefaultPanelTimeMs = 8000;

    // Throws EUsageError for an unknown option, a missing or bad value, a
    // name set twice, or options that exclude each other.
    static CDemoOptions Parse(const std::vector<std::string>& arguments);
    static const char* Usage();

    std::filesystem::path project{kDefaultProject};
    std::optional<std::filesystem::path> open;
    std::string deviceType{kDefaultDeviceType};
    // In the order given; the default setting when none is given.
    std::vector<SParameterSetting> settings{{kDefaultSettingName, kDefaultSettingValue}};
    SDeviceBehaviour device;
    // None: the host's "Timeout" setting bounds the waits.
    std::optional<std::uint32_t> timeoutMs;
    // The function whose panel the run opens after the upload.
    std::optional<std::int32_t> panel;
    std::uint32_t panelTimeMs = kDefaultPanelTimeMs;
    // The page of the panel the run opens by its caption.
    std::optional<std::string> panelPage;
    std::optional<std::filesystem::path> png;
    bool trace = false;
    // The run's waits (the DTM's timers, the device's delays, time-outs)
    // pass on a virtual clock, without taking real time.
    bool virtualTime = false;
    bool help = false;
};
