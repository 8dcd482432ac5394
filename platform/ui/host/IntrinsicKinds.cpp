/*
 * Registers every built-in control kind once per process. The picture box goes through its own
 * RegisterKind; each other kind goes through Register with its own class id and a description.
 * Register takes the programmatic name from the class's kKind and adds ".1" for the versioned
 * name.
 */
#include "platform/ui/host/IntrinsicKinds.h"

#include "platform/ui/host/CheckBox.h"
#include "platform/ui/host/CheckListBox.h"
#include "platform/ui/host/ComboBox.h"
#include "platform/ui/host/CommandButton.h"
#include "platform/ui/host/Frame.h"
#include "platform/ui/host/Image.h"
#include "platform/ui/host/Label.h"
#include "platform/ui/host/LineControl.h"
#include "platform/ui/host/PictureBox.h"
#include "platform/ui/host/Shape.h"
#include "platform/ui/host/TextBox.h"
#include "platform/ui/host/TimerControl.h"
#include "platform/ui/host/VScrollBar.h"

#include <mutex>

namespace plat {

void CIntrinsicKinds::RegisterAll()
{
    // The once_flag is a function-local static, so later or concurrent calls skip the whole list.
    static std::once_flag once;
    std::call_once(once, [] {
        // The picture box uses its own registration rather than the Register template here.
        CPictureBox::RegisterKind();
        Register<CTimerControl>(MakeGuid("6E0F3C80-2C4B-4D8E-9A17-3B5C7D9E0F21"), u"Timer");
        Register<CTextBox>(MakeGuid("6E0F3C82-2C4B-4D8E-9A17-3B5C7D9E0F21"), u"Text box");
        Register<CComboBox>(MakeGuid("6E0F3C86-2C4B-4D8E-9A17-3B5C7D9E0F21"), u"Combo box");
        Register<CVScrollBar>(MakeGuid("6E0F3C87-2C4B-4D8E-9A17-3B5C7D9E0F21"), u"Vertical scroll bar");
        Register<CLabel>(MakeGuid("6E0F3C8E-2C4B-4D8E-9A17-3B5C7D9E0F21"), u"Label");
        Register<CCheckBox>(MakeGuid("6E0F3C8F-2C4B-4D8E-9A17-3B5C7D9E0F21"), u"Check box");
        Register<CCheckListBox>(MakeGuid("6E0F3C90-2C4B-4D8E-9A17-3B5C7D9E0F21"), u"Check list box");
        Register<CCommandButton>(MakeGuid("6E0F3C91-2C4B-4D8E-9A17-3B5C7D9E0F21"), u"Command button");
        Register<CLineControl>(MakeGuid("6E0F3C92-2C4B-4D8E-9A17-3B5C7D9E0F21"), u"Line");
        Register<CShape>(MakeGuid("6E0F3C93-2C4B-4D8E-9A17-3B5C7D9E0F21"), u"Shape");
        Register<CFrame>(MakeGuid("6E0F3C95-2C4B-4D8E-9A17-3B5C7D9E0F21"), u"Frame");
        Register<CImage>(MakeGuid("6E0F3C97-2C4B-4D8E-9A17-3B5C7D9E0F21"), u"Image");
    });
}

} // namespace plat
