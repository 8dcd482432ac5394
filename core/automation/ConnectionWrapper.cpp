// CConnectionWrapper: ICDDConnection over a connection and its application
// instances.
#include "core/automation/ObjectMembers.h"

namespace {

// Adds only the application instances to the inherited object members; equality compares the
// connections by value, not by wrapper.
class CConnectionWrapper final : public CObjectMembers<CConnectionWrapper, ICDDConnection> {
public:
    explicit CConnectionWrapper(CDDConnection* connection) : CObjectMembers(connection) {}

    HRESULT CompareToCDDConnection(ICDDConnection* other, VARIANT_BOOL* result) override
    {
        return dtm::CompareWrapped(other, result, [&](const CDDConnection& theirs) { return *Wrapped() == theirs; });
    }

    // The instances come back as an argument list, and its elements are wrapped with this
    // wrapper's binding whether they are reached through Item or through enumeration.
    HRESULT get_AppInstances(ICDDArgumentList** result) override
    {
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getAppInstances(); });
    }
};

} // namespace

ICDDConnection* WrapCDDConnection(CDDConnection* object, const SWrapBinding& binding)
{
    return MakeWrapper<CConnectionWrapper>(object, binding);
}
