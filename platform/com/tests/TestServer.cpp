// A server module with one dual class, for the creation and unload tests.
#include "platform/com/ServerModule.h"
#include "platform/com/tests/TestInterfaces.h"

namespace {

// A counter reached both through ICounter's vtable and through IDispatch, with names and dispids
// taken from DispatchTable.
class CCounter final : public plat::CDispatchObject<CCounter, plat::CPlainRefCount, ICounter> {
public:
    static const plat::CDispatchTable& DispatchTable()
    {
        // The function-local static builds the table once, on first call, and every CCounter
        // shares it.
        static const plat::CDispatchTable table(ICounter::kIid, u"ICounter",
            {{.name = u"Value", .dispid = DISPID_VALUE, .kind = plat::EDispKind::PropertyGet, .resultType = VT_I4,
              .invoke = plat::Thunk<CCounter>([](CCounter& self, plat::CDispArgs&, VARIANT* result) {
                  // DISPID_VALUE makes Value the default property; the thunk sets vt before
                  // get_Value writes lVal.
                  result->vt = VT_I4;
                  return self.get_Value(&result->lVal);
              })},
             {.name = u"Increment", .dispid = 1, .kind = plat::EDispKind::Method,
              .invoke = plat::Thunk<CCounter>([](CCounter& self, plat::CDispArgs&, VARIANT*) { return self.Increment(); })}});
        return table;
    }

    HRESULT get_Value(LONG* value) override
    {
        if (!value)
            return E_POINTER;
        *value = m_value;
        return S_OK;
    }
    HRESULT Increment() override
    {
        ++m_value;
        return S_OK;
    }

private:
    // Each counter starts at zero and counts only its own increments.
    LONG m_value = 0;
};

// Registers a single class, naming it by CLSID and two ProgIDs and creating instances through
// CreateInstanceOf<CCounter>.
plat::CServerModule g_module({{.clsid = CLSID_TestCounter,
                               .progId = u"ComTest.Counter",
                               .versionedProgId = u"ComTest.Counter.1",
                               .description = u"Counter Class",
                               .create = &plat::CreateInstanceOf<CCounter>}});

} // namespace

DTM_DEFINE_SERVER_EXPORTS(g_module)

// The server's own count of live objects, for the tests.
DTM_SERVER_EXPORT LONG TestServerLockCount()
{
    return plat::ThisModuleLock().Count();
}
