#pragma once
// GuiLockToken: one GUI lock taken through ICoreGUI::LockGUI. The lock is
// held while the token lives; destroying the token releases it. Each GUI
// implementation derives its own token.
class GuiLockToken {
public:
    virtual ~GuiLockToken() = default;

protected:
    GuiLockToken() = default;
    GuiLockToken(const GuiLockToken&) = delete;
    GuiLockToken& operator=(const GuiLockToken&) = delete;
};
