// The server module Hostkit: the four classes of HOSTKITLib.
#include "hostkit/ChannelCollection.h"
#include "hostkit/KVXPBXMLProcessor.h"
#include "hostkit/VBIStream.h"
#include "hostkit/VariantCollection.h"
#include "platform/com/ServerModule.h"

namespace {

// Builds one registration entry from the class name alone. For u"VBIStream" the prog id is
// "Hostkit.VBIStream", the versioned one is "Hostkit.VBIStream.1" and the description is
// "VBIStream Class", all under the HOSTKITLib library id.
plat::SClassEntry HostkitClass(const CLSID& clsid, std::u16string_view name, plat::CreateInstanceFn create)
{
    const std::u16string progId = u"Hostkit." + std::u16string(name);
    return {.clsid = clsid,
            .progId = progId,
            .versionedProgId = progId + u".1",
            .description = std::u16string(name) + u" Class",
            .typeLib = hostkit::LIBID_HOSTKITLib,
            .create = create};
}

// Of the four classes, only ChannelCollection is created by its own CreateInstance; the others use
// the generic CreateInstanceOf.
plat::CServerModule g_module({
    HostkitClass(hostkit::CLSID_VariantCollection, u"VariantCollection",
                 &plat::CreateInstanceOf<hostkit::CVariantCollection>),
    HostkitClass(hostkit::CLSID_ChannelCollection, u"ChannelCollection", &hostkit::CChannelCollection::CreateInstance),
    HostkitClass(hostkit::CLSID_VBIStream, u"VBIStream", &plat::CreateInstanceOf<hostkit::CVBIStream>),
    HostkitClass(hostkit::CLSID_KVXPBXMLProcessor, u"KVXPBXMLProcessor",
                 &plat::CreateInstanceOf<hostkit::CKVXPBXMLProcessor>),
});

} // namespace

// The exported server entry points are generated over this one module object.
DTM_DEFINE_SERVER_EXPORTS(g_module)
