#pragma once
// The creatable classes of Hostpanels, in the one list that the server
// module serves and CHostpanelsRegistration registers in-process. Each
// panel joins it with its entry ("Hostpanels.<class name>").
#include "platform/com/ClassEntry.h"

#include <vector>

std::vector<plat::SClassEntry> HostpanelsClassEntries();
