/*
 * Stores an error's number, source and description as given.
 */
#include "core/values/CommonException.h"

ECommonException::ECommonException(std::uint32_t number, const CStrPP& source, const CStrPP& description)
    : m_description(description), m_source(source), m_number(number)
{
}
