// CAnyObjectWrapper: ICDDObject over an object of any top class, for
// clients that hold an object whose class they do not know; its casts lead
// to the object's own interface.
#include "core/automation/ObjectMembers.h"

namespace {

class CAnyObjectWrapper final : public CObjectMembers<CAnyObjectWrapper, ICDDObject> {
public:
    explicit CAnyObjectWrapper(CDDObject* object) : CObjectMembers(object) {}
};

} // namespace

ICDDObject* WrapCDDObject(CDDObject* object, const SWrapBinding& binding)
{
    return MakeWrapper<CAnyObjectWrapper>(object, binding);
}
