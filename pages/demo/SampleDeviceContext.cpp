/*
 * Sets up a core Context on the sample device for the demo scenes and fills a simulated device's
 * identification records. The calls run in order. FindSampleDevice comes first, then Open
 * initialises the Context and its processing model. PutOnline then attaches the device, switches
 * to communicate mode and, through CoreOf, writes the FDT state into the online store.
 * FillIdentification writes only the device image and needs no Context.
 */
#include "pages/demo/SampleDeviceContext.h"

#include "core/com/Context.h"
#include "core/processing/DataStoreInterface.h"
#include "core/processing/DeviceLibraryFolders.h"
#include "core/processing/LibraryContextInterface.h"
#include "core/processing/ProcessingModel.h"
#include "devices/demo/DemoDevice.h"
#include "devices/demo/DemoObjectIds.h"
#include "platform/com/Bstr.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace plotwidgets::demo {

namespace {

// The host's FDT state "online".
bool PutFdtStateOnline(ILibraryContext& core)
{
    // Writing to the status needs the concrete CProcessingModel; any other model type fails this
    // step.
    auto* model = dynamic_cast<CProcessingModel*>(core.getProcessingModel());
    if (!model)
        return false;
    // The reserved variable is looked up in the online store; without it the state cannot be
    // written and PutOnline reports false.
    const std::unique_ptr<CDDDefinition> state = core.getDataStore(i_ddmaTOnline)->GetDefinition("__KVX__FDTDTMState");
    if (!state)
        return false;
    model->writeValueToStatus(i_ddmaTOnline, *state, CDDCommonVariant(static_cast<long>(i_enFDTOnline)));
    return true;
}

// A visible string record: the text padded with blanks.
CDeviceImage::CBytes VisibleString(std::string_view text, std::size_t size)
{
    CDeviceImage::CBytes bytes(text.begin(), text.end());
    // resize pads shorter text with blanks and cuts longer text to size, so "2" at size 16 becomes
    // "2" followed by 15 blanks.
    bytes.resize(size, ' ');
    return bytes;
}

} // namespace

void CSampleDeviceContext::FindSampleDevice()
{
    const char* named = std::getenv(kDeviceLibraryPathVariable);
    // An unset variable and an empty one both count as unnamed; a non-empty value set by the
    // caller is left as it is.
    if (!named || !*named)
        setenv(kDeviceLibraryPathVariable, SAMPLE_DEVICE_FOLDER, 1);
}

bool CSampleDeviceContext::Open(CContext& context)
{
    // Both steps must return exactly S_OK, so S_FALSE also counts as failure; the processing model
    // is initialised only after Init succeeds.
    return context.Init(plat::CBstr(u"demo").Get()) == S_OK && context.InitProcessingModel() == S_OK;
}

bool CSampleDeviceContext::PutOnline(CContext& context, IDDCommunication* device)
{
    if (context.SetMainCommunicationObject(device) != S_OK)
        return false;
    plat::CComPtr<IDDCommunication> main;
    if (FAILED(context.get_Communication(main.Out())) || FAILED(main->put_CommunicationMode(i_kvxMCommunicate)))
        return false;
    ILibraryContext* core = CoreOf(context);
    return core && PutFdtStateOnline(*core);
}

ILibraryContext* CSampleDeviceContext::CoreOf(CContext& context)
{
    LONG_PTR address = 0;
    // The Context hands out its core as an integer address, which LiveLibraryContext turns back
    // into a pointer; a failed call gives null.
    return SUCCEEDED(context.GetContextPtr(&address)) ? LiveLibraryContext(address) : nullptr;
}

void CSampleDeviceContext::FillIdentification(CDeviceImage& image)
{
    image.Put(1, 18, VisibleString("PT-101 Feed pump", 32));
    image.Put(1, 36, VisibleString("Pressure upstream of the filter", 32));
    image.Put(1, 37, VisibleString("Calibrated 2026-11-30", 32));
    image.Put(1, 38, {1, 3, 124});
    image.Put(1, 26, {0x00, static_cast<std::uint8_t>(::demo::kManufacturerId)});
    image.Put(1, 27, VisibleString(::demo::kDeviceTypeText, 16));
    image.Put(1, 28, VisibleString("SN 4711-0815", 16));
    image.Put(1, ::demo::kSoftwareRevisionIndex, VisibleString(::demo::kSoftwareRevisionText, 16));
    image.Put(1, 25, VisibleString("2", 16));
}

} // namespace plotwidgets::demo
