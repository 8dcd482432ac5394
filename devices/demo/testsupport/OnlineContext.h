#pragma once
// A Context brought online as a host brings it: its main communication
// object set (a simulated DP-V1 device, say) in communicate mode, and the
// host's FDT state "online" in its reserved variable, which lets
// transactions pass; the state is written through the core in the same
// process, as the host support objects reach it (GetContextPtr).
#include "core/com/Context.h"
#include "core/processing/DataStoreInterface.h"
#include "core/processing/LibraryContextInterface.h"
#include "core/processing/ProcessingModel.h"

#include <gtest/gtest.h>

#include <memory>

// The FDT state "online" alone, of the Context whose core lives at `address` (GetContextPtr).
inline void PutFdtStateOnline(LONG_PTR address)
{
    ILibraryContext* core = LiveLibraryContext(address);
    ASSERT_NE(core, nullptr);
    auto* model = dynamic_cast<CProcessingModel*>(core->getProcessingModel());
    ASSERT_NE(model, nullptr);
    const std::unique_ptr<CDDDefinition> state = core->getDataStore(i_ddmaTOnline)->GetDefinition("__KVX__FDTDTMState");
    ASSERT_NE(state, nullptr);
    model->writeValueToStatus(i_ddmaTOnline, *state, CDDCommonVariant(static_cast<long>(i_enFDTOnline)));
}

// The same for a Context reached through its automation faces (made by name).
inline void PutFdtStateOnline(IDispatch* context)
{
    plat::CComPtr<IDDContextPointer> pointer;
    ASSERT_EQ(context->QueryInterface(IDDContextPointer::kIid, pointer.OutVoid()), S_OK);
    LONG_PTR address = 0;
    ASSERT_EQ(pointer->GetContextPtr(&address), S_OK);
    PutFdtStateOnline(address);
}

inline void PutContextOnline(CContext& context, IDDCommunication* communication)
{
    ASSERT_EQ(context.SetMainCommunicationObject(communication), S_OK);
    plat::CComPtr<IDDCommunication> main;
    ASSERT_EQ(context.get_Communication(main.Out()), S_OK);
    ASSERT_EQ(main->put_CommunicationMode(i_kvxMCommunicate), S_OK);
    LONG_PTR address = 0;
    ASSERT_EQ(context.GetContextPtr(&address), S_OK);
    PutFdtStateOnline(address);
}
