// The dispatch list of this interface, compiled once for the library.
#include "host/jobs/GuiContainer.h"

joinery::CMemberList<IGuiContainer> joinery::SDispatchOf<IGuiContainer>::Members()
{
    using I = IGuiContainer;
    return {Method<I, &I::RemoveAllMenus>(u"RemoveAllMenus", 1),
            PropertyPut<I, &I::put_ExternalHelpFile>(u"ExternalHelpFile", 2),
            PropertyGet<I, &I::get_BottomBarStyle>(u"BottomBarStyle", 3),
            PropertyPut<I, &I::put_BottomBarStyle>(u"BottomBarStyle", 3)};
}
