#pragma once
// One event a hosted control raises: its name, dispatch id and parameters.
// Parameters are held by value and handed to every handler by reference,
// so that the raiser reads back what a handler changed (KeyCode = 0).
#include "platform/com/Variant.h"

#include <string>
#include <utility>
#include <vector>

namespace plat {

class CEventInfo {
public:
    CEventInfo(std::u16string name, DISPID dispid) : m_name(std::move(name)), m_dispid(dispid) { }

    const std::u16string& Name() const { return m_name; }
    DISPID Dispid() const { return m_dispid; }

    CEventInfo& Add(std::u16string name, CVariant value)
    {
        m_parameters.emplace_back(std::move(name), std::move(value));
        return *this;
    }
    std::size_t Count() const { return m_parameters.size(); }
    const std::u16string& ParameterName(std::size_t index) const { return m_parameters.at(index).first; }
    // In declared order; throws std::out_of_range for an index past the end.
    CVariant& Parameter(std::size_t index) { return m_parameters.at(index).second; }
    // By name without regard to case; null when the event has no such parameter.
    CVariant* Parameter(std::u16string_view name);

private:
    std::u16string m_name;
    DISPID m_dispid;
    std::vector<std::pair<std::u16string, CVariant>> m_parameters;
};

} // namespace plat
