#include "widgets/FieldwidgetsClasses.h"

#include "widgets/edit/KVXEdit.h"

std::vector<plat::SClassEntry> FieldwidgetsClassEntries()
{
    return {
        CKVXEdit::ClassEntry(),
    };
}
