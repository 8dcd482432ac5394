/*
 * Stands in for the GUI during an unattended console run: lock tokens only count nesting, and user
 * messages are printed and answered automatically.
 */
#include "frame/ConsoleGUI.h"

#include "core/text/MessageText.h"
#include "frame/ConsoleText.h"

#include <ostream>

class CConsoleGUI::CToken final : public GuiLockToken {
public:
    // The count belongs to the console GUI, which must outlive every token it hands out.
    explicit CToken(std::int32_t& locks) : m_locks(locks) { ++m_locks; }
    ~CToken() override { --m_locks; }

private:
    std::int32_t& m_locks;
};

std::unique_ptr<GuiLockToken> CConsoleGUI::LockGUI()
{
    return std::make_unique<CToken>(m_locks);
}

std::int32_t CConsoleGUI::ShowUserMessage(i_enumDDMessageIcons, CStrPP title, CStrPP prompt, CDDVariable*, CStrPP,
                                          std::int32_t)
{
    ++m_messagesShown;
    const CStrPP language = m_language.Length() == 0 ? CStrPP("en") : m_language;
    m_out << "  [message] " << ConsoleText(FilterLanguageText(title, language)) << ": "
          << ConsoleText(FilterLanguageText(prompt, language)) << "\n"
          << "  [message] answered OK automatically (unattended run)\n";
    // The variable, button and default arguments are ignored.
    return i_BI_SUCCESS;
}
