/*
 * Answers a standard attribute's name from the names a test put, else empty.
 */
#include "testsupport/StubDeviceInformation.h"

void CStubDeviceInformation::StandardAttributeName(i_enumStandardAttributeName attribute, CStrPP& text)
{
    const auto named = m_attributeNames.find(attribute);
    text = named != m_attributeNames.end() ? named->second : CStrPP("");
}
