// The frame's command line: the project, the device type, the parameters
// to set, how the simulated device answers and the bound of the waits; and
// the usage it refuses.
#include "frame/DemoOptions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace {

// Arguments the parser refuses, with the reason it gives.
struct SUsageCase {
    const char* label;
    std::vector<std::string> arguments;
    std::string message;
};

// Every case must be refused with an EUsageError whose text matches exactly; accepted arguments
// add a failure, and other exception types are not caught here.
void ExpectUsageErrors(std::span<const SUsageCase> cases)
{
    for (const SUsageCase& test : cases) {
        try {
            CDemoOptions::Parse(test.arguments);
            ADD_FAILURE() << test.label << ": accepted";
        } catch (const EUsageError& error) {
            EXPECT_EQ(error.what(), test.message) << test.label;
        }
    }
}

TEST(DemoOptionsTest, TheDeviceOptionsSetHowTheSimulatedDeviceAnswers)
{
    struct SCase {
        const char* label;
        std::vector<std::string> arguments;
        SDeviceBehaviour expected;
    };
    // Because "--answer-delay 0" expects the default value, a zero delay cannot be told apart from
    // giving no delay at all.
    const SCase cases[] = {
        {"none: a device that answers at once", {}, {}},
        {"--no-device refuses", {"--no-device"}, {.refusing = true}},
        {"--silent-device never answers", {"--silent-device"}, {.silent = true}},
        {"--answer-delay", {"--answer-delay", "250"}, {.answerDelayMs = 250}},
        {"--answer-delay 0", {"--answer-delay", "0"}, {}},
        {"the largest delay", {"--answer-delay", "60000"}, {.answerDelayMs = 60000}},
        {"silent and late", {"--silent-device", "--answer-delay", "5"}, {.silent = true, .answerDelayMs = 5}},
    };
    // The three fields are compared one by one, and each mismatch carries the case's label.
    for (const SCase& test : cases) {
        const SDeviceBehaviour device = CDemoOptions::Parse(test.arguments).device;
        EXPECT_EQ(device.refusing, test.expected.refusing) << test.label;
        EXPECT_EQ(device.silent, test.expected.silent) << test.label;
        EXPECT_EQ(device.answerDelayMs, test.expected.answerDelayMs) << test.label;
    }
}

TEST(DemoOptionsTest, ADelayThatIsNoNumberOfMillisecondsIsAUsageError)
{
    // The refused text is appended in quotes to this prefix.
    const std::string range = "option --answer-delay takes milliseconds from 0 to 60000, not ";
    // An empty value counts as a missing one. Only plain decimal digits within 0..60000 are taken,
    // so signs, units and fractions are all refused. 4294967296, which is 2 to the 32nd, is
    // refused with the range message rather than wrapping round.
    const SUsageCase cases[] = {
        {"missing", {"--answer-delay"}, "option --answer-delay needs a value"},
        {"empty", {"--answer-delay", ""}, "option --answer-delay needs a value"},
        {"a word", {"--answer-delay", "soon"}, range + "\"soon\""},
        {"negative", {"--answer-delay", "-1"}, range + "\"-1\""},
        {"with a sign", {"--answer-delay", "+5"}, range + "\"+5\""},
        {"a unit behind", {"--answer-delay", "5ms"}, range + "\"5ms\""},
        {"a fraction", {"--answer-delay", "2.5"}, range + "\"2.5\""},
        {"above the time-out", {"--answer-delay", "60001"}, range + "\"60001\""},
        {"beyond 32 bits", {"--answer-delay", "4294967296"}, range + "\"4294967296\""},
    };
    ExpectUsageErrors(cases);
}

TEST(DemoOptionsTest, WithoutOptionsTheRunMakesTheSampleDeviceAndSetsTheFilterTime)
{
    // Empty arguments still give a full run: the default project file, the sample device type and
    // one setting of the filter time to 2.0.
    const CDemoOptions options = CDemoOptions::Parse({});
    EXPECT_EQ(options.project, "demo-project.xml");
    EXPECT_FALSE(options.open.has_value());
    EXPECT_EQ(options.deviceType, "PA Pressure Demo");
    EXPECT_EQ(options.settings, (std::vector<SParameterSetting>{{"AI_PV_FTIME", "2.0"}}));
    EXPECT_FALSE(options.timeoutMs.has_value());
    EXPECT_FALSE(options.trace);
    EXPECT_FALSE(options.help);
}

