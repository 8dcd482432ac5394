#include "platform/ui/host/IntrinsicKinds.h"

#include "platform/ui/host/PictureBox.h"
#include "platform/ui/host/TimerControl.h"

#include <mutex>

namespace plat {

void CIntrinsicKinds::RegisterAll()
{
    static std::once_flag once;
    std::call_once(once, [] {
        CPictureBox::RegisterKind();
        Register<CTimerControl>(MakeGuid("6E0F3A80-2C4B-4D8E-9A17-3B5C7D9E0F21"), u"Timer");
    });
}

} // namespace plat
