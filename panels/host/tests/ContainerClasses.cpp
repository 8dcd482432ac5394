/*
 * Registers the panel library's classes, the page library's message-box class alone and the
 * asynchronizer module for the object's lifetime, and throws when the module fails.
 */
#include "panels/host/tests/ContainerClasses.h"

#include "pages/PlotwidgetsClasses.h"
#include "pages/stdparam/MsgBoxInterfaces.h"
#include "platform/outside/asynchronizer/AsynchronizerRegistration.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace {

std::vector<plat::SClassEntry> MsgBoxEntry()
{
    std::vector<plat::SClassEntry> entries = PlotwidgetsClassEntries();
    // Keeps only the message-box entry, so none of the page library's pages are registered.
    std::erase_if(entries, [](const plat::SClassEntry& entry) { return entry.clsid != plotwidgets::CLSID_clsMsgBox; });
    return entries;
}

} // namespace

CContainerClasses::CContainerClasses() : m_msgBox(MsgBoxEntry())
{
    std::string error;
    // The error text filled in by the call is appended to the exception message.
    if (FAILED(plat::RegisterAsynchronizerModule(KVX_ASYNCHRONIZER_MODULE, error)))
        throw std::runtime_error("the asynchronizer module: " + error);
}
