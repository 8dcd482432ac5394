#include "widgets/FieldwidgetsClasses.h"

#include "widgets/edit/KVXImageList.h"

std::vector<plat::SClassEntry> FieldwidgetsClassEntries()
{
    return {
        CKVXImageList::ClassEntry(),
    };
}
