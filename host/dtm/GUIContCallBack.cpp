/*
 * Registers the creatable IGUIContCallBack class and builds its dispatch table; the class's
 * members do nothing.
 */
#include "host/dtm/GUIContCallBack.h"

#include "platform/com/ClassFactory.h"
#include "platform/joinery/InterfaceDispatch.h"

plat::SClassEntry clsGUIContCallBack::ClassEntry()
{
    return {.clsid = kClsid,
            .progId = kProgId,
            .versionedProgId = std::u16string(kProgId) + u".1",
            .description = u"IGUIContCallBack Class",
            .create = &plat::CreateInstanceOf<clsGUIContCallBack>};
}

const plat::CDispatchTable& clsGUIContCallBack::DispatchTable()
{
    return joinery::DispatchTableOf<clsGUIContCallBack, IGUIContCallBack>();
}
