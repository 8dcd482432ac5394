#pragma once
// CQuestionRound: the rounds in which the SDK manager asks its modules
// whether they agree (to a module's destruction, to a disconnect). A
// module answers 1 or 2 for "not yet", 3 for "ask again at once", anything
// else for "agreed"; a question that fails (an error or an exception)
// counts as agreed, so that one broken module cannot hold the others up.
//
// Every module is asked once per pass. A pass in which one module answered
// 3 is repeated at once and not counted; a pass in which all agreed ends
// the rounds; any other pass counts, and while fewer than kCountedRounds
// are counted the manager pauses kRoundPauseMs before the next. A module
// that answers 3 for ever would hold the manager's thread without end, so
// kImmediateRepeats repeats in a row count as one pass that did not agree.
//
// The pauses go through the process clock (virtual in tests) and block
// the calling thread.
#include "platform/base/HResult.h"
#include "platform/com/WinTypes.h"

#include <cstdint>
#include <functional>

class CQuestionRound {
public:
    static constexpr int kCountedRounds = 10;
    static constexpr std::uint32_t kRoundPauseMs = 1000;
    static constexpr int kImmediateRepeats = 10;
    // The most calls of one module's disconnect question while it answers 3.
    static constexpr int kSettleCalls = 10;

    // The answer of one module (`result` is the question's HRESULT).
    void Note(HRESULT result, LONG answer);

    // Runs passes of `askEveryModule`, which notes each module's answer,
    // until all agree. False when the counted rounds ran out first.
    static bool Run(const std::function<void(CQuestionRound&)>& askEveryModule);

    // Asks one module (`ask` gives the answer) while it answers 3, at most
    // kSettleCalls times, one call after another; the answers decide
    // nothing more.
    static void AskUntilSettled(const std::function<HRESULT(LONG*)>& ask);

private:
    bool m_agreed = true;
    bool m_askAgain = false;
};
