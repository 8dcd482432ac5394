#pragma once
// The frame's PROFIBUS DP-V1 channel: a simulated channel
// (CSimulatedChannel) to the sample device, whose image holds the device's
// records (PutDemoRecords), its PA device-management directory and its
// identification, so that the host's device check finds the device it
// expects. How the device answers comes from the command line
// (SDeviceBehaviour).
#include "devices/simulator/SimulatedChannel.h"
#include "platform/com/ComPtr.h"

#include <cstdint>
#include <filesystem>

// How the simulated device on the bus answers.
struct SDeviceBehaviour {
    // No device on the bus: every request is refused.
    bool refusing = false;
    // A device that takes every request and never answers.
    bool silent = false;
    // Each answer comes that many ms late.
    std::uint32_t answerDelayMs = 0;
};

// The channel; documents' "x-schema:" namespaces are found in `schemaFolder`.
plat::CComPtr<CSimulatedChannel> CreateDemoChannel(const SDeviceBehaviour& behaviour,
                                                   const std::filesystem::path& schemaFolder);
