/*
 * Counts locks through tokens, with each token from LockGUI raising the shared count for as long
 * as it lives. Every user message is counted and answered with success.
 */
#include "bench/BenchCoreGUI.h"

class CBenchCoreGUI::CToken final : public GuiLockToken {
public:
    explicit CToken(std::int32_t& locks) : m_locks(locks) { ++m_locks; }
    ~CToken() override { --m_locks; }

private:
    std::int32_t& m_locks;
};

std::unique_ptr<GuiLockToken> CBenchCoreGUI::LockGUI()
{
    return std::make_unique<CToken>(m_locks);
}

std::int32_t CBenchCoreGUI::ShowUserMessage(i_enumDDMessageIcons, CStrPP, CStrPP, CDDVariable*, CStrPP, std::int32_t)
{
    ++m_messagesShown;
    return i_BI_SUCCESS;
}
