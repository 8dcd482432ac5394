/*
 * Keeps one process-wide sink behind a mutex. Each Log call copies the sink under the lock,
 * formats the line into a stack buffer and calls the copy unlocked, so a sink may log or swap
 * sinks without deadlocking.
 */
#include "platform/outside/lensroot/Logger.h"

#include "platform/base/CodePage.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

namespace {

std::mutex g_sinkMutex;
Logger::Sink g_sink;

// A copy, so that the sink runs unlocked (it may log itself).
Logger::Sink CurrentSink()
{
    std::lock_guard lock(g_sinkMutex);
    return g_sink;
}

void Emit(const Logger::Sink& sink, const char* format, std::va_list arguments)
{
    char line[Logger::kLineCapacity];
    // vsnprintf returns the untruncated length, so the length is clamped: a 600-character line
    // yields 511 characters.
    const int length = std::vsnprintf(line, sizeof line, format, arguments);
    if (length < 0)
        return;
    sink(std::string_view(line, std::min(static_cast<std::size_t>(length), sizeof line - 1)));
}

} // namespace

Logger::Sink Logger::SetSink(Sink sink)
{
    std::lock_guard lock(g_sinkMutex);
    std::swap(g_sink, sink);
    return sink;
}

void Logger::Log(const char* format, ...)
{
    const Sink sink = CurrentSink();
    if (!sink || !format)
        return;
    std::va_list arguments;
    va_start(arguments, format);
    Emit(sink, format, arguments);
    va_end(arguments);
}

void Logger::Log(const char16_t* format, ...)
{
    const Sink sink = CurrentSink();
    if (!sink || !format)
        return;
    // Arguments are consumed according to the narrowed format, so %s still expects 8-bit texts.
    const std::string narrow = plat::Utf16ToCp1252(format);
    std::va_list arguments;
    va_start(arguments, format);
    Emit(sink, narrow.c_str(), arguments);
    va_end(arguments);
}
