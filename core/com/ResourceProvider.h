#pragma once
// ResourceProvider ("Devlore.ResourceProvider"): the core's message texts
// for the host and the panel deliverables, through the same text functions
// the core uses (MessageText.h, PrintF.h). It holds no state, so any thread
// may use it. Every member answers E_POINTER for a null result slot; texts
// cross through the ANSI code page.
#include "core/com/ResourceProviderInterface.h"
#include "platform/com/ClassEntry.h"
#include "platform/com/DispatchTable.h"
#include "platform/com/ErrorInfo.h"
#include "platform/com/RefCount.h"

class ResourceProvider final
    : public plat::CDispatchObject<ResourceProvider, plat::CAtomicRefCount, IResourceProvider, ISupportErrorInfo> {
public:
    static const plat::CDispatchTable& DispatchTable();

    // Out of line, so that the module lock counted is always the core's.
    ResourceProvider();
    ~ResourceProvider() override;

    // The entry with all its language segments; an id without an entry
    // gives the empty text.
    HRESULT LoadStdString(enumStringConstants id, BSTR* result) override;
    HRESULT LoadObjectErrorCode(LONG id, BSTR* result) override;
    // An empty or null language counts as "en", a null source as empty.
    HRESULT FilterLanguageText(BSTR source, BSTR languageId, BSTR* result) override;
    // E_FAIL for an empty format, a conversion it does not know or an empty
    // output.
    HRESULT PrintF(BSTR format, VARIANT value, BSTR* result) override;

    // S_OK for IResourceProvider only.
    HRESULT InterfaceSupportsErrorInfo(REFIID iid) override;
};

// The class-table entry of "Devlore.ResourceProvider": no CurVer and no
// Programmable key.
const plat::SClassEntry& ResourceProviderClassEntry();
