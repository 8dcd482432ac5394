// The frame-text road's cost per read: a stale online read of the sample
// device's float SENSOR_HI_LIM through the core's communication adaptor
// (mode 3) with the simulated DP-V1 device as the host's main communication
// object (CSimulatedCommunication: the transaction copied and wrapped, the
// request and reply frames as text through the adaptor's callback sink),
// against the same read with the simulated device directly behind the
// processing model (CSimulatedDevice, which runs the frame codec itself).
// Each read marks the value unavailable first, so that every timed read
// reaches the device; a run whose device saw fewer exchanges than reads ends
// with an error. Both count the heap allocations per read.
#include "bench/AllocationCounter.h"
#include "bench/CoreInstance.h"
#include "core/automation/ObjectRegistry.h"
#include "core/com/CommunicationAdaptor.h"
#include "core/model/DDVariable.h"
#include "devices/demo/DemoObjectIds.h"
#include "devices/simulator/SimulatedCommunication.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

namespace {

const CDeviceImage::CBytes kAdaptorBenchFloat1500 {0x44, 0xBB, 0x80, 0x00};
const CDeviceImage::CBytes kAdaptorBenchUnitBar {0x04, 0x71};

// The sample device online behind the adaptor, with the records the read
// takes.
class CAdaptorDemoInstance {
public:
    CAdaptorDemoInstance()
    {
        m_adaptor.putConnectorFactory([] { return plat::CComPtr<IDDCommunication>(); });
        m_session.LoadDeviceLibrary("demo");
        m_adaptor.SetMainCommunicationObject(m_communication.Get());
        m_adaptor.SetCommunicationMode(i_kvxMCommunicate);
        m_communication->Device().putLogsExchanges(false);
        CDeviceImage& image = m_communication->Device().Image();
        image.Put(2, 25, kAdaptorBenchFloat1500);
        image.Put(2, 34, kAdaptorBenchUnitBar);
        m_session.GoOnline();
    }

    CProcessingModel& Model() { return m_session.Model(); }
    CDataStore& Online() { return m_session.Online(); }
    std::size_t Exchanges() { return m_communication->Device().ExchangeCount(); }
    CDDDefinition Definition(std::int32_t id) { return *m_session.Online().GetDefinitionById(id); }

private:
    CErrorHandler m_errors;
    CObjectRegistry m_objects;
    CCommunicationAdaptor m_adaptor {&m_objects, false};
    plat::CComPtr<CSimulatedCommunication> m_communication = plat::CreateComObject<CSimulatedCommunication>();
    CDeviceSession m_session {{.errorHandler = &m_errors, .communication = &m_adaptor}};
};

template <typename Instance>
void ReadStaleSensorHiLim(benchmark::State& state, Instance& instance)
{
    const CDDDefinition definition = instance.Definition(demo::kSensorHiLim);
    const std::unique_ptr<CDDVariable> first = instance.Model().ReadVariable(i_ddmaTOnline, definition);
    if (!first || first->getErrorCode() != 0 || !first->getAvailablePlain()) {
        state.SkipWithError("the first read failed");
        return;
    }
    const std::size_t before = instance.Exchanges();
    const std::uint64_t allocationsBefore = bench::HeapAllocations();
    for (auto _ : state) {
        instance.Online().SetVariableAvailable(false, &definition);
        benchmark::DoNotOptimize(instance.Model().ReadVariable(i_ddmaTOnline, definition));
    }
    state.counters["allocations_per_read"] = benchmark::Counter(
        static_cast<double>(bench::HeapAllocations() - allocationsBefore), benchmark::Counter::kAvgIterations);
    const std::size_t exchanges = instance.Exchanges() - before;
    if (exchanges < static_cast<std::size_t>(state.iterations()))
        state.SkipWithError("not every read reached the device");
}

void BM_StaleReadThroughAdaptor(benchmark::State& state)
{
    CAdaptorDemoInstance instance;
    ReadStaleSensorHiLim(state, instance);
}
BENCHMARK(BM_StaleReadThroughAdaptor)->Unit(benchmark::kMicrosecond);

// The bench's core instance with the faces the stale read takes.
class CDirectDemoInstance {
public:
    CDirectDemoInstance()
    {
        m_instance.Device().Image().Put(2, 25, kAdaptorBenchFloat1500);
        m_instance.Device().Image().Put(2, 34, kAdaptorBenchUnitBar);
        m_instance.GoOnline();
    }

    CProcessingModel& Model() { return m_instance.Model(); }
    CDataStore& Online() { return m_instance.Store(i_ddmaTOnline); }
    std::size_t Exchanges() { return m_instance.Device().ExchangeCount(); }
    CDDDefinition Definition(std::int32_t id) { return m_instance.Definition(id); }

private:
    CCoreInstance m_instance {"demo"};
};

void BM_StaleReadDirectDevice(benchmark::State& state)
{
    CDirectDemoInstance instance;
    ReadStaleSensorHiLim(state, instance);
}
BENCHMARK(BM_StaleReadDirectDevice)->Unit(benchmark::kMicrosecond);

} // namespace
