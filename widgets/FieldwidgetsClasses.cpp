/*
 * Gathers the class entry of each of the ten listed controls into one vector, in a fixed order.
 * The server module and the in-process registration both take their class lists from this one
 * function, so a control added here reaches both.
 */
#include "widgets/FieldwidgetsClasses.h"

#include "widgets/display/KVXDisplay.h"
#include "widgets/display/KVXDisplayStack.h"
#include "widgets/edit/KVXArrayControl.h"
#include "widgets/edit/KVXBitList.h"
#include "widgets/edit/KVXCheck.h"
#include "widgets/edit/KVXDropList.h"
#include "widgets/edit/KVXEdit.h"
#include "widgets/edit/KVXImageList.h"
#include "widgets/edit/KVXMenuItem.h"
#include "widgets/edit/KVXToolTip.h"

std::vector<plat::SClassEntry> FieldwidgetsClassEntries()
{
    return {
        CKVXEdit::ClassEntry(),
        CKVXCheck::ClassEntry(),
        CKVXDropList::ClassEntry(),
        CKVXBitList::ClassEntry(),
        CKVXArray::ClassEntry(),
        CKVXImageList::ClassEntry(),
        CKVXMenuItem::ClassEntry(),
        CKVXToolTip::ClassEntry(),
        CKVXDisplay::ClassEntry(),
        CKVXDisplayStack::ClassEntry(),
    };
}
