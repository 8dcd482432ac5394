/*
 * Records each observer update with its own copy of the value, runs the test's hook on the
 * recorded entry, then answers the scripted result.
 */
#include "platform/joinery/testing/RecordingObserverCallback.h"

namespace joinery {

HRESULT CRecordingObserverCallback::Update(LONG callbackId, VARIANT value)
{
    SObserverUpdate update{.callbackId = callbackId, .value = {}};
    // A failed copy returns its error before anything is recorded or the hook runs.
    const HRESULT hr = VariantCopy(&update.value, &value);
    if (FAILED(hr))
        return hr;
    m_updates.push_back(update);
    if (m_onUpdate)
        m_onUpdate(update);
    return m_result;
}

std::vector<LONG> CRecordingObserverCallback::CallbackIds() const
{
    std::vector<LONG> ids;
    for (const SObserverUpdate& update : m_updates)
        ids.push_back(update.callbackId);
    return ids;
}

} // namespace joinery
