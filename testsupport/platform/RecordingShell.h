#pragma once
// A shell that records what it is asked to open instead of starting
// anything, and answers as told (plat::CScopedShell installs it).
#include "platform/base/Shell.h"

#include <string>
#include <utility>
#include <vector>

class CRecordingShell : public plat::IShell {
public:
    using SOpened = std::pair<std::string, std::string>;

    explicit CRecordingShell(bool answer = true) : m_answer(answer) {}

    bool Open(const std::string& file, const std::string& parameters) override
    {
        m_opened.emplace_back(file, parameters);
        return m_answer;
    }

    // Each call's file and parameter text, in order.
    const std::vector<SOpened>& Opened() const { return m_opened; }

private:
    bool m_answer;
    std::vector<SOpened> m_opened;
};
