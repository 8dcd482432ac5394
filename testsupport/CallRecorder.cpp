/*
 * Keeps the call log and answer script behind the recording doubles. A double calls Record with
 * its member name and argument texts, which appends to the log and then runs any OnCall action,
 * and afterwards asks NextBool, NextInt or NextText for its answer. Answers come first from a
 * per-name queue, used up front to back, then from a standing answer, then from the fallback the
 * double passes. The query members only read the log and return copies in call order, except Last,
 * which points into it.
 */
#include "testsupport/CallRecorder.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <utility>

std::string SRecordedCall::Text() const
{
    // For example, name "Send" with arguments "3" and "true" gives "Send(3, true)", and no
    // arguments gives "Send()".
    std::string text = name + "(";
    for (std::size_t i = 0; i < arguments.size(); ++i)
        text += (i ? ", " : "") + arguments[i];
    return text + ")";
}

std::vector<std::string> CCallRecorder::CallTexts() const
{
    std::vector<std::string> texts;
    for (const SRecordedCall& call : m_calls)
        texts.push_back(call.Text());
    return texts;
}

std::vector<std::string> CCallRecorder::CallTexts(const std::string& name) const
{
    std::vector<std::string> texts;
    for (const SRecordedCall& call : m_calls)
        if (call.name == name)
            texts.push_back(call.Text());
    return texts;
}

std::vector<std::string> CCallRecorder::Arguments(const std::string& name, std::size_t position) const
{
    std::vector<std::string> texts;
    for (const SRecordedCall& call : m_calls)
        if (call.name == name)
            texts.push_back(call.arguments.at(position));
    return texts;
}

std::vector<std::string> CCallRecorder::CallNames() const
{
    std::vector<std::string> names;
    for (const SRecordedCall& call : m_calls)
        names.push_back(call.name);
    return names;
}

std::size_t CCallRecorder::Count(const std::string& name) const
{
    return static_cast<std::size_t>(std::count_if(m_calls.begin(), m_calls.end(),
                                                  [&name](const SRecordedCall& call) { return call.name == name; }));
}

const SRecordedCall* CCallRecorder::Last(const std::string& name) const
{
    const auto found = std::find_if(m_calls.rbegin(), m_calls.rend(),
                                    [&name](const SRecordedCall& call) { return call.name == name; });
    // Searching from the back finds the newest call. The pointer stays valid only until m_calls
    // grows or is cleared, since a later Record may reallocate it.
    return found == m_calls.rend() ? nullptr : &*found;
}

void CCallRecorder::Queue(const std::string& name, Answer answer)
{
    m_queued[name].push_back(std::move(answer));
}

void CCallRecorder::AnswerAlways(const std::string& name, Answer answer)
{
    m_standing.insert_or_assign(name, std::move(answer));
}

void CCallRecorder::OnCall(const std::string& name, Action action)
{
    m_actions.insert_or_assign(name, std::move(action));
}

void CCallRecorder::Record(std::string name, std::vector<std::string> arguments, std::vector<void*> objects)
{
    m_calls.push_back({std::move(name), std::move(arguments), std::move(objects)});
    // The action may call the double again, which moves m_calls: it gets a copy.
    const auto action = m_actions.find(m_calls.back().name);
    if (action != m_actions.end()) {
        // Copying the action keeps it alive even if it calls OnCall for its own name, which
        // assigns over this map entry while it runs.
        const Action run = action->second;
        run(SRecordedCall(m_calls.back()));
    }
}

template <typename T>
T CCallRecorder::Next(const std::string& name, T fallback)
{
    Answer answer;
    const auto queued = m_queued.find(name);
    if (queued != m_queued.end() && !queued->second.empty()) {
        // The front answer is taken out, so Queue("X", true) then Queue("X", false) gives true on
        // the first call and false on the second. An emptied queue stays in the map but falls
        // through to the standing answer.
        answer = std::move(queued->second.front());
        queued->second.erase(queued->second.begin());
    } else if (const auto standing = m_standing.find(name); standing != m_standing.end()) {
        // The standing answer is copied, not used up, so it answers every later call.
        answer = standing->second;
    } else {
        return fallback;
    }
    // A queued answer is already consumed when this kind check fails.
    if (const T* value = std::get_if<T>(&answer))
        return *value;
    throw std::logic_error("the scripted answer for " + name + " is of the wrong kind");
}

bool CCallRecorder::NextBool(const std::string& name, bool fallback)
{
    return Next(name, fallback);
}

std::int32_t CCallRecorder::NextInt(const std::string& name, std::int32_t fallback)
{
    return Next(name, fallback);
}

std::string CCallRecorder::NextText(const std::string& name, std::string fallback)
{
    return Next(name, std::move(fallback));
}

std::string BoolArg(bool value)
{
    return value ? "true" : "false";
}

std::string NumberArg(std::int64_t value)
{
    return std::to_string(value);
}

std::string DoubleArg(double value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}

std::string TextArg(const CStrPP& text)
{
    return std::string(text.ptr(), static_cast<std::size_t>(text.Len()));
}

std::string ObjectArg(const void* object)
{
    if (!object)
        return "null";
    char text[32];
    std::snprintf(text, sizeof text, "%p", object);
    return text;
}