TEST(DemoOptionsTest, TheRunsOptionsAreTakenAsGiven)
{
    // Every option is given at once, including --help, which does not stop the other options from
    // being parsed.
    const CDemoOptions options =
        CDemoOptions::Parse({"--project", "plant/p.xml", "--set", "TAG=FT 101", "--set", "AI_PV_FTIME=0.5", "--set",
                             "DESCRIPTOR=", "--set", "EXPR=a=b", "--timeout", "1500", "--trace", "--help"});
    EXPECT_EQ(options.project, "plant/p.xml");
    const std::vector<SParameterSetting> settings{
        {"TAG", "FT 101"}, {"AI_PV_FTIME", "0.5"}, {"DESCRIPTOR", ""}, {"EXPR", "a=b"}};
    // A setting splits at the first "=", so "EXPR=a=b" has the value "a=b" and "DESCRIPTOR=" has
    // an empty value. Any --set drops the default AI_PV_FTIME setting rather than adding to it.
    EXPECT_EQ(options.settings, settings) << "in the order given, split at the first =, replacing the default";
    EXPECT_EQ(options.timeoutMs, 1500U);
    EXPECT_TRUE(options.trace);
    EXPECT_TRUE(options.help);

    // --open and --project go together: the opened project can be saved under another name.
    const CDemoOptions opening = CDemoOptions::Parse({"--open", "saved.xml", "--project", "copy.xml"});
    EXPECT_EQ(opening.open, std::filesystem::path("saved.xml"));
    EXPECT_EQ(opening.project, "copy.xml");

    const CDemoOptions other = CDemoOptions::Parse({"--device-type", "Other Device", "--timeout", "3600000"});
    EXPECT_EQ(other.deviceType, "Other Device");
    // 3600000 ms, one hour, is the upper end of --timeout; 3600001 is refused below.
    EXPECT_EQ(other.timeoutMs, 3600000U) << "the largest time-out";

    const CDemoOptions panel = CDemoOptions::Parse({"--panel", "2", "--png", "panel.png"});
    EXPECT_EQ(panel.panel, 2) << "the panel's function";
    EXPECT_EQ(panel.png, std::filesystem::path("panel.png")) << "its picture";
    // Without --panel-time the panel stays open for kDefaultPanelTimeMs.
    EXPECT_EQ(panel.panelTimeMs, CDemoOptions::kDefaultPanelTimeMs) << "open for the default time";
    EXPECT_EQ(CDemoOptions::Parse({"--panel", "6", "--panel-time", "60000"}).panelTimeMs, 60000U) << "a minute";
    // Unlike --timeout, whose range starts at 1, --panel-time takes 0.
    EXPECT_EQ(CDemoOptions::Parse({"--panel", "6", "--panel-time", "0"}).panelTimeMs, 0U) << "released at once";
    // A negative id is taken, so --panel reads a signed 32-bit number; 4294967296 is refused
    // below.
    EXPECT_EQ(CDemoOptions::Parse({"--panel", "-1"}).panel, -1) << "any 32-bit id";
    EXPECT_EQ(CDemoOptions::Parse({"--panel", "2", "--panel-page", "Analog input"}).panelPage, "Analog input")
        << "a page by its label";
    EXPECT_EQ(panel.panelPage, std::nullopt) << "no page: the panel as it opens";
}

