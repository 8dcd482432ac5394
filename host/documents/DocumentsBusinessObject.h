#pragma once
// IDocumentsBusinessObject: what the document classes of the host ask of the
// DTM business object that owns them. The business object implements it and
// forwards its FDT document entry points (IDtmParameter, IDtmInformation, …)
// to the document classes, handing itself over as this face. The document
// classes never own it.
#include "core/com/ContextInterfaces.h"
#include "core/processing/CoreEnumerations.h"
#include "platform/com/ComPtr.h"
#include "platform/fdt/FdtContainer.h"

#include <cstdint>
#include <string>
#include <string_view>

class IDocumentsBusinessObject {
public:
    // The device instance's core context, wired on first use. Raises
    // EHostError 0x80045002 when the context cannot be made.
    virtual plat::CComPtr<IDDContext> GetContext() = 0;
    // The device information of the instance's core context, creating the
    // context on first use.
    virtual plat::CComPtr<IDDInformation> CreateContext() = 0;

    virtual i_enumFDTDTMState GetFdtDtmState() = 0;
    // The offline "__KVX__STORAGESTATE": 0 transient, 1 persistent.
    virtual std::int32_t GetStorageState() = 0;
    // The offline "__KVX__DATASETSTATE": 0 default, 1 valid modified, 2
    // invalid modified, 3 all data loaded.
    virtual std::int32_t GetDataSetState() = 0;
    // The function id of the modal function whose panel is open; 0 for none.
    virtual std::int32_t GetActiveModalFunctionId() = 0;
    // "__KVX__DTMOnlineState" in that access mode (0 no connection … 100
    // connected); failures reach the caller.
    virtual std::int32_t GetDtmOnlineState(i_enumDDAccessType accessMode) = 0;
    // True for an FDT user level of observer (or none given yet).
    virtual bool IsObserverUser() = 0;

    // The frame's data-set lock, shared by panels, online actions and
    // applied parameter documents: False while the frame holds the data set
    // locked for another user or refuses the lock.
    virtual bool TakeDataSetLock() = 0;
    virtual bool ReleaseDataSetLock() = 0;

    // The bus-master configuration part of the offline data set as
    // hexadecimal text, two upper-case digits per byte.
    virtual std::u16string ComposeBusMasterConfigurationPart() = 0;
    // Writes the fields of a checked part into the offline data set.
    virtual void AnalyzeBusMasterConfigurationPart(std::u16string_view part) = 0;

    // The DTM's system tag, as the frame named it.
    virtual std::u16string SystemTag() = 0;
    // The frame's container (which may also offer IDtmEvents); null before
    // the frame handed over its environment.
    virtual plat::CComPtr<IFdtContainer> ParentContainer() = 0;

protected:
    ~IDocumentsBusinessObject() = default;
};
