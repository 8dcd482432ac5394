// The dispatch list of this interface, compiled once for the library.
#include "platform/outside/guimodel/GuiModel.h"

// Builds the member list that the dispatch table for IGuiModel is made from. Each entry pairs an
// implemented method with the name scripts call it by and a number that equals the method's slot
// in the header minus six (GetLanguage, slot 8, gets 2). The reserved slots have no entry in the
// list.
joinery::CMemberList<IGuiModel> joinery::SDispatchOf<IGuiModel>::Members()
{
    using I = IGuiModel;
    return {Method<I, &I::GetLanguage>(u"GetLanguage", 2),
            Method<I, &I::GetHelpSettings>(u"GetHelpSettings", 5),
            Method<I, &I::GetMenu>(u"GetMenu", 12),
            Method<I, &I::GetDisplay>(u"GetDisplay", 13),
            Method<I, &I::GetMenuEntry>(u"GetMenuEntry", 16),
            Method<I, &I::GetLogoFiles>(u"GetLogoFiles", 17),
            Method<I, &I::GetItemInformation>(u"GetItemInformation", 19),
            Method<I, &I::GetItemTexts>(u"GetItemTexts", 20),
            Method<I, &I::GetItemType>(u"GetItemType", 21),
            Method<I, &I::GetItemDetails>(u"GetItemDetails", 22),
            Method<I, &I::GetItemData>(u"GetItemData", 23),
            Method<I, &I::GetHeaderField>(u"GetHeaderField", 24),
            Method<I, &I::GetValueText>(u"GetValueText", 25),
            Method<I, &I::GetItemList>(u"GetItemList", 32),
            Method<I, &I::GetSetting>(u"GetSetting", 33),
            Method<I, &I::GetModuleField>(u"GetModuleField", 36),
            Method<I, &I::GetTextByKey>(u"GetTextByKey", 37),
            Method<I, &I::GetHelpLocations>(u"GetHelpLocations", 40),
            Method<I, &I::GetLabelByKey>(u"GetLabelByKey", 42)};
}
