#pragma once
// CGUISinkRecorder: the memory shared by the recording GUI sinks. Besides
// its own calls (CCallRecorder) a sink records into a journal shared by
// several sinks, as "<label>.<call>", so that a test sees the order in which
// the sinks were called. Every member of a sink returns Result(); a
// member's answer is left unwritten when "<member> writes" is scripted
// false.
#include "platform/com/WinTypes.h"
#include "testsupport/CallRecorder.h"

#include <string>
#include <utility>
#include <vector>

class CGUISinkRecorder : public CCallRecorder {
public:
    CGUISinkRecorder(std::string label, CCallRecorder* journal) : m_label(std::move(label)), m_journal(journal) {}

    void SetResult(HRESULT result) { m_result = result; }
    HRESULT Result() const { return m_result; }

protected:
    // Records the call here and in the journal; answers Result().
    HRESULT Log(const char* name, std::vector<std::string> arguments, std::vector<void*> objects = {})
    {
        if (m_journal)
            m_journal->Record(m_label + "." + name, arguments, objects);
        Record(name, std::move(arguments), std::move(objects));
        return m_result;
    }
    template <typename T>
    void Answer(const std::string& name, T* slot, T answer)
    {
        if (slot && NextBool(name + " writes", true))
            *slot = answer;
    }
    // A boolean answer scripted under `name` (default TRUE).
    void AnswerTrue(const std::string& name, VARIANT_BOOL* slot)
    {
        Answer<VARIANT_BOOL>(name, slot, NextBool(name, true) ? VARIANT_TRUE : VARIANT_FALSE);
    }

private:
    std::string m_label;
    CCallRecorder* m_journal;
    HRESULT m_result = S_OK;
};
