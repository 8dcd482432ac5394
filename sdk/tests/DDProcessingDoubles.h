/*
 * CDDProcessingContext hands out one CEditDisplayModel and two CBatchStatus objects chosen by
 * access mode, so a test reaches the model through the context and reads its `calls`.
 * StartEditDisplay builds a new CScriptedEditDisplay on each call it accepts. It fills the
 * display's CScriptedEditItems list with one CScriptedEditDisplayItem per entry of `itemIds`, and
 * each item wraps a definition made from that ID. The three per-object calls share Answer, so
 * `answer` and `hresult` govern them alike. StartEditDisplay and ExitEditDisplay return S_OK
 * whatever `hresult` holds.
 */
#pragma once
// The description processing's neighbours as doubles: a context whose
// stores know definitions by ID (below 100, ObserverContextDoubles.h) and
// whose processing model starts edit displays and records its calls
// ("StartEditDisplay(access, id)", "EnterEditDisplayObject(access,
// index)", "ExecuteEditDisplayObject(access, index)",
// "ExitEditDisplayObject(access, index)", "ExitEditDisplay(access, id,
// keep)"), each answering `answer` with the HRESULT `hresult`. A started
// edit display's edit items are the definitions of `itemIds`, in order.
#include "sdk/tests/ObserverContextDoubles.h"
#include "sdk/tests/ScriptedList.h"

#include <functional>
#include <vector>

