#pragma once
// CRecordingModelProvider: the DTM business object's read-only face for its
// companions (IFdtModelProvider), a test double. Each property answers the
// value a test set (system tag and schema path empty, no container, no
// parent channel, private dialogs enabled at first); every read is recorded
// in order on a CCallRecorder ("systemTag()"). A property set to fail
// records its read and answers E_FAIL.
#include "hostkit/HostkitLib.h"
#include "testsupport/CallRecorder.h"

#include <set>
#include <string>

class CRecordingModelProvider final
    : public plat::CDispatchObject<CRecordingModelProvider, plat::CPlainRefCount, IFdtModelProvider> {
public:
    static const plat::CDispatchTable& DispatchTable();

    CCallRecorder& Recorder() { return m_recorder; }
    void SetSystemTag(std::u16string tag) { m_systemTag = std::move(tag); }
    void SetParentContainer(IFdtContainer* container) { m_container = container; }
    void SetParentComm(IFdtCommunication* communication) { m_communication = communication; }
    void SetSchemaPath(std::u16string folder) { m_schemaPath = std::move(folder); }
    void SetPrivateDialogsEnabled(bool enabled) { m_privateDialogs = enabled; }
    // Reads of that property ("systemTag", "ParentContainer", …) answer E_FAIL.
    void Fail(std::string property) { m_failing.insert(std::move(property)); }

    HRESULT get_systemTag(BSTR* result) override;
    HRESULT get_ParentContainer(IFdtContainer** result) override;
    HRESULT get_ParentComm(IFdtCommunication** result) override;
    HRESULT get_SchemaPath(BSTR* result) override;
    HRESULT get_PrivateDialogsEnabled(VARIANT_BOOL* result) override;

private:
    // Records the read; false when it is to fail.
    bool Read(const char* property);

    CCallRecorder m_recorder;
    std::u16string m_systemTag;
    plat::CComPtr<IFdtContainer> m_container;
    plat::CComPtr<IFdtCommunication> m_communication;
    std::u16string m_schemaPath;
    bool m_privateDialogs = true;
    std::set<std::string> m_failing;
};
