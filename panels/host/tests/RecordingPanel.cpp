/*
 * Implements the extension test panel. FindInterface adds ISDKModule to the control's interfaces.
 * QueryDestroyModule always agrees, QueryDisconnect gives the scripted answers in turn while
 * counting the questions, and GetPersistentData hands back an empty VARIANT.
 */
#include "panels/host/tests/RecordingPanel.h"

#include "platform/com/ClassFactory.h"

#include <algorithm>

namespace {

// Any answer other than 1, 2 or 3 agrees.
constexpr LONG kAgreed = 0;

} // namespace

const plat::CDispatchTable& CRecordingPanel::DispatchTable()
{
    return joinery::DispatchTableOf<CRecordingPanel, ISDKModule>();
}

const plat::SClassEntry& CRecordingPanel::ClassEntry()
{
    static const plat::SClassEntry entry{
        .clsid = plat::MakeGuid("A47D2E18-6C93-4B05-8F1A-29E5B70C3D64"),
        .progId = kProgId,
        .description = u"Recording extension panel",
        .create = &plat::CreateInstanceOf<CRecordingPanel>,
    };
    return entry;
}

void* CRecordingPanel::FindInterface(REFIID iid)
{
    if (iid == ISDKModule::kIid)
        return static_cast<ISDKModule*>(this);
    return CControl::FindInterface(iid);
}

HRESULT CRecordingPanel::QueryDestroyModule(BSTR, LONG* answer)
{
    *answer = kAgreed;
    return S_OK;
}

HRESULT CRecordingPanel::QueryDisconnect(LONG* answer)
{
    // The post-increment makes turn the zero-based index of this question, and the index is
    // clamped to the last answer. Example: with answers {1, 0}, the first question gets 1, and the
    // second and every later one get 0.
    const std::size_t turn = m_questions++;
    *answer = m_answers.empty() ? kAgreed : m_answers[std::min(turn, m_answers.size() - 1)];
    return S_OK;
}

HRESULT CRecordingPanel::GetPersistentData(VARIANT* data)
{
    // VariantInit leaves the out VARIANT empty; nothing is persisted.
    VariantInit(data);
    return S_OK;
}
