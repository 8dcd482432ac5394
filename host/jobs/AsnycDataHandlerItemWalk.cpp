// The item walk the upload's read step and the download's write step share:
// each call goes on from CurrentIndex, finishing at once every item that
// needs no transaction, until one item starts the job's transaction. The
// engine's GUI sink learns of that transaction's end, sets TransactionDone
// and wakes the pump for the next call.
#include "host/documents/StdResources.h"
#include "host/documents/WrapperRead.h"
#include "host/jobs/AsnycDataHandler.h"
#include "platform/base/CodePage.h"

#include <string>

bool CAsnycDataHandler::WalkMenuItems(CJobStatusClass& job, const SItemWalk& walk)
{
    job.TransactionDone = false;
    const auto menu = TryWrapperRead(job.WorkingObject.Get(), &ICDDObject::get_CastToMenu);
    if (!menu || !*menu)
        return FailItemWalk(job, 0);
    const plat::CComPtr<ICDDMenuItemList> items = WrapperRead(menu->Get(), &ICDDMenu::get_MenuItems);
    const std::int32_t count = WrapperRead(items.Get(), &ICDDMenuItemList::get_Count);
    if (count == 0)
        return false;
    if (walk.beforeItems)
        (this->*walk.beforeItems)(job);
    job.CurrentTransaction.Reset();
    std::int32_t index = job.CurrentIndex;
    try {
        for (; index < count; ++index) {
            const plat::CComPtr<ICDDMenuItem> item = WrapperRead(items.Get(), &ICDDMenuItemList::get_Item, index);
            const plat::CComPtr<ICDDDefinition> definition = StoreDefinitionOf(item.Get());
            const EItemOutcome outcome = (this->*walk.item)(job, item.Get(), definition.Get(), index, count);
            if (outcome == EItemOutcome::Aborted)
                return false;
            if (outcome == EItemOutcome::TransactionStarted)
                break;
            const plat::CComPtr<ICDDObject> stored =
                WrapperRead(Status(i_ddmaTOnline).Get(), &IDDStatus::ReadObject, definition.Get());
            wrapper_read::Check(item->put_Object(stored.Get()));
        }
    } catch (const std::exception& error) {
        Trace(u"Job " + job.InvokeID + u": the " + std::u16string(walk.jobName) + u"'s item " +
              plat::Utf8ToUtf16(std::to_string(index)) + u" failed: " + plat::Utf8ToUtf16(error.what()));
        return FailItemWalk(job, index + 1);
    }
    if (!job.CurrentTransaction)
        return false;
    ReportItemProgress(job, modStdResources_GetStdText(walk.progressTitle), index, count);
    job.CurrentIndex = index + 1;
    return true;
}

// The online store's own definition of the item's object: the item's
// definition belongs to the item, which a rule may give another object.
plat::CComPtr<ICDDDefinition> CAsnycDataHandler::StoreDefinitionOf(ICDDMenuItem* item) const
{
    const plat::CComPtr<ICDDDefinition> definition = WrapperRead(item, &ICDDMenuItem::get_Definition);
    return WrapperRead(Status(i_ddmaTOnline).Get(), &IDDStatus::get_DefinitionById,
                       WrapperRead(definition.Get(), &ICDDDefinition::get_ID));
}

// The failure exit: the job is marked failed and its end step follows.
bool CAsnycDataHandler::FailItemWalk(CJobStatusClass& job, std::int32_t nextIndex) const
{
    job.CurrentIndex = nextIndex == 0 ? 1 : nextIndex;
    job.TransactionDone = true;
    job.JobErrors = true;
    return false;
}
