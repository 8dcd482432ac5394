/*
 * Records each Notify call and each Navigate call, Navigate with its value in decimal, and answers
 * with the HRESULT scripted for that name, or S_OK when none is.
 */
#include "testsupport/RecordingNavigateCallback.h"

const plat::CDispatchTable& CRecordingNavigateCallback::DispatchTable()
{
    return joinery::DispatchTableOf<CRecordingNavigateCallback, ISTDGUIModuleNavigateCB>();
}

HRESULT CRecordingNavigateCallback::Notify()
{
    m_recorder.Record("Notify", {});
    return static_cast<HRESULT>(m_recorder.NextInt("Notify", S_OK));
}

HRESULT CRecordingNavigateCallback::Navigate(LONG value)
{
    m_recorder.Record("Navigate", {NumberArg(value)});
    return static_cast<HRESULT>(m_recorder.NextInt("Navigate", S_OK));
}
