// The demo frame's command line: how the simulated device answers, and the
// values it refuses.
#include "frame/DemoOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(DemoOptionsTest, TheDeviceOptionsSetHowTheSimulatedDeviceAnswers)
{
    struct SCase {
        const char* label;
        std::vector<std::string> arguments;
        SDeviceBehaviour expected;
    };
    const SCase cases[] = {
        {"none: a device that answers at once", {}, {}},
        {"--no-device refuses", {"--no-device"}, {.refusing = true}},
        {"--silent-device never answers", {"--silent-device"}, {.silent = true}},
        {"--answer-delay", {"--answer-delay", "250"}, {.answerDelayMs = 250}},
        {"--answer-delay 0", {"--answer-delay", "0"}, {}},
        {"the largest delay", {"--answer-delay", "60000"}, {.answerDelayMs = 60000}},
        {"silent and late", {"--silent-device", "--answer-delay", "5"}, {.silent = true, .answerDelayMs = 5}},
    };
    for (const SCase& test : cases) {
        const SDeviceBehaviour device = CDemoOptions::Parse(test.arguments).device;
        EXPECT_EQ(device.refusing, test.expected.refusing) << test.label;
        EXPECT_EQ(device.silent, test.expected.silent) << test.label;
        EXPECT_EQ(device.answerDelayMs, test.expected.answerDelayMs) << test.label;
    }
}

TEST(DemoOptionsTest, ADelayThatIsNoNumberOfMillisecondsIsAUsageError)
{
    struct SCase {
        const char* label;
        std::vector<std::string> arguments;
        std::string message;
    };
    const std::string range = "option --answer-delay takes milliseconds from 0 to 60000, not ";
    const SCase cases[] = {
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
    for (const SCase& test : cases) {
        try {
            CDemoOptions::Parse(test.arguments);
            ADD_FAILURE() << test.label << ": accepted";
        } catch (const EUsageError& error) {
            EXPECT_EQ(error.what(), test.message) << test.label;
        }
    }
}

} // namespace
