/*
 * Builds the name list by stringising each DTM_OBJECT_SHELLS class name.
 */
#include "core/com/ObjectShells.h"

std::vector<std::u16string> dtm::ObjectShellNames()
{
#define DTM_OBJECT_SHELL_NAME(Class, ...) u"" #Class,
    return {DTM_OBJECT_SHELLS(DTM_OBJECT_SHELL_NAME)};
#undef DTM_OBJECT_SHELL_NAME
}
