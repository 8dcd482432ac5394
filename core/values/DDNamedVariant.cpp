/*
 * Implements the named value: each constructor hands its argument to the typed value's matching
 * constructor and stores the name, equality checks the names before the values, and the debug text
 * wraps the typed value's own text. Conversions, operators and the binary form are inherited
 * unchanged.
 */
#include "core/values/DDNamedVariant.h"

#include "core/values/DDVariantOperators.h"

CDDNamedVariant::CDDNamedVariant() : m_name("unknown") {}

CDDNamedVariant::CDDNamedVariant(const CStrPP& name, const CDDCommonVariant& value)
    : CDDCommonVariant(value), m_name(name)
{
}

CDDNamedVariant::CDDNamedVariant(const CStrPP& name, int value) : CDDCommonVariant(value), m_name(name) {}

CDDNamedVariant::CDDNamedVariant(const CStrPP& name, long value) : CDDCommonVariant(value), m_name(name) {}

CDDNamedVariant::CDDNamedVariant(const CStrPP& name, unsigned long value) : CDDCommonVariant(value), m_name(name)
{
}

CDDNamedVariant::CDDNamedVariant(const CStrPP& name, bool value) : CDDCommonVariant(value), m_name(name) {}

CDDNamedVariant::CDDNamedVariant(const CStrPP& name, char value) : CDDCommonVariant(value), m_name(name) {}

CDDNamedVariant::CDDNamedVariant(const CStrPP& name, float value) : CDDCommonVariant(value), m_name(name) {}

CDDNamedVariant::CDDNamedVariant(const CStrPP& name, double value) : CDDCommonVariant(value), m_name(name) {}

CDDNamedVariant::CDDNamedVariant(const CStrPP& name, long double value) : CDDCommonVariant(value), m_name(name) {}

CDDNamedVariant::CDDNamedVariant(const CStrPP& name, const CStrPP& text) : CDDCommonVariant(text), m_name(name) {}

CDDNamedVariant::CDDNamedVariant(const CStrPP& name, const char* text) : CDDCommonVariant(text), m_name(name) {}

// Passing a bool keeps clear of the typed value's deleted constructor for other pointer types; the
// result is true for any non-null address.
CDDNamedVariant::CDDNamedVariant(const CStrPP& name, void* address)
    : CDDCommonVariant(address != nullptr), m_name(name)
{
}

// The names are compared first: values under different names are unequal
// even where their kinds cannot be compared (Integer == String is refused),
// so that sets and lists of mixed values can be compared at all.
bool CDDNamedVariant::operator==(const CDDNamedVariant& other) const
{
    // Viewing both sides as typed values selects the free operator== of typed values instead of
    // this member; && skips it when the names differ, so a refused pair of kinds cannot throw
    // then.
    const CDDCommonVariant& theirs = other;
    const CDDCommonVariant& mine = *this;
    return m_name == other.m_name && theirs == mine;
}

void CDDNamedVariant::putName(const CStrPP& name)
{
    // A default-constructed value keeps "unknown", since only an empty name is replaced.
    if (m_name.Length() == 0)
        m_name = name;
}

CStrPP CDDNamedVariant::ToString(int level) const
{
    if (level < 0)
        return CStrPP();
    return "NamedVariant{Name:" + m_name + ", Value:" + CDDCommonVariant::ToString(level) + "}";
}
