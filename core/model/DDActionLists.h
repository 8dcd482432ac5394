#pragma once
// The action lists of menus and edit displays: the definitions of the
// methods run before and after a page's values are read, written or edited.
// An action list counts in the text and XML forms only when it holds
// definitions.
#include "core/model/DDDefinitionList.h"
#include "core/values/StrPP.h"

#include <iosfwd>

namespace ddactions {

bool HoldsDefinitions(const CDDDefinitionList* list);

// `tag` and the list's text at `level`, when the list holds definitions.
void AppendText(CStrPP& text, const char* tag, const CDDDefinitionList* list, int level);

// <element>, the list's XML when it holds definitions, </element>: the
// element pair is written also for an empty or absent list.
void WriteElement(std::ostream& stream, const char* element, const CDDDefinitionList* list);

} // namespace ddactions
