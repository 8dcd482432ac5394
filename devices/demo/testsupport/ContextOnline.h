#pragma once
// The host's FDT state "online", which lets transactions pass: a host keeps
// it in its reserved variable through the core in its own process, as the
// host support objects reach the core (GetContextPtr). For the tests that
// drive the sample device through a Context made by name.
#include "core/com/Context.h"
#include "core/processing/LibraryContextInterface.h"
#include "core/processing/ProcessingModel.h"
#include "platform/com/ComPtr.h"

#include <gtest/gtest.h>

#include <memory>

inline void PutContextOnline(IDispatch* context)
{
    plat::CComPtr<IDDContextPointer> pointer;
    ASSERT_EQ(context->QueryInterface(IDDContextPointer::kIid, pointer.OutVoid()), S_OK);
    LONG_PTR address = 0;
    ASSERT_EQ(pointer->GetContextPtr(&address), S_OK);
    ILibraryContext* core = LiveLibraryContext(address);
    ASSERT_NE(core, nullptr);
    auto* model = dynamic_cast<CProcessingModel*>(core->getProcessingModel());
    ASSERT_NE(model, nullptr);
    const std::unique_ptr<CDDDefinition> state = core->getDataStore(i_ddmaTOnline)->GetDefinition("__KVX__FDTDTMState");
    ASSERT_NE(state, nullptr);
    model->writeValueToStatus(i_ddmaTOnline, *state, CDDCommonVariant(static_cast<long>(i_enFDTOnline)));
}
