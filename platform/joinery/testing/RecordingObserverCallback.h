#pragma once
// An observer sink that records every Update (callback id and a copy of the
// value) in order and answers a scripted result. A hook runs inside each
// Update, so that a test can detach, enable or disable from there.
#include "platform/joinery/SDKObserverCallback.h"

#include <functional>
#include <vector>

namespace joinery {

struct SObserverUpdate {
    LONG callbackId = 0;
    plat::CVariant value;
};

class CRecordingObserverCallback final
    : public plat::CDispatchObject<CRecordingObserverCallback, plat::CPlainRefCount, ISDKObserverCallback> {
public:
    static const plat::CDispatchTable& DispatchTable()
    {
        return DispatchTableOf<CRecordingObserverCallback, ISDKObserverCallback>();
    }

    HRESULT Update(LONG callbackId, VARIANT value) override;

    const std::vector<SObserverUpdate>& Updates() const { return m_updates; }
    std::vector<LONG> CallbackIds() const;
    void ClearUpdates() { m_updates.clear(); }

    void AnswerUpdate(HRESULT result) { m_result = result; }
    void OnUpdate(std::function<void(const SObserverUpdate&)> hook) { m_onUpdate = std::move(hook); }

private:
    std::vector<SObserverUpdate> m_updates;
    std::function<void(const SObserverUpdate&)> m_onUpdate;
    HRESULT m_result = S_OK;
};

} // namespace joinery
