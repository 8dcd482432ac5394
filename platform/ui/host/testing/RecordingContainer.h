#pragma once
// A container for tests of hosted controls: it serves ambient properties
// a test can change, holds a property bag, and keeps in one journal, in
// order, the entries the control writes to the bag, its PropertyChanged
// notices and its events ("write Caption", "notice 2", "event Changed").
// Event handlers may change the events' by-reference parameters.
#include "platform/com/ComPtr.h"
#include "platform/com/PropertyBag.h"
#include "platform/ui/host/AmbientProperties.h"
#include "platform/ui/host/ControlInterfaces.h"

#include <functional>
#include <string>
#include <vector>

namespace plat::testing {

class CRecordingContainer final : public IControlSite {
public:
    using EventHandler = std::function<void(CEventInfo& event)>;

    CRecordingContainer();

    SAmbientProperties& Ambient() { return m_ambient; }
    // Writes and reads go to the stored entries; writes are journaled.
    IPropertyBag* Bag() { return m_recordingBag.Get(); }
    const std::vector<std::pair<std::u16string, CVariant>>& Entries() const { return m_entries->Entries(); }
    // Forgets the entries (not the journal).
    void ClearBag();

    const std::vector<std::u16string>& Journal() const { return m_journal; }
    void ClearJournal() { m_journal.clear(); }
    const std::vector<DISPID>& Notices() const { return m_notices; }
    void OnAnyEvent(EventHandler handler) { m_handlers.push_back(std::move(handler)); }

    HRESULT GetAmbient(DISPID id, VARIANT* value) override { return m_ambient.Answer(id, value); }
    void OnPropertyChanged(DISPID id) override;
    void OnEvent(CEventInfo& event) override;
    IDispatch* Extender() override { return nullptr; }
    IDispatch* ContainerObject() override { return nullptr; }

private:
    void Note(std::u16string entry) { m_journal.push_back(std::move(entry)); }

    SAmbientProperties m_ambient;
    CComPtr<CPropertyBag> m_entries;
    CComPtr<IPropertyBag> m_recordingBag;
    std::vector<std::u16string> m_journal;
    std::vector<DISPID> m_notices;
    std::vector<EventHandler> m_handlers;
};

} // namespace plat::testing
