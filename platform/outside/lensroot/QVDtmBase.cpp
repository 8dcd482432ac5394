/*
 * Supplies the fixed row gaps, one process-wide status-icon width, and an exact-match lookup that
 * maps number-conversion texts for infinities and NaN to their short display spelling.
 */
#include "platform/outside/lensroot/QVDtmBase.h"

#include "platform/com/Bstr.h"

#include <atomic>

namespace {

// Atomic so that controls on any thread can read and store the one shared width without a lock; it
// starts at 16.
std::atomic<LONG> g_iconDx{16};

struct SSpecialText {
    std::u16string_view text;
    std::u16string_view shown;
};

// Each entry is matched whole and case-sensitively, so "INF" or " inf" is not recognised.
constexpr SSpecialText kSpecialTexts[] = {
    {u"1.#INF", CQVDtmBase::ccInfinitePlusShort}, {u"inf", CQVDtmBase::ccInfinitePlusShort},
    {u"-1.#INF", CQVDtmBase::ccInfiniteMinusShort}, {u"-inf", CQVDtmBase::ccInfiniteMinusShort},
    {u"1.#QNAN", CQVDtmBase::ccNotANumber}, {u"-1.#IND", CQVDtmBase::ccNotANumber},
    {u"nan", CQVDtmBase::ccNotANumber}, {u"-nan", CQVDtmBase::ccNotANumber},
};

} // namespace

LONG CQVDtmBase::GetDefDistanceLabelControl()
{
    return 4;
}

LONG CQVDtmBase::GetDefDistanceControlIcon()
{
    return 2;
}

LONG CQVDtmBase::GetDefDistanceIconUnit()
{
    return 2;
}

LONG CQVDtmBase::GetDefIcondx()
{
    return g_iconDx.load();
}

void CQVDtmBase::SetDefIcondx(LONG dx)
{
    g_iconDx.store(dx);
}

int CQVDtmBase::isNaN(LPCOLESTR text, BSTR* shown)
{
    // Cleared first, so the out value is null whenever the answer is 0.
    if (shown)
        *shown = nullptr;
    if (!text)
        return 0;
    const std::u16string_view value(text);
    for (const SSpecialText& special : kSpecialTexts) {
        if (value == special.text) {
            if (shown)
                *shown = plat::AllocBstr(special.shown);
            return 1;
        }
    }
    return 0;
}
