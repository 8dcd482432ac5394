/*
 * Shows the DTM's progress events as one line of output. On a terminal the line is redrawn in
 * place after a carriage return; elsewhere one line is printed when a progress starts and one when
 * it ends. Update, End and Hide change the shown state, label and percent. Draw, Erase and
 * WriteLine keep m_drawn equal to the columns now on the terminal line, so a shorter redraw can
 * blank what is left and other output can go above the bar.
 */
#include "frame/ProgressLine.h"

#include "frame/TerminalText.h"

#include <algorithm>
#include <ostream>

namespace {

// UTF-8 characters, each counted as one column.
std::size_t Columns(std::string_view text)
{
    // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so a two-byte "é" counts
    // as one column.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

} // namespace

std::string CProgressLine::Text(bool withBar) const
{
    std::string text = m_label;
    if (withBar) {
        // m_percent is clamped to 0..100, so the bar never overflows: 40 % gives 40 * 20 / 100 = 8
        // '#' and 12 '-'.
        const std::size_t filled = static_cast<std::size_t>(m_percent) * kBarWidth / 100;
        text += " [" + std::string(filled, '#') + std::string(kBarWidth - filled, '-') + "]";
    }
    return text + " " + std::to_string(m_percent) + " %";
}

void CProgressLine::Update(std::u16string_view systemTag, std::u16string_view title, int percent, bool show)
{
    if (!show) {
        Hide();
        return;
    }
    std::string label = TerminalLine(systemTag) + ": " + TerminalLine(title);
    // Off a terminal, only a new progress or a changed label prints a start line; a change of
    // percent alone prints nothing.
    const bool started = !m_shown || label != m_label;
    m_shown = true;
    m_label = std::move(label);
    m_percent = std::clamp(percent, 0, 100);
    if (m_terminal)
        Draw();
    else if (started)
        m_out << m_label << " ...\n";
    m_out.flush();
}

void CProgressLine::End(bool succeeded)
{
    if (m_shown && succeeded)
        m_percent = 100;
    Hide();
}

void CProgressLine::Hide()
{
    if (!m_shown)
        return;
    m_shown = false;
    if (m_terminal) {
        Draw();
        m_out << "\n";
        m_drawn = 0;
    } else {
        m_out << Text(false) << "\n";
    }
    m_out.flush();
}

void CProgressLine::WriteLine(std::string_view line)
{
    if (m_terminal && m_drawn > 0) {
        Erase();
        m_out << line << "\n";
        Draw();
    } else {
        m_out << line << "\n";
    }
    m_out.flush();
}

void CProgressLine::Interrupt()
{
    if (m_drawn == 0)
        return;
    m_out << "\n";
    m_out.flush();
    m_drawn = 0;
}

void CProgressLine::Draw()
{
    const std::string text = Text(true);
    const std::size_t columns = Columns(text);
    m_out << "\r" << text;
    // A text shorter than the last drawing would leave old characters behind, so the difference is
    // overwritten with spaces.
    if (m_drawn > columns)
        m_out << std::string(m_drawn - columns, ' ');
    m_drawn = std::max(columns, m_drawn);
}

void CProgressLine::Erase()
{
    m_out << "\r" << std::string(m_drawn, ' ') << "\r";
    m_drawn = 0;
}
