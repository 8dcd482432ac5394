/*
 * Holds the installed metrics in one atomic pointer that starts at the fixed metrics. Install
 * reports the fixed metrics as nullptr, so reinstalling what Install answered restores them.
 */
#include "platform/ui/TextMetrics.h"

#include "platform/ui/FixedTextMetrics.h"

#include <atomic>

namespace plat {

namespace {
CFixedTextMetrics g_fixedMetrics;
std::atomic<ITextMetrics*> g_current{&g_fixedMetrics};
} // namespace

ITextMetrics& CTextMetrics::Current()
{
    return *g_current.load();
}

ITextMetrics* CTextMetrics::Install(ITextMetrics* metrics)
{
    ITextMetrics* previous = g_current.exchange(metrics ? metrics : &g_fixedMetrics);
    return previous == &g_fixedMetrics ? nullptr : previous;
}

} // namespace plat
