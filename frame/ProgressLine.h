#pragma once
// CProgressLine: the frame's one progress line, fed by the DTM's progress
// events (IDtmEvents::OnProgress: system tag, title, percent, show).
//
// On a terminal the line is drawn again in place ("\r") at every event:
//   PT-101: Upload [########------------] 40 %
// and stays, ended, when the progress is hidden. Other output goes through
// WriteLine, above the line, which is then drawn again below it; Interrupt
// ends the line before output that does not (a dialog).
// Elsewhere (a pipe, a file) each progress prints one line when it starts
// (or its title changes) and one when it is hidden, with the last percent:
//   PT-101: Upload ...
//   PT-101: Upload 100 %
//
// A job's end (End) closes its progress before the job's finished event
// is printed: at 100 % when the job succeeded, else at the last percent.
// The DTM hides the progress only after that event; the hide then adds
// nothing.
//
// Texts are made safe for the terminal (TerminalText.h). Percentages are
// taken from 0 to 100; others count as the nearer end.
#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>

class CProgressLine {
public:
    static constexpr std::size_t kBarWidth = 20;

    // `terminal`: whether `out` is a terminal (IsTerminal, TerminalText.h).
    CProgressLine(std::ostream& out, bool terminal) : m_out(out), m_terminal(terminal) { }

    void Update(std::u16string_view systemTag, std::u16string_view title, int percent, bool show);
    // Ends a shown progress: at 100 % when `succeeded`, else at its last
    // percent. Nothing when none is shown.
    void End(bool succeeded);
    // One line of other output.
    void WriteLine(std::string_view line);
    // Ends a drawn line so that what follows starts on a line of its own;
    // the next update draws the progress again.
    void Interrupt();

    bool Shown() const { return m_shown; }


private:
    std::string Text(bool withBar) const;
    void Hide();
    void Draw();
    // Blanks out what was drawn and goes back to the line's start.
    void Erase();

    std::ostream& m_out;
    bool m_terminal;
    bool m_shown = false;
    std::string m_label;
    int m_percent = 0;
    // Characters drawn on the terminal's current line.
    std::size_t m_drawn = 0;
};
