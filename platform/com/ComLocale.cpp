/*
 * Keeps the shared United States and invariant locales as function-local statics, built on first
 * use. The installed locale is an atomic pointer that Current reads and Install swaps.
 */
#include "platform/com/ComLocale.h"

#include <atomic>

namespace plat {

namespace {

// Not owned: an installed locale must stay alive until it is replaced. Null selects the United
// States default.
std::atomic<const CComLocale*> g_installed{nullptr};

CComLocale MakeInvariant()
{
    CComLocale locale;
    locale.thousandsSeparator = 0;
    locale.dateSeparator = u'-';
    locale.dateOrder = EDateOrder::YearMonthDay;
    locale.use24HourClock = true;
    locale.shortDatePicture = u"yyyy-MM-dd";
    locale.timeFormatPicture = u"HH:mm:ss";
    return locale;
}

} // namespace

const CComLocale& CComLocale::UnitedStates()
{
    static const CComLocale locale;
    return locale;
}

const CComLocale& CComLocale::Invariant()
{
    static const CComLocale locale = MakeInvariant();
    return locale;
}

const CComLocale& CComLocale::Current()
{
    const CComLocale* installed = g_installed.load();
    return installed ? *installed : UnitedStates();
}

const CComLocale* CComLocale::Install(const CComLocale* locale)
{
    return g_installed.exchange(locale);
}

} // namespace plat
