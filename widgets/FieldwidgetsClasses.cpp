#include "widgets/FieldwidgetsClasses.h"

#include "widgets/edit/KVXImageList.h"
#include "widgets/edit/KVXMenuItem.h"
#include "widgets/edit/KVXToolTip.h"

std::vector<plat::SClassEntry> FieldwidgetsClassEntries()
{
    return {
        CKVXImageList::ClassEntry(),
        CKVXMenuItem::ClassEntry(),
        CKVXToolTip::ClassEntry(),
    };
}