namespace sdktest {

class CScriptedEditDisplayItem final
    : public plat::CDispatchObject<CScriptedEditDisplayItem, plat::CPlainRefCount,
                                   dtm::CInterfaceShell<ICDDEditDisplayItem>> {
public:
    // The definition is made once from the ID, so every get_Definition of this item hands out the
    // same definition object.
    explicit CScriptedEditDisplayItem(LONG id) : m_definition(MakeDefinition(id)) {}

    static const plat::CDispatchTable& DispatchTable()
    {
        return joinery::DispatchTableOf<CScriptedEditDisplayItem, ICDDEditDisplayItem>();
    }

    HRESULT get_Definition(ICDDDefinition** result) override { return m_definition.CopyTo(result); }
    // An item never has an object: the out value is null and the call still succeeds.
    HRESULT get_Object(ICDDObject** result) override
    {
        *result = nullptr;
        return S_OK;
    }

private:
    plat::CComPtr<CCountedDefinition> m_definition;
};

using CScriptedEditItems = CScriptedList<ICDDEditDisplayItemList, ICDDEditDisplayItem, CScriptedEditDisplayItem>;

class CScriptedEditDisplay final
    : public plat::CDispatchObject<CScriptedEditDisplay, plat::CPlainRefCount, dtm::CInterfaceShell<ICDDEditDisplay>> {
public:
    static const plat::CDispatchTable& DispatchTable()
    {
        return joinery::DispatchTableOf<CScriptedEditDisplay, ICDDEditDisplay>();
    }

    // The display already is an ICDDEditDisplay, so the cast hands out itself with one added
    // reference for the caller.
    HRESULT get_CastToEditDisplay(ICDDEditDisplay** result) override
    {
        AddRef();
        *result = this;
        return S_OK;
    }
    HRESULT get_EditItems(ICDDEditDisplayItemList** result) override { return items.CopyTo(result); }

    // Created empty along with the display; StartEditDisplay appends the items directly to its
    // `items` vector.
    plat::CComPtr<CScriptedEditItems> items = plat::CreateComObject<CScriptedEditItems>();
};

class CEditDisplayModel final
    : public plat::CDispatchObject<CEditDisplayModel, plat::CPlainRefCount, dtm::CInterfaceShell<IDDProcessingModel>> {
public:
    static const plat::CDispatchTable& DispatchTable()
    {
        return joinery::DispatchTableOf<CEditDisplayModel, IDDProcessingModel>();
    }

    // The out value is nulled first and the call is recorded either way, so a refusal (`answer`
    // false) shows as a null display with S_OK, not as a failing HRESULT. With the default
    // `itemIds` {21, 22}, the display's edit items are definition 21 at index 0 and definition 22
    // at index 1.
    HRESULT StartEditDisplay(i_enumDDAccessType access, ICDDDefinition* definition, ICDDEditDisplay** result) override
    {
        *result = nullptr;
        Record("StartEditDisplay", access, IdOf(definition));
        if (!answer)
            return S_OK;
        plat::CComPtr<CScriptedEditDisplay> display = plat::CreateComObject<CScriptedEditDisplay>();
        for (const LONG id : itemIds)
            display->items->items.push_back(plat::CreateComObject<CScriptedEditDisplayItem>(id));
        *result = display.Detach();
        return S_OK;
    }
    // The display argument is ignored; only the access type and the index are recorded.
    HRESULT EnterEditDisplayObject(i_enumDDAccessType access, ICDDEditDisplay*, LONG index,
                                   VARIANT_BOOL* result) override
    {
        return Answer("EnterEditDisplayObject", access, index, result);
    }
    HRESULT ExecuteEditDisplayObject(i_enumDDAccessType access, ICDDEditDisplay*, ICDDObject*, LONG index,
                                     VARIANT_BOOL* result) override
    {
        return Answer("ExecuteEditDisplayObject", access, index, result);
    }
    HRESULT ExitEditDisplayObject(i_enumDDAccessType access, ICDDEditDisplay*, LONG index,
                                  VARIANT_BOOL* result) override
    {
        return Answer("ExitEditDisplayObject", access, index, result);
    }
    // Unlike the object calls, this one writes `answer` to the out value but returns S_OK even
    // when `hresult` holds a failure.
    HRESULT ExitEditDisplay(i_enumDDAccessType access, ICDDDefinition* definition, VARIANT_BOOL keepChanges,
                            VARIANT_BOOL* result) override
    {
        calls.Record("ExitEditDisplay", {std::to_string(access), std::to_string(IdOf(definition)),
                                         keepChanges ? "keep" : "drop"});
        *result = answer ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }

    CCallRecorder calls;
    // False makes StartEditDisplay hand out no display and makes the other calls answer
    // VARIANT_FALSE.
    bool answer = true;
    // Returned only by the Enter, Execute and Exit object calls.
    HRESULT hresult = S_OK;
    // The order matters: an item's index in a started display is its position here.
    std::vector<LONG> itemIds{21, 22};

private:
    // -1 stands for a null definition; the HRESULT of get_ID is not checked.
    static LONG IdOf(ICDDDefinition* definition)
    {
        LONG id = -1;
        if (definition)
            definition->get_ID(&id);
        return id;
    }
    void Record(std::string name, i_enumDDAccessType access, LONG number)
    {
        calls.Record(std::move(name), {std::to_string(access), std::to_string(number)});
    }
    // The out flag is written even when `hresult` is a failure, so the HRESULT has to be judged
    // before the flag.
    HRESULT Answer(std::string name, i_enumDDAccessType access, LONG index, VARIANT_BOOL* result)
    {
        Record(std::move(name), access, index);
        *result = answer ? VARIANT_TRUE : VARIANT_FALSE;
        return hresult;
    }
};

class CDDProcessingContext final
    : public plat::CDispatchObject<CDDProcessingContext, plat::CPlainRefCount, dtm::CInterfaceShell<IDDContext>> {
public:
    static const plat::CDispatchTable& DispatchTable()
    {
        return joinery::DispatchTableOf<CDDProcessingContext, IDDContext>();
    }

    HRESULT get_ProcessingModel(IDDProcessingModel** result) override { return model.CopyTo(result); }
    // Any mode other than i_ddmaTOnline gets the offline status object.
    HRESULT get_Status(i_enumDDAccessType mode, IDDStatus** result) override
    {
        return (mode == i_ddmaTOnline ? online : offline).CopyTo(result);
    }

    plat::CComPtr<CEditDisplayModel> model = plat::CreateComObject<CEditDisplayModel>();
    plat::CComPtr<CBatchStatus> online = plat::CreateComObject<CBatchStatus>();
    plat::CComPtr<CBatchStatus> offline = plat::CreateComObject<CBatchStatus>();
};

} // namespace sdktest
