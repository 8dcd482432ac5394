/*
 * Binds a panel to its DTM's context. GetContext gets the context through the DTM's
 * IContextProvider and asks it for a context the current event loop's thread can call. When the
 * context offers none, GetContext creates a marshaler and binds that instead. Register then
 * advises the GUI through the marshaler or directly through the context's dispatcher, writing the
 * id to m_lAdviseId. Disconnect picks the same path by whether m_oMarshaler is set. Check turns
 * failing HRESULTs into raised errors.
 */
#include "panels/host/POConnect.h"

#include "core/com/HostInterfaces.h"
#include "host/documents/WrapperRead.h"
#include "platform/com/ClassTable.h"
#include "platform/loop/EventLoop.h"

namespace {

void Check(HRESULT result)
{
    wrapper_read::Check(result);
}

plat::CComPtr<IDDGUIManage> DispatcherOf(IDDContext* context)
{
    const plat::CComPtr<IDDGUI> dispatcher = WrapperRead(context, &IDDContext::get_DDDTMGUI);
    plat::CComPtr<IDDGUIManage> manage;
    // A missing dispatcher becomes E_POINTER, so callers get a raised error rather than a null
    // IDDGUIManage.
    Check(dispatcher ? dispatcher->QueryInterface(IDDGUIManage::kIid, manage.OutVoid()) : E_POINTER);
    return manage;
}

} // namespace

plat::CComPtr<IDDContext> clsPOConnect::GetContext(IUnknown* dtm, IDDGUI* gui)
{
    plat::CComPtr<IContextProvider> provider;
    // A null DTM, or one without IContextProvider, skips binding. The GUI is still initialised
    // below with whatever context is already bound, which is empty on a first call.
    if (dtm && SUCCEEDED(dtm->QueryInterface(IContextProvider::kIid, provider.OutVoid())) && provider) {
        const plat::CComPtr<IDDContext> device = WrapperRead(provider.Get(), &IContextProvider::get_ContextObject);
        // Bound before the marshal request, so if a later step raises, the device context stays
        // bound until Disconnect.
        m_oBoundContext = device;
        plat::CComPtr<IDDContextMarshal> marshal;
        Check(device ? device->QueryInterface(IDDContextMarshal::kIid, marshal.OutVoid()) : E_POINTER);
        const auto threadId = static_cast<LONG>(plat::CEventLoop::Current().ThreadId());
        plat::CComPtr<IDDContext> answer;
        // The context answers with a context for that thread. A null answer means it offers none,
        // and the branch below creates a marshaler.
        Check(marshal->Request(threadId, answer.Out()));
        m_oBoundContext = answer;
        if (!m_oBoundContext) {
            Check(plat::CreateInstanceByName(kMarshalerProgId, IDDGUIMarshalManage::kIid, m_oMarshaler.OutVoid()));
            Check(m_oMarshaler->QueryInterface(IDDContext::kIid, m_oBoundContext.OutVoid()));
            Check(m_oMarshaler->Init(device.Get(), threadId));
        } else if (FAILED(m_oBoundContext->QueryInterface(IDDGUIMarshalManage::kIid, m_oMarshaler.OutVoid()))) {
            // An answer that is not a marshaler is called directly. Clearing m_oMarshaler makes
            // Register and Disconnect take the dispatcher path.
            m_oMarshaler = nullptr;
        }
        Register(gui);
    }
    Check(gui ? gui->Initialize(m_oBoundContext.Get()) : E_POINTER);
    return m_oBoundContext;
}

void clsPOConnect::Register(IDDGUI* gui)
{
    // Whichever object takes the advise decides how Disconnect unadvises. Both write the id to
    // m_lAdviseId.
    if (m_oMarshaler)
        Check(m_oMarshaler->Advise(gui, &m_lAdviseId));
    else
        Check(DispatcherOf(m_oBoundContext.Get())->AdviseDirect(gui, &m_lAdviseId));
}

void clsPOConnect::Disconnect()
{
    if (m_oMarshaler) {
        m_oMarshaler->Unadvise(m_lAdviseId);
        m_oMarshaler = nullptr;
    } else if (m_oBoundContext) {
        try {
            // The dispatcher lookup can raise. An EHostError is swallowed so teardown, which the
            // destructor also runs, still clears the bound context.
            DispatcherOf(m_oBoundContext.Get())->UnAdviseDirect(m_lAdviseId);
        } catch (const EHostError&) {
        }
    }
    m_oBoundContext = nullptr;
}
