#pragma once
// ComInformation: IDDInformation, what the loaded device library says about
// itself and its device, read from the library context's device information
// on every call (E_FAIL while no device library is loaded). The last two
// members come in the interface's order, which swaps the device
// information's: CompilationTime answers its last getter.
//
// Text results replace the string that the result slot holds, which is
// released, except StandardMenuEntry and StandardAttributeName: they store
// the new string over it and answer E_FAIL for a null slot.
#include "core/com/ContextServiceObject.h"

class ILibraryContext;

class ComInformation final : public CContextServiceObject<ComInformation, IDDInformation> {
public:
    // Out of line, so that the module lock counted is always the core's.
    ComInformation();
    ~ComInformation() override;

    // Binds once; E_FAIL for a second binding or a null library context.
    HRESULT Bind(ILibraryContext* core, IDDContext* context);

    HRESULT get_EDDType(i_enumBusType* result) override;
    HRESULT get_ManufacturerID(LONG* result) override;
    HRESULT get_ManufacturerIconID(LONG* result) override;
    HRESULT get_ManufacturerLogoID(LONG* result) override;
    HRESULT get_ManufacturerName(BSTR* result) override;
    HRESULT get_DeviceID(LONG* result) override;
    HRESULT get_DeviceIconID(LONG* result) override;
    HRESULT get_DeviceIconImage(LONG* result) override;
    HRESULT get_DeviceName(BSTR* result) override;
    HRESULT get_DeviceDescription(BSTR* result) override;
    HRESULT get_DeviceVersion(LONG* result) override;
    HRESULT get_ExternalHelpFile(BSTR* result) override;
    HRESULT get_StandardMenuEntry(i_enumStandardMenu menuId, BSTR* result) override;
    HRESULT get_AdditionalMenuEntryList(BSTR* result) override;
    HRESULT get_AdditionalMenuEntry(BSTR name, BSTR* result) override;
    HRESULT get_StandardAttributeName(i_enumStandardAttributeName nameId, BSTR* result) override;
    HRESULT get_DataPath(BSTR* result) override;
    HRESULT get_ServerName(BSTR* result) override;
    HRESULT get_CompilerVersion(BSTR* result) override;
    HRESULT get_ProductVersion(BSTR* result) override;
    HRESULT get_DDLVersion(BSTR* result) override;
    HRESULT get_CompilationTime(BSTR* result) override;
    HRESULT get_TechnicalDescription(BSTR* result) override;

private:
    // Throws when no device library is loaded.
    IDeviceInformation& Information() const;
    template <typename T, typename Read>
    HRESULT AnswerNumber(T* result, Read&& read) const;
    // Releases the string the slot held.
    template <typename Read>
    HRESULT AnswerText(BSTR* result, Read&& read) const;
    // Stores over the slot without releasing it.
    template <typename Read>
    HRESULT AnswerTextOver(BSTR* result, Read&& read) const;

    ILibraryContext* m_core = nullptr;
};
