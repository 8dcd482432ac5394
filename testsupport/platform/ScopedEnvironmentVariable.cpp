/*
 * Sets or unsets one environment variable, keeping its earlier value so that the destructor can
 * put it back or unset it.
 */
#include "testsupport/platform/ScopedEnvironmentVariable.h"

#include <cstdlib>
#include <utility>

// Delegating first records the earlier value before setenv overwrites it.
CScopedEnvironmentVariable::CScopedEnvironmentVariable(std::string name, const std::string& value)
    : CScopedEnvironmentVariable(std::move(name))
{
    ::setenv(m_name.c_str(), value.c_str(), 1);
}

CScopedEnvironmentVariable::CScopedEnvironmentVariable(std::string name) : m_name(std::move(name))
{
    if (const char* previous = std::getenv(m_name.c_str()))
        m_previous = previous;
    ::unsetenv(m_name.c_str());
}

CScopedEnvironmentVariable::~CScopedEnvironmentVariable()
{
    if (m_previous)
        ::setenv(m_name.c_str(), m_previous->c_str(), 1);
    else
        ::unsetenv(m_name.c_str());
}
