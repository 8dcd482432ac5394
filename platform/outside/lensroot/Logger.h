#pragma once
// One printf-style log line at a time, to a sink a test or a program
// installs; without a sink (the default) nothing is formatted. A line is
// formatted into a fixed buffer: a longer one is cut to kLineCapacity - 1
// characters. Lines are 8-bit text of the system's code page; a wide
// format is converted to it first, and its %s arguments are 8-bit texts
// as in the narrow form.
#include <cstddef>
#include <functional>
#include <string_view>

class Logger {
public:
    static constexpr std::size_t kLineCapacity = 512;
    using Sink = std::function<void(std::string_view line)>;

    // Installs `sink` (an empty one turns logging off) and returns the one before.
    static Sink SetSink(Sink sink);

    [[gnu::format(printf, 1, 2)]] static void Log(const char* format, ...);
    static void Log(const char16_t* format, ...);
};
