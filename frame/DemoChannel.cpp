/*
 * Builds a simulated channel that reads its schemas from schemaFolder, fills its image with the
 * demo records and the sample identity, then applies the command line's refusing, silent and
 * answer-delay behaviour.
 */
#include "frame/DemoChannel.h"

#include "devices/demo/testsupport/SampleDeviceIdentity.h"
#include "frame/DemoRecords.h"

plat::CComPtr<CSimulatedChannel> CreateDemoChannel(const SDeviceBehaviour& behaviour,
                                                   const std::filesystem::path& schemaFolder)
{
    plat::CComPtr<CSimulatedChannel> channel = plat::CreateComObject<CSimulatedChannel>(schemaFolder);
    PutDemoRecords(channel->Image());
    PutSampleDeviceIdentity(channel->Image());
    channel->putRefusing(behaviour.refusing);
    channel->putSilent(behaviour.silent);
    channel->putAnswerDelay(behaviour.answerDelayMs);
    return channel;
}
