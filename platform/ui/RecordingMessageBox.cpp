/*
 * Stands in for message boxes: each Show records the call with the answer it gave, taken first in,
 * first out from the queued answers or else from DefaultAnswer. One mutex guards all state, and
 * Boxes and Beeps return copies.
 */
#include "platform/ui/RecordingMessageBox.h"

#include "platform/ui/Windowing.h"

#include <array>

namespace plat {

int CRecordingMessageBox::DefaultAnswer(UINT type)
{
    using Buttons = std::array<int, 3>;
    // Rows follow the MB_TYPEMASK values from MB_OK to MB_RETRYCANCEL, each padded to three by
    // repeating its last button; a type past the table or a default index of 3 or more falls back
    // to the first. For example MB_YESNO | MB_DEFBUTTON2 picks row 4, index 1, giving IDNO.
    static const std::array<Buttons, 6> kButtons = {{
        {IDOK, IDOK, IDOK},
        {IDOK, IDCANCEL, IDCANCEL},
        {IDABORT, IDRETRY, IDIGNORE},
        {IDYES, IDNO, IDCANCEL},
        {IDYES, IDNO, IDNO},
        {IDRETRY, IDCANCEL, IDCANCEL},
    }};
    const UINT kind = type & MB_TYPEMASK;
    const Buttons& buttons = kButtons[kind < kButtons.size() ? kind : 0];
    const UINT defaultIndex = (type & MB_DEFMASK) >> 8;
    return buttons[defaultIndex < buttons.size() ? defaultIndex : 0];
}

int CRecordingMessageBox::Show(HWND owner, const std::u16string& text, const std::u16string& caption, UINT type)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    int answer = DefaultAnswer(type);
    if (!m_answers.empty()) {
        answer = m_answers.front();
        m_answers.pop_front();
    }
    m_boxes.push_back(CBox{owner, text, caption, type, answer});
    return answer;
}

void CRecordingMessageBox::Beep(UINT type)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_beeps.push_back(type);
}

void CRecordingMessageBox::QueueAnswer(int answer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_answers.push_back(answer);
}

std::vector<CRecordingMessageBox::CBox> CRecordingMessageBox::Boxes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_boxes;
}

std::vector<UINT> CRecordingMessageBox::Beeps() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_beeps;
}

void CRecordingMessageBox::Clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_answers.clear();
    m_boxes.clear();
    m_beeps.clear();
}

} // namespace plat
