#pragma once
// ComGUILock: a GUI lock as an automation object (IKVXLockObj, no members of
// its own), handed out by IDDGUIManage::GetLockObject. It holds the lock's
// token; releasing its last reference destroys the token, which releases
// the lock. It holds no reference to the dispatcher.
#include "core/com/GUIInterfaces.h"
#include "core/processing/GuiLockToken.h"
#include "platform/com/DispatchTable.h"

#include <memory>

class ComGUILock final : public plat::CDispatchObject<ComGUILock, plat::CPlainRefCount, IKVXLockObj> {
public:
    static const plat::CDispatchTable& DispatchTable();

    void Hold(std::unique_ptr<GuiLockToken> token) { m_token = std::move(token); }

private:
    std::unique_ptr<GuiLockToken> m_token;
};
