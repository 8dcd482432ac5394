/*
 * Carries out the processing model's method runs for it. Each public operation first checks that
 * the model is initialized and opens a CModelTrace guard that records its inputs and result, then
 * does its work through the model. Action lists go back through m_model.ExecuteMethod for every
 * entry, and the transaction passes go back through m_model.ExecuteActions, so nested runs enter
 * through the model rather than calling this class directly. The four transaction passes share
 * RunPass and differ only in the SPass that picks the action-list getter and the abort and trace
 * options.
 */
#include "core/processing/MethodExecution.h"

#include "core/model/DDDataItem.h"
#include "core/model/DDDataItemList.h"
#include "core/model/DDDefinitionList.h"
#include "core/model/DDMember.h"
#include "core/model/DDMemberList.h"
#include "core/model/DDMethod.h"
#include "core/model/DDRecord.h"
#include "core/model/DDVariable.h"
#include "core/processing/CoreCommunication.h"
#include "core/processing/KVXAttributeCalculation.h"
#include "core/processing/LibraryContextInterface.h"
#include "core/processing/ModelTrace.h"
#include "core/processing/ProcessingModel.h"

#include <memory>

// One transaction pass: its name, the action list it runs, whether an
// abort ends it and whether it traces the objects it cannot run.
struct CMethodExecution::SPass {
    const char* name;
    // Member-function pointer to the getter of the action list this pass runs, applied with .* in
    // RunListOf to every variable, array or record member it meets.
    const CDDDefinitionList* (CDDObjectVariable::*actions)() const;
    bool stopsAfterAbort;
    // Defaults to false, so only a pass that names it in its braced initializer traces objects
    // that are neither variables, arrays nor records; here that is the post-read pass.
    bool tracesUnsupported = false;
};

namespace {

} // namespace

// A missing communication interface counts as offline, so then only an offline request for an
// offline method may run.
bool CMethodExecution::MayRun(i_enumDDAccessType requested, i_enumDDAccessType methodAccess)
{
    ICoreCommunication* communication = m_model.getContext()->getCommunication();
    if (communication && communication->IsOnline())
        return true;
    return requested == i_ddmaTOffline && methodAccess == i_ddmaTOffline;
}

i_enumDDBuiltinResponses CMethodExecution::ExecuteMethod(i_enumDDAccessType access, const CDDDefinition& method,
                                                         CDDObject* object, bool isAbort)
{
    m_model.RequireInitialized("ExecuteMethod");
    CModelTrace trace(m_model, "ExecuteMethod");
    trace.In("Access", access);
    trace.In("Method", method);
    if (object)
        trace.In("Obj", *object);
    trace.In("IsAbort", isAbort ? 1 : 0);

    // A method that does not run is a failure: a transaction whose pre-write
    // action could not run must not count as done.
    i_enumDDBuiltinResponses result = i_BI_ERROR;
    const std::unique_ptr<CDDMethod> running = m_model.GetMethod(access, method);
    // Both calculations receive the method's own access, not the requested one.
    const auto methodAccess = static_cast<i_enumDDAccessType>(running->getAccess());
    if (running->getValidity() && MayRun(access, methodAccess)) {
        // The core's answer is kept aside and used only when the device answers i_BI_CONTINUE.
        // Without a device calculation the result stays i_BI_ERROR even if the core succeeded.
        // With core SUCCESS, device CONTINUE gives SUCCESS, while device ABORT gives ABORT.
        i_enumDDBuiltinResponses coreResult = i_BI_ERROR;
        if (IKVXAttributeCalculation* core = m_model.getCoreCalculation())
            coreResult = core->ExecuteMethod(methodAccess, running.get(), object, isAbort);
        if (IKVXAttributeCalculation* device = m_model.getDeviceCalculation())
            result = device->ExecuteMethod(methodAccess, running.get(), object, isAbort);
        // A device library answers i_BI_CONTINUE for a method that is not its
        // own (the core's reserved methods): the core's answer stands.
        if (result == i_BI_CONTINUE)
            result = coreResult;
    }
    trace.Out("result", result);
    // Exit marks a normal return; without it the guard's destructor would trace the operation as
    // left unexpectedly.
    trace.Exit(1);
    return result;
}

i_enumDDBuiltinResponses CMethodExecution::ExecuteActions(i_enumDDAccessType access, const CDDDefinitionList& methods,
                                                          CDDObject* object)
{
    m_model.RequireInitialized("ExecuteActions");
    CModelTrace trace(m_model, "ExecuteActions");
    trace.In("Access", access);
    trace.In("Request", methods);
    if (object)
        trace.In("Obj", *object);

    // The result is only the answer of the last method run. For the answers ERROR then SUCCESS it
    // is SUCCESS; only an abort ends the loop early.
    i_enumDDBuiltinResponses result = i_BI_SUCCESS;
    for (auto method = methods.getcBegin(); method != methods.getcEnd(); ++method) {
        result = m_model.ExecuteMethod(access, *method, object, false);
        if (result == i_BI_ABORT)
            break;
    }
    trace.Out("result", result);
    trace.Exit(1);
    return result;
}

