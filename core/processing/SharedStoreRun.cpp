/*
 * Builds an immutable run from an object set in one pass, then lets a later caller check cheaply
 * whether another set holds the very same objects. Of refuses the whole set and returns null at
 * the first entry that breaks the run's rules, so a run is either complete or absent. For each
 * kept object it computes, once, the name hash, whether the object is listed, and the starting run
 * state. Holds compares only pointers, in order.
 */
#include "core/processing/SharedStoreRun.h"

#include "core/model/DDDefinition.h"
#include "core/model/DDObjectSet.h"
#include "core/processing/NameIndex.h"

#include <string_view>
#include <unordered_set>

std::shared_ptr<const CSharedStoreRun> CSharedStoreRun::Of(const CDDObjectSet& objects)
{
    auto run = std::make_shared<CSharedStoreRun>();
    run->m_entries.reserve(static_cast<std::size_t>(objects.getCount()));
    std::unordered_set<std::string_view> names;
    for (auto entry = objects.getcBegin(); entry != objects.getcEnd(); ++entry) {
        const std::shared_ptr<const CDDObject>& object = entry->second.getShared();
        const CDDDefinition* definition = object ? object->getcDefinition() : nullptr;
        // IDs must rise strictly: with IDs 3, 5, 5 the third entry is refused, and with 5, 4 the
        // second is.
        if (!definition || (!run->m_entries.empty() && run->m_entries.back().id >= definition->getID()))
            return nullptr;
        // The views point into the definitions' names and are used only within this call, to find
        // a name given twice.
        const std::string_view name = definition->getcName().ptr();
        if (!names.insert(name).second)
            return nullptr;
        // Only a variable or array kind is listed; of those, only objects that really are
        // CDDObjectVariable get hasRunState and their run state, the rest get a default
        // SVariableRunState.
        const bool listed = definition->getKind() == ddoKVariableDef || definition->getKind() == ddoKArrayDef;
        const auto* variable = listed ? dynamic_cast<const CDDObjectVariable*>(object.get()) : nullptr;
        run->m_entries.push_back({object, definition->getID(), CNameIndex::Hash(name), listed, variable != nullptr,
                                  object->getAttributesAvailable(),
                                  variable ? variable->getRunState() : SVariableRunState{}});
    }
    // An empty set gives null rather than an empty run.
    if (run->m_entries.empty())
        return nullptr;
    return run;
}

bool CSharedStoreRun::Holds(const CDDObjectSet& objects) const
{
    // A count mismatch is refused before any entry is walked.
    if (static_cast<std::size_t>(objects.getCount()) != m_entries.size())
        return false;
    auto held = m_entries.begin();
    for (auto entry = objects.getcBegin(); entry != objects.getcEnd(); ++entry, ++held) {
        // Pointer identity: an equal but separate object makes the set differ.
        if (entry->second.getShared() != held->object)
            return false;
    }
    return true;
}
