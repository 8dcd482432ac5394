#pragma once
// A message box service that shows nothing: it records each box and beep
// and answers with the next queued answer, or else with the box's default
// button (the first, or the one MB_DEFBUTTON2/3 names).
#include "platform/ui/MessageBoxService.h"

#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace plat {

class CRecordingMessageBox : public IMessageBoxService {
public:
    struct CBox {
        HWND owner = nullptr;
        std::u16string text;
        std::u16string caption;
        UINT type = 0;
        int answer = 0;
    };

    int Show(HWND owner, const std::u16string& text, const std::u16string& caption, UINT type) override;
    void Beep(UINT type) override;

    void QueueAnswer(int answer);
    std::vector<CBox> Boxes() const;
    std::vector<UINT> Beeps() const;
    void Clear();

    // The button a box of this type answers with when nobody chooses.
    static int DefaultAnswer(UINT type);

private:
    mutable std::mutex m_mutex;
    std::deque<int> m_answers;
    std::vector<CBox> m_boxes;
    std::vector<UINT> m_beeps;
};

} // namespace plat
