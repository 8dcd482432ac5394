// The server exports of the host library Hostlink: its creatable classes,
// which a frame creates by ProgID once the library is registered
// (DllRegisterServer).
#include "host/dtm/ActiveXCallBack.h"
#include "host/dtm/ChannelProvider.h"
#include "host/dtm/DDDtmInformation.h"
#include "host/dtm/DummyChannel.h"
#include "host/dtm/FDT12BusinessObject.h"
#include "host/dtm/FDT12Channel.h"
#include "host/dtm/FDT12PersistData.h"
#include "host/dtm/GUIContCallBack.h"
#include "platform/com/ServerModule.h"

namespace {

plat::CServerModule g_hostlinkModule({
    FDT12BusinessObjectClassEntry(),
    clsFDT12Channel::ClassEntry(),
    clsGUIContCallBack::ClassEntry(),
    clsActiveXCallBack::ClassEntry(),
    clsDummyChannel::ClassEntry(),
    IChannelProvider::ClassEntry(),
    clsFDT12PersistData::ClassEntry(),
    clsDDDtmInformation::ClassEntry(),
});

} // namespace

DTM_DEFINE_SERVER_EXPORTS(g_hostlinkModule)
