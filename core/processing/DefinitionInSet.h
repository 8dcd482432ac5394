#pragma once
// CDefinitionInSet: keeps a definition in one of the model's re-entry guards
// (a definition set) for its own lifetime, so the guard is left on every
// path, exceptions included.
#include "core/model/DDDefinitionSet.h"

#include <cstdint>

class CDefinitionInSet {
public:
    CDefinitionInSet(CDDDefinitionSet& set, const CDDDefinition& definition);
    ~CDefinitionInSet();
    CDefinitionInSet(const CDefinitionInSet&) = delete;
    CDefinitionInSet& operator=(const CDefinitionInSet&) = delete;

private:
    CDDDefinitionSet& m_set;
    std::int32_t m_id;
};
