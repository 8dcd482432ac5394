/*
 * A global atomic pointer selects the message box service. A recorder serves by default, and
 * installing null restores it; Install answers null when the recorder was the current service.
 */
#include "platform/ui/MessageBoxService.h"

#include "platform/ui/RecordingMessageBox.h"

#include <atomic>

namespace plat {

namespace {
CRecordingMessageBox g_recorder;
std::atomic<IMessageBoxService*> g_current{&g_recorder};
} // namespace

IMessageBoxService& CMessageBoxService::Current()
{
    return *g_current.load();
}

IMessageBoxService* CMessageBoxService::Install(IMessageBoxService* service)
{
    IMessageBoxService* previous = g_current.exchange(service ? service : &g_recorder);
    return previous == &g_recorder ? nullptr : previous;
}

} // namespace plat
