/*
 * Implements the recording test container. The bag handed to controls is a wrapper that forwards
 * to a plain property bag and adds a journal line for each write. Property notices and events are
 * journaled too, and each event is passed to every registered handler.
 */
#include "platform/ui/host/testing/RecordingContainer.h"

#include "platform/com/ComObject.h"
#include "platform/ui/host/EventInfo.h"

namespace plat::testing {

namespace {

// Passes reads and writes to the container's bag and journals the writes.
class CJournaledBag final : public CComObject<CPlainRefCount, IPropertyBag> {
public:
    CJournaledBag(CComPtr<CPropertyBag> entries, std::function<void(std::u16string)> note)
        : m_entries(std::move(entries)), m_note(std::move(note))
    {
    }

    HRESULT Read(LPCOLESTR name, VARIANT* value, IErrorLog* errorLog) override
    {
        return m_entries->Read(name, value, errorLog);
    }
    HRESULT Write(LPCOLESTR name, VARIANT* value) override
    {
        // The write is journaled before it is forwarded, so it appears even if the bag rejects it.
        // A null name is recorded as "write ".
        m_note(u"write " + std::u16string(name ? name : u""));
        return m_entries->Write(name, value);
    }

private:
    CComPtr<CPropertyBag> m_entries;
    std::function<void(std::u16string)> m_note;
};

std::u16string Number(long value)
{
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

} // namespace

CRecordingContainer::CRecordingContainer()
{
    ClearBag();
}

void CRecordingContainer::ClearBag()
{
    m_entries = CreateComObject<CPropertyBag>();
    // A fresh bag and wrapper replace the old ones. The wrapper's callback captures this, so its
    // entries go into this container's journal.
    m_recordingBag =
        CreateComObject<CJournaledBag>(m_entries, [this](std::u16string entry) { Note(std::move(entry)); }).Get();
}

void CRecordingContainer::OnPropertyChanged(DISPID id)
{
    m_notices.push_back(id);
    Note(u"notice " + Number(id));
}

void CRecordingContainer::OnEvent(CEventInfo& event)
{
    Note(u"event " + event.Name());
    // The handler list is copied first, so a handler that registers another does not disturb the
    // loop; the new handler runs from the next event on.
    const auto handlers = m_handlers;
    for (const auto& handler : handlers)
        handler(event);
}

} // namespace plat::testing
