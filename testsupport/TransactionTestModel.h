/*
 * Each of the four action hooks logs itself and returns preActionResult or postActionResult, and
 * each relation run and structure read logs itself too, so a test can check which steps the
 * inherited transaction code takes, in what order and how often. Reads and writes then go on to
 * the inherited GetVariable, GetArray and writeValueToStatus. ReadVariableValue is the one
 * override that adds nothing to the log. Count tallies log entries that match a given text
 * exactly.
 */
#pragma once
// A processing model for the transaction tests: the real command selection
// and transaction execution, with the actions, relations and variable reads
// around them replaced by what a test scripts, and each of those calls
// recorded as "<operation> <name>".
#include "core/model/DDArray.h"
#include "core/model/DDDataItem.h"
#include "core/model/DDVariable.h"
#include "core/processing/AttributeCalculation.h"
#include "core/processing/ProcessingModel.h"
#include "core/values/DDCommonVariant.h"

#include <memory>
#include <string>
#include <vector>

class CTransactionTestModel : public CProcessingModel {
public:
    // The base model takes ownership of a new CAttributeCalculation for each test model.
    CTransactionTestModel() : CProcessingModel(std::make_unique<CAttributeCalculation>()) { }

    // Both pre-action hooks return this one value, so a failure set here applies to pre-reads and
    // pre-writes alike; postActionResult does the same for the post hooks.
    i_enumDDBuiltinResponses preActionResult = i_BI_SUCCESS;
    i_enumDDBuiltinResponses postActionResult = i_BI_SUCCESS;
    // Entries look like "PreReads A B", "Relations A" or "WriteVariableValue A <value text>", in
    // the order the calls were made.
    std::vector<std::string> calls;

    i_enumDDBuiltinResponses ExecutePreReads(i_enumDDAccessType, CDDDataItemList& items) override
    {
        return Action("PreReads", items, preActionResult);
    }
    i_enumDDBuiltinResponses ExecutePreWrites(i_enumDDAccessType, CDDDataItemList& items) override
    {
        return Action("PreWrites", items, preActionResult);
    }
    i_enumDDBuiltinResponses ExecutePostReads(i_enumDDAccessType, CDDDataItemList& items) override
    {
        return Action("PostReads", items, postActionResult);
    }
    i_enumDDBuiltinResponses ExecutePostWrites(i_enumDDAccessType, CDDDataItemList& items) override
    {
        return Action("PostWrites", items, postActionResult);
    }
    bool ExecuteRelations(i_enumDDAccessType, const CDDDefinition& variable) override
    {
        calls.push_back("Relations " + Name(variable));
        return true;
    }
    bool ExecuteUnitRelation(i_enumDDAccessType, const CDDDefinition& variable) override
    {
        calls.push_back("UnitRelation " + Name(variable));
        return true;
    }
    std::unique_ptr<CDDVariable> ReadVariable(i_enumDDAccessType access, const CDDDefinition& definition) override
    {
        calls.push_back("ReadVariable " + Name(definition));
        return GetVariable(access, definition);
    }
    std::unique_ptr<CDDArray> ReadArray(i_enumDDAccessType access, const CDDDefinition& definition) override
    {
        calls.push_back("ReadArray " + Name(definition));
        return GetArray(access, definition);
    }
    std::unique_ptr<CDDCommonVariant> ReadVariableValue(i_enumDDAccessType access,
                                                        const CDDDefinition& definition) override
    {
        // It logs nothing, so variable values can be fetched without disturbing the recorded
        // sequence. Precondition: GetVariable must return a variable for this definition, because
        // its result is dereferenced directly, and the value is copied into a new variant.
        return std::make_unique<CDDCommonVariant>(*GetVariable(access, definition)->getcValue());
    }
    i_enumDDBuiltinResponses WriteVariableValue(i_enumDDAccessType access, const CDDDefinition& definition,
                                                const CDDCommonVariant& value) override
    {
        // The value's string form is part of the entry, so a test can check what was written as
        // well as where.
        calls.push_back("WriteVariableValue " + Name(definition) + " " + value.getString().ptr());
        writeValueToStatus(access, definition, value);
        return i_BI_SUCCESS;
    }

    // Whole entries are compared, so Count("PreReads") does not count "PreReads A"; each
    // comparison adds 1 on a match and 0 otherwise.
    std::size_t Count(const std::string& call) const
    {
        std::size_t count = 0;
        for (const std::string& made : calls)
            count += made == call;
        return count;
    }

private:
    static std::string Name(const CDDDefinition& definition) { return definition.getName().ptr(); }

    // The entry is the operation name followed by the definition names of the items' referenced
    // objects, in list order. Items without a referenced object add nothing: items referring to A
    // and B give "PreReads A B", and an empty list gives just "PreReads".
    i_enumDDBuiltinResponses Action(const char* name, const CDDDataItemList& items, i_enumDDBuiltinResponses result)
    {
        std::string call = name;
        for (auto item = items.getcBegin(); item != items.getcEnd(); ++item) {
            if (const CDDObject* object = item->getcReferencedObject())
                call += " " + Name(*object->getcDefinition());
        }
        calls.push_back(call);
        return result;
    }
};
