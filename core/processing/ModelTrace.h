#pragma once
// CModelTrace: the trace guard of one traced operation that a collaborator
// of the processing model carries out for it. Like the model's own
// operations it opens a guard only while the model's trace flag is set,
// counts in the model's running count, and renders values only when lines
// are written.
#include "core/processing/MethodTrace.h"
#include "core/processing/ProcessingModel.h"
#include "core/values/DDPersistent.h"

#include <cstdint>
#include <optional>

class CModelTrace {
public:
    CModelTrace(CProcessingModel& model, const char* operation)
    {
        if (model.getTraceFlag())
            m_guard.emplace(model.getContext(), operation, model.getRunningCount(), model.getTraceLevel(),
                            model.getDetailLevel());
    }

    void In(const char* label, std::int32_t number)
    {
        if (IsTracing())
            m_guard->TraceIn(label, CStrPP(static_cast<int>(number)));
    }
    void In(const char* label, const CStrPP& text)
    {
        if (IsTracing())
            m_guard->TraceIn(label, text);
    }
    void In(const char* label, const CDDPersistent& object)
    {
        if (IsTracing())
            m_guard->TraceIn(label, object.ToString(m_guard->getLevel()));
    }
    void Out(const char* label, std::int32_t number)
    {
        if (IsTracing())
            m_guard->TraceOut(label, CStrPP(static_cast<int>(number)));
    }
    void Out(const char* label, const CStrPP& text)
    {
        if (IsTracing())
            m_guard->TraceOut(label, text);
    }
    void Out(const char* label, const CDDPersistent& object)
    {
        if (IsTracing())
            m_guard->TraceOut(label, object.ToString(m_guard->getLevel()));
    }
    // A missing object is traced as "NULL".
    void Out(const char* label, const CDDPersistent* object)
    {
        if (IsTracing())
            m_guard->TraceOut(label, object ? object->ToString(m_guard->getLevel()) : CStrPP("NULL"));
    }
    void Exit(std::int32_t number)
    {
        if (m_guard)
            m_guard->Exit(number);
    }

private:
    bool IsTracing() const { return m_guard && m_guard->IsTracing(); }

    std::optional<CMethodTrace> m_guard;
};