i_enumDDBuiltinResponses CMethodExecution::ExecutePreWrites(i_enumDDAccessType access, CDDDataItemList& items)
{
    return RunPass({"ExecutePreWrites", &CDDObjectVariable::getcPreWriteActions, false}, access, items);
}

i_enumDDBuiltinResponses CMethodExecution::ExecutePostWrites(i_enumDDAccessType access, CDDDataItemList& items)
{
    return RunPass({"ExecutePostWrites", &CDDObjectVariable::getcPostWriteActions, true}, access, items);
}

i_enumDDBuiltinResponses CMethodExecution::ExecutePreReads(i_enumDDAccessType access, CDDDataItemList& items)
{
    return RunPass({"ExecutePreReads", &CDDObjectVariable::getcPreReadActions, true}, access, items);
}

i_enumDDBuiltinResponses CMethodExecution::ExecutePostReads(i_enumDDAccessType access, CDDDataItemList& items)
{
    return RunPass({"ExecutePostReads", &CDDObjectVariable::getcPostReadActions, true, true}, access, items);
}

i_enumDDBuiltinResponses CMethodExecution::RunListOf(const SPass& pass, i_enumDDAccessType access,
                                                     CDDObjectVariable& object)
{
    // A variable without the pass's list has nothing to run and counts as success.
    const CDDDefinitionList* actions = (object.*pass.actions)();
    if (!actions)
        return i_BI_SUCCESS;
    // The variable itself is handed on as the object, so each of its actions runs against it.
    return m_model.ExecuteActions(access, *actions, &object);
}

i_enumDDBuiltinResponses CMethodExecution::RunPass(const SPass& pass, i_enumDDAccessType access,
                                                   CDDDataItemList& items)
{
    m_model.RequireInitialized(pass.name);
    CModelTrace trace(m_model, pass.name);
    trace.In("Access", access);
    trace.In("Request", items);

    i_enumDDBuiltinResponses result = i_BI_SUCCESS;
    // aborted is checked before each item and each record member, so with stopsAfterAbort one
    // abort ends both loops. Without it the pass goes on and returns only the last list's answer:
    // in a pre-write pass where item 1 aborts and item 2 succeeds, the result is SUCCESS.
    const auto aborted = [&] { return pass.stopsAfterAbort && result == i_BI_ABORT; };
    for (std::int32_t i = 0; i < items.getCount() && !aborted(); ++i) {
        CDDDataItem& item = *items.getItem(i);
        // Only reference data items carry an object. Other kinds, and references to nothing, are
        // skipped without changing the result.
        CDDObject* object = item.getKind() == dddiTReference ? item.getReferencedObject() : nullptr;
        if (!object)
            continue;
        const enumDDObjectKind kind = object->getDefinitionKind();
        // Kind and cast must both agree. A variable or array whose cast fails falls through to the
        // later branches; since it is not a record, only the post-read pass traces it.
        if ((kind == ddoKVariableDef || kind == ddoKArrayDef) && object->CastToObjectVariable()) {
            result = RunListOf(pass, access, *object->CastToObjectVariable());
        } else if (CDDRecord* record = kind == ddoKRecordDef ? object->CastToRecord() : nullptr) {
            // A record without a member list runs nothing for that item.
            CDDMemberList* members = record->getMembers();
            for (std::int32_t m = 0; members && m < members->getCount() && !aborted(); ++m) {
                CDDMember& member = *members->getItem(m);
                // A member without its variable runs the actions of the
                // variable as the store holds it.
                std::unique_ptr<CDDVariable> fetched;
                CDDVariable* variable = member.getVariable();
                if (!variable && member.getDefinition()) {
                    // The fetched variable is owned here and freed at the end of this member's
                    // iteration, after its actions have run.
                    fetched = m_model.GetVariable(access, *member.getDefinition());
                    variable = fetched.get();
                }
                if (variable)
                    result = RunListOf(pass, access, *variable);
            }
        } else if (pass.tracesUnsupported) {
            trace.Out("Not supported communication object", *object);
        }
    }
    trace.Out("result", result);
    trace.Exit(1);
    return result;
}

i_enumDDBuiltinResponses CMethodExecution::ExecutePrePostEdits(i_enumDDAccessType access,
                                                               const CDDDefinitionList* actions, CDDObject* object)
{
    m_model.RequireInitialized("ExecutePrePostEdits");
    CModelTrace trace(m_model, "ExecutePrePostEdits");
    trace.In("Access", access);
    if (actions)
        trace.In("Actions", *actions);
    if (object)
        trace.In("Variable", *object);

    // Unlike ExecuteMethod, this passes the requested access on and runs no core calculation;
    // without a device calculation no action runs at all.
    IKVXAttributeCalculation* device = m_model.getDeviceCalculation();
    if (actions) {
        for (auto definition = actions->getcBegin(); definition != actions->getcEnd(); ++definition) {
            const std::unique_ptr<CDDMethod> method = m_model.GetMethod(access, *definition);
            // An invalid method is skipped and the rest of the list still runs.
            if (method->getValidity() && device)
                device->ExecuteMethod(access, method.get(), object, false);
        }
    }
    // Always success, so the caller cannot tell from the result whether any action ran or what it
    // answered.
    trace.Out("BI_SUCCESS", i_BI_SUCCESS);
    trace.Exit(1);
    return i_BI_SUCCESS;
}
