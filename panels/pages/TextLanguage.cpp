/*
 * Holds one string per thread, empty until a caller writes through the returned reference.
 */
#include "panels/pages/TextLanguage.h"

namespace hostpanels {

std::u16string& TextLanguageStore()
{
    thread_local std::u16string language;
    return language;
}

} // namespace hostpanels
