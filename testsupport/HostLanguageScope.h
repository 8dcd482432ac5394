#pragma once
// CHostLanguageScope: the host language of this thread set for one test
// and restored afterwards.
#include "host/documents/HostThreadValues.h"

#include <string>

class CHostLanguageScope {
public:
    explicit CHostLanguageScope(std::u16string code) : m_previous(modStdResources_LanguageID())
    {
        modStdResources_SetLanguageID(std::move(code));
    }
    ~CHostLanguageScope() { modStdResources_SetLanguageID(m_previous); }
    CHostLanguageScope(const CHostLanguageScope&) = delete;
    CHostLanguageScope& operator=(const CHostLanguageScope&) = delete;

private:
    std::u16string m_previous;
};
