#pragma once
// CStaticCallback: what the four observer callback classes of Valuelens
// share. Each stands between an SDK attribute observer (it is the
// observer's ISDKObserverCallback) and the object that shows the
// attribute, which its owner names through the class's registration face
// `Registration`. Only that face reports errors (ISupportErrorInfo).
#include "display/controls/ValuelensLib.h"
#include "platform/com/ClassEntry.h"
#include "platform/com/ErrorInfo.h"
#include "platform/joinery/SDKObserverCallback.h"
#include "platform/joinery/SecondFaces.h"

namespace valuelens {

template <typename T, typename Registration>
class CStaticCallback
    : public joinery::CWithSecondFaces<
          T, plat::CDispatchObject<T, plat::CPlainRefCount, Registration, ISupportErrorInfo>, ISDKObserverCallback> {
public:
    static const plat::CDispatchTable& DispatchTable() { return joinery::DispatchTableOf<T, Registration>(); }

    HRESULT InterfaceSupportsErrorInfo(REFIID iid) override
    {
        return iid == Registration::kIid ? S_OK : S_FALSE;
    }

protected:
    // The target becomes the object's face I: empty for a null object or
    // one without it; what it held before is released either way.
    template <typename I>
    static void AssignTarget(plat::CComPtr<I>& target, IUnknown* object)
    {
        target.Reset();
        if (object)
            object->QueryInterface(I::kIid, target.OutVoid());
    }
};

// Lets a control's callback object go; registering no window first (in
// `unregister`) breaks the reference cycle the object makes with the control.
template <typename Callback, typename Unregister>
void ReleaseCallback(plat::CComPtr<Callback>& callback, Unregister unregister)
{
    if (callback)
        unregister(*callback);
    callback.Reset();
}

// The registry entry of a class of the library: ProgIDs, the description
// the registry shows and the type library.
plat::SClassEntry CallbackClassEntry(REFCLSID clsid, std::u16string_view progId, plat::CreateInstanceFn create);

} // namespace valuelens
