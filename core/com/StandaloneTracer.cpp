#include "core/com/StandaloneTracer.h"

#include <new>

CStandaloneTracer::CStandaloneTracer() : m_connector(plat::CreateComObject<CTraceConnector>())
{
    if (!m_connector)
        throw std::bad_alloc();
}

CStandaloneTracer::~CStandaloneTracer()
{
    // A sink that holds the connector's callback would otherwise keep both alive.
    m_connector->ReleaseSink();
}

ICoreTracer* GetTracer()
{
    try {
        return new CStandaloneTracer;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
