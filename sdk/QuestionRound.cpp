/*
 * Runs passes of a question over all modules: each pass is a fresh CQuestionRound that Note turns
 * from agreed to not agreed, and Run repeats, counts and pauses passes by what Note recorded.
 */
#include "sdk/QuestionRound.h"

#include "platform/base/Clock.h"

namespace {

constexpr LONG kNotYet = 1;
constexpr LONG kNotYetEither = 2;
constexpr LONG kAskAgain = 3;

} // namespace

void CQuestionRound::Note(HRESULT result, LONG answer)
{
    if (FAILED(result))
        return;
    if (answer == kNotYet || answer == kNotYetEither || answer == kAskAgain)
        m_agreed = false;
    if (answer == kAskAgain)
        m_askAgain = true;
}

bool CQuestionRound::Run(const std::function<void(CQuestionRound&)>& askEveryModule)
{
    int counted = 0;
    int repeatsInARow = 0;
    while (counted < kCountedRounds) {
        CQuestionRound pass;
        askEveryModule(pass);
        if (pass.m_agreed)
            return true;
        // With kImmediateRepeats 10, the first nine ask-again passes in a row repeat at once; the
        // tenth falls through and is counted.
        if (pass.m_askAgain && ++repeatsInARow < kImmediateRepeats)
            continue;
        repeatsInARow = 0;
        if (++counted < kCountedRounds)
            plat::CClock::Sleep(kRoundPauseMs);
    }
    return false;
}

void CQuestionRound::AskUntilSettled(const std::function<HRESULT(LONG*)>& ask)
{
    for (int call = 0; call < kSettleCalls; ++call) {
        LONG answer = 0;
        if (FAILED(ask(&answer)) || answer != kAskAgain)
            return;
    }
}
