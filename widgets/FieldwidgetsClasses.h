#pragma once
// The creatable classes of Fieldwidgets, in the one list that the server
// module serves and CFieldwidgetsRegistration registers in-process. Each
// control joins it with its entry ("Fieldwidgets.<class name>").
#include "platform/com/ClassEntry.h"

#include <vector>

std::vector<plat::SClassEntry> FieldwidgetsClassEntries();
