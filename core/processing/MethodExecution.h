#pragma once
// CMethodExecution: how the processing model runs the description's
// methods. A method runs while the device is connected, or when an offline
// method is asked for offline; the core's attribute calculation sees it
// first, then the device library's, whose answer counts. Action lists run
// method after method until one aborts; the transaction passes run the
// pre- and post-write and -read actions of the variables, arrays and record
// members that a transaction carries. Edit actions of items run unguarded
// through the device library's calculation.
#include "core/processing/CoreEnumerations.h"

#include <cstdint>

class CDDDataItemList;
class CDDDefinition;
class CDDDefinitionList;
class CDDObject;
class CDDObjectVariable;
class CProcessingModel;

class CMethodExecution {
public:
    explicit CMethodExecution(CProcessingModel& model) : m_model(model) {}

    // i_BI_ERROR when the method is not valid or may not run now.
    i_enumDDBuiltinResponses ExecuteMethod(i_enumDDAccessType access, const CDDDefinition& method, CDDObject* object,
                                           bool isAbort);
    // Stops after the first method that aborts; an empty list succeeds.
    i_enumDDBuiltinResponses ExecuteActions(i_enumDDAccessType access, const CDDDefinitionList& methods,
                                            CDDObject* object);
    // The pre-write pass runs every data item even after an abort; the
    // other passes stop at the first abort.
    i_enumDDBuiltinResponses ExecutePreWrites(i_enumDDAccessType access, CDDDataItemList& items);
    i_enumDDBuiltinResponses ExecutePostWrites(i_enumDDAccessType access, CDDDataItemList& items);
    i_enumDDBuiltinResponses ExecutePreReads(i_enumDDAccessType access, CDDDataItemList& items);
    i_enumDDBuiltinResponses ExecutePostReads(i_enumDDAccessType access, CDDDataItemList& items);
    // Runs each valid method of the list (none when absent) on the object,
    // whatever the connection; results are not looked at.
    i_enumDDBuiltinResponses ExecutePrePostEdits(i_enumDDAccessType access, const CDDDefinitionList* actions,
                                                 CDDObject* object);

private:
    struct SPass;

    i_enumDDBuiltinResponses RunPass(const SPass& pass, i_enumDDAccessType access, CDDDataItemList& items);
    i_enumDDBuiltinResponses RunListOf(const SPass& pass, i_enumDDAccessType access, CDDObjectVariable& object);
    bool MayRun(i_enumDDAccessType requested, i_enumDDAccessType methodAccess);

    CProcessingModel& m_model;
};
