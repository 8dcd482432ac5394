/*
 * Inserts the definition into the set on construction and removes it again by its saved ID on
 * destruction.
 */
#include "core/processing/DefinitionInSet.h"

CDefinitionInSet::CDefinitionInSet(CDDDefinitionSet& set, const CDDDefinition& definition)
    : m_set(set), m_id(definition.getID())
{
    m_set.Insert(definition);
}

CDefinitionInSet::~CDefinitionInSet()
{
    m_set.Remove(m_id);
}
