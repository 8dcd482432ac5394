#pragma once
// The user's nation in the reserved host variable "__KVX__HostLocale", which
// device methods read to choose regional formats. The business object
// writes it when its context starts; the panel container again when it sets
// the data set to its defaults, so that the nation never falls back to the
// description's default.
#include "core/com/ContextInterfaces.h"

inline constexpr char16_t kHostLocaleVariableName[] = u"__KVX__HostLocale";

// The low 16 bits of the user's nation (plat::GetUserGeoID), written into
// the offline and then the online store. Nothing happens when the
// description has no "__KVX__HostLocale"; a failing read or write of the
// variable is raised as EHostError.
void WriteUserNation(IDDContext* context);
