/*
 * Lets menus and edit displays treat a null and an empty definition list alike: neither adds any
 * text, and both still get the XML element pair, left empty.
 */
#include "core/model/DDActionLists.h"

#include <ostream>

namespace ddactions {

bool HoldsDefinitions(const CDDDefinitionList* list)
{
    return list && list->getCount() > 0;
}

void AppendText(CStrPP& text, const char* tag, const CDDDefinitionList* list, int level)
{
    if (HoldsDefinitions(list))
        text << tag << list->ToString(level);
}

void WriteElement(std::ostream& stream, const char* element, const CDDDefinitionList* list)
{
    stream << '<' << element << '>';
    if (HoldsDefinitions(list))
        list->ToXML(stream);
    stream << "</" << element << '>';
}

} // namespace ddactions