TEST(DemoOptionsTest, BadUsageGivesTheReason)
{
    // The lower end here is 1, so a time-out of 0 is refused.
    const std::string timeoutRange = "option --timeout takes milliseconds from 1 to 3600000, not ";
    // A value that begins with "--" counts as missing, as in "--open --trace". Giving an option
    // twice is refused even when both values are the same. A parameter named twice is refused by
    // its name. --png, --panel-time and --panel-page each need --panel, and --panel and
    // --device-type are refused together with --open.
    const SUsageCase cases[] = {
        {"unknown option", {"--colour"}, "unknown argument \"--colour\" (--help lists the options)"},
        {"a bare word", {"project.xml"}, "unknown argument \"project.xml\" (--help lists the options)"},
        {"--project without a path", {"--project"}, "option --project needs a value"},
        {"--open followed by an option", {"--open", "--trace"}, "option --open needs a value"},
        {"--device-type empty", {"--device-type", ""}, "option --device-type needs a value"},
        {"--project twice", {"--project", "a.xml", "--project", "b.xml"}, "option --project is given twice"},
        {"--open twice", {"--open", "a.xml", "--open", "a.xml"}, "option --open is given twice"},
        {"--timeout twice", {"--timeout", "5", "--timeout", "6"}, "option --timeout is given twice"},
        {"--set without a value", {"--set"}, "option --set needs a value"},
        {"--set without =", {"--set", "AI_PV_FTIME"}, "option --set takes NAME=VALUE, not \"AI_PV_FTIME\""},
        {"--set without a name", {"--set", "=2.0"}, "option --set takes NAME=VALUE, not \"=2.0\""},
        {"one name set twice", {"--set", "A=1", "--set", "B=2", "--set", "A=3"}, "parameter A is set twice"},
        {"--timeout 0", {"--timeout", "0"}, timeoutRange + "\"0\""},
        {"--timeout above an hour", {"--timeout", "3600001"}, timeoutRange + "\"3600001\""},
        {"--timeout a word", {"--timeout", "long"}, timeoutRange + "\"long\""},
        {"--timeout with a unit", {"--timeout", "5s"}, timeoutRange + "\"5s\""},
        {"no device and a silent one",
         {"--no-device", "--silent-device"},
         "options --no-device and --silent-device exclude each other"},
        {"--panel a word", {"--panel", "two"}, "option --panel takes a function id, not \"two\""},
        {"--panel beyond 32 bits", {"--panel", "4294967296"}, "option --panel takes a function id, not \"4294967296\""},
        {"--png without --panel", {"--png", "p.png"}, "option --png draws the panel of --panel"},
        {"--panel-time without --panel", {"--panel-time", "5"}, "option --panel-time keeps the panel of --panel open"},
        {"--panel-page without --panel",
         {"--panel-page", "Identification"},
         "option --panel-page opens a page of the panel of --panel"},
        {"--panel-page without a label", {"--panel", "2", "--panel-page"}, "option --panel-page needs a value"},
        {"--panel-page twice",
         {"--panel", "2", "--panel-page", "A", "--panel-page", "B"},
         "option --panel-page is given twice"},
        {"--panel-time above an hour",
         {"--panel", "6", "--panel-time", "3600001"},
         "option --panel-time takes milliseconds from 0 to 3600000, not \"3600001\""},
        {"--panel-time twice",
         {"--panel", "6", "--panel-time", "1", "--panel-time", "2"},
         "option --panel-time is given twice"},
        {"--panel of an opened project",
         {"--open", "p.xml", "--panel", "2"},
         "option --panel does not go with --open: it opens the panel of a new instance"},
        {"a device type for an opened project",
         {"--open", "p.xml", "--device-type", "PA Pressure Demo"},
         "option --device-type does not go with --open: the project names the device type"},
    };
    ExpectUsageErrors(cases);
}

TEST(DemoOptionsTest, VirtualTimeIsAskedForByItsOption)
{
    // Without the option the run keeps real time.
    EXPECT_FALSE(CDemoOptions::Parse({}).virtualTime) << "real time without the option";
    EXPECT_TRUE(CDemoOptions::Parse({"--virtual-time"}).virtualTime) << "--virtual-time";
}

TEST(DemoOptionsTest, TheUsageNamesEveryOption)
{
    const std::string usage = CDemoOptions::Usage();
    // Each name only has to appear somewhere in the usage text.
    for (const char* option : {"--project", "--open", "--device-type", "--set", "--no-device", "--silent-device",
                               "--answer-delay", "--timeout", "--trace", "--virtual-time", "--panel", "--panel-page",
                               "--panel-time", "--png"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
}

} // namespace
