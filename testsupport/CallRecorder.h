#pragma once
// CCallRecorder: the memory of a recording test double. Each call to the
// double is kept with its name and its arguments as text, in the order the
// calls came; the double's answers come from a script that a test sets up
// per member name. Object arguments are kept as given besides their text,
// so that a test can look at (or take over) what the code under test passed.
#include "core/values/StrPP.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

struct SRecordedCall {
    std::string name;
    std::vector<std::string> arguments;
    // The object arguments in order, null ones included.
    std::vector<void*> objects;

    // "Name(argument, argument)".
    std::string Text() const;
};

class CCallRecorder {
public:
    using Answer = std::variant<bool, std::int32_t, std::string>;
    using Action = std::function<void(const SRecordedCall&)>;

    const std::vector<SRecordedCall>& Calls() const { return m_calls; }
    // The calls as Text(), in order.
    std::vector<std::string> CallTexts() const;
    // The calls of that name as Text(), in order.
    std::vector<std::string> CallTexts(const std::string& name) const;
    // The argument at that position of each call of that name, in order.
    std::vector<std::string> Arguments(const std::string& name, std::size_t position) const;
    std::vector<std::string> CallNames() const;
    std::size_t Count(const std::string& name) const;
    // The newest call of that name, or null.
    const SRecordedCall* Last(const std::string& name) const;
    // Forgets the calls; the script stays.
    void ClearCalls() { m_calls.clear(); }

    // A member answers with its queued answers first, one per call, then
    // with the standing answer, then with the double's own default. An
    // answer of the wrong kind for the member throws std::logic_error.
    void Queue(const std::string& name, Answer answer);
    void AnswerAlways(const std::string& name, Answer answer);
    // Runs each time the member is called, after the call is recorded and
    // before it answers (a GUI sink calling back into the caller, say).
    void OnCall(const std::string& name, Action action);

    // For the doubles: record a call and run its action.
    void Record(std::string name, std::vector<std::string> arguments, std::vector<void*> objects = {});
    bool NextBool(const std::string& name, bool fallback);
    std::int32_t NextInt(const std::string& name, std::int32_t fallback);
    std::string NextText(const std::string& name, std::string fallback);

private:
    template <typename T>
    T Next(const std::string& name, T fallback);

    std::vector<SRecordedCall> m_calls;
    std::map<std::string, std::vector<Answer>> m_queued;
    std::map<std::string, Answer> m_standing;
    std::map<std::string, Action> m_actions;
};

// Argument texts as the doubles record them.
std::string BoolArg(bool value);
std::string NumberArg(std::int64_t value);
std::string DoubleArg(double value);
std::string TextArg(const CStrPP& text);
// "null", or the address as printf's %p writes it.
std::string ObjectArg(const void* object);
