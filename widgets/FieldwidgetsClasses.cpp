#include "widgets/FieldwidgetsClasses.h"

std::vector<plat::SClassEntry> FieldwidgetsClassEntries()
{
    return {};
}
