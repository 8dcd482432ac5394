/*
 * Gives ComGUILock the dispatch table that joinery builds for IKVXLockObj.
 */
#include "core/com/ComGUILock.h"

const plat::CDispatchTable& ComGUILock::DispatchTable()
{
    return joinery::DispatchTableOf<ComGUILock, IKVXLockObj>();
}
