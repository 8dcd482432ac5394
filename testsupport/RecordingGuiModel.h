#pragma once
// CRecordingGuiModel: the table GUI model that also records every call in
// a CCallRecorder, named after the operation ("GetItemTexts") with its
// inputs as UTF-8 texts, numbers in decimal; the answers come from the
// tables as CTableGuiModel gives them.
#include "platform/outside/guimodel/TableGuiModel.h"
#include "testsupport/CallRecorder.h"

class CRecordingGuiModel final : public guimodel::CTableGuiModel {
public:
    CCallRecorder& Recorder() { return m_recorder; }
    const CCallRecorder& Recorder() const { return m_recorder; }

    static const char* OperationName(guimodel::EGuiModelOperation operation);

protected:
    void Called(guimodel::EGuiModelOperation operation, const std::vector<std::u16string>& inputs) override;

private:
    CCallRecorder m_recorder;
};
