#pragma once
// CRecordingNavigateCallback: a GUI host's navigation callback that records
// the values Navigate is given (and how often Notify is called); its
// answers are scripted per member (S_OK unless scripted).
#include "platform/com/ComObject.h"
#include "platform/outside/lensroot/STDGUIModuleNavigateCB.h"
#include "testsupport/CallRecorder.h"

class CRecordingNavigateCallback final
    : public plat::CDispatchObject<CRecordingNavigateCallback, plat::CPlainRefCount, ISTDGUIModuleNavigateCB> {
public:
    static const plat::CDispatchTable& DispatchTable();

    CCallRecorder& Recorder() { return m_recorder; }

    HRESULT Notify() override;
    HRESULT Navigate(LONG value) override;

private:
    CCallRecorder m_recorder;
};
