#pragma once
// Every object self-test of the core with the name of its class, in the
// order of the class names: what a program that runs them (dtm_selftest)
// chooses from.
#include <iosfwd>
#include <span>
#include <string_view>

struct SSelfTestEntry {
    const char* className;
    bool (*testObject)(std::ostream& stream);
};

std::span<const SSelfTestEntry> SelfTestEntries();
// The entry of the class among the entries, or null.
const SSelfTestEntry* FindSelfTest(std::span<const SSelfTestEntry> entries, std::string_view className);
