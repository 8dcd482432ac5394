#pragma once
// The SDK manager's neighbours as it meets them, for its tests: a context
// whose information names a bus type, a device and the description facts,
// whose communication object answers IsOnline from a flag and whose two
// stores know definitions by name, and the DTM's SDK face, which answers
// the two path getters, its description and its system tag. Every other
// member answers E_NOTIMPL.
#include "platform/base/CodePage.h"
#include "platform/com/Bstr.h"
#include "platform/com/ClassTable.h"
#include "sdk/tests/SDKTestShells.h"
#include "testsupport/RecordingGUISink.h"

#include <map>
#include <string>
#include <thread>
#include <vector>

class CSDKTestInformation final
    : public plat::CDispatchObject<CSDKTestInformation, plat::CPlainRefCount, dtm::CInterfaceShell<IDDInformation>> {
public:
    static const plat::CDispatchTable& DispatchTable()
    {
        return joinery::DispatchTableOf<CSDKTestInformation, IDDInformation>();
    }

    HRESULT get_EDDType(i_enumBusType* result) override
    {
        *result = busType;
        return S_OK;
    }
    HRESULT get_DeviceName(BSTR* result) override
    {
        *result = plat::AllocBstr(deviceName);
        return S_OK;
    }
    // The description facts answer `factsAnswer`, with their values.
    HRESULT get_ManufacturerID(LONG* result) override { return Fact(result, manufacturerId); }
    HRESULT get_DeviceID(LONG* result) override { return Fact(result, deviceId); }
    HRESULT get_DeviceVersion(LONG* result) override { return Fact(result, deviceVersion); }
    HRESULT get_DDLVersion(BSTR* result) override { return Fact(result, ddlVersion); }
    HRESULT get_CompilationTime(BSTR* result) override { return Fact(result, compilationTime); }
    HRESULT get_DataPath(BSTR* result) override { return Fact(result, dataPath); }

    i_enumBusType busType = i_kvxbTPB;
    std::u16string deviceName = u"PT-Test";
    LONG manufacturerId = 26;
    LONG deviceId = 1234;
    LONG deviceVersion = 3;
    std::u16string ddlVersion = u"5.2";
    std::u16string compilationTime = u"2003-06-15 12:31";
    std::u16string dataPath = u"/devices/PT-Test";
    HRESULT factsAnswer = S_OK;
    // The threads the number facts were asked on.
    mutable std::vector<std::thread::id> askedOn;

private:
    HRESULT Fact(LONG* result, LONG value) const
    {
        askedOn.push_back(std::this_thread::get_id());
        *result = value;
        return factsAnswer;
    }
    HRESULT Fact(BSTR* result, const std::u16string& value) const
    {
        *result = plat::AllocBstr(value);
        return factsAnswer;
    }
};

class CSDKTestDefinition final
    : public plat::CDispatchObject<CSDKTestDefinition, plat::CPlainRefCount, dtm::CInterfaceShell<ICDDDefinition>> {
public:
    explicit CSDKTestDefinition(LONG id) : m_id(id) {}

    static const plat::CDispatchTable& DispatchTable()
    {
        return joinery::DispatchTableOf<CSDKTestDefinition, ICDDDefinition>();
    }

    HRESULT get_ID(LONG* result) override
    {
        *result = m_id;
        return S_OK;
    }

private:
    LONG m_id;
};

// A store that knows the definitions of `ids` by name; an unknown name
// gives null with S_OK, as the core's store does.
class CSDKTestStatus final
    : public plat::CDispatchObject<CSDKTestStatus, plat::CPlainRefCount, dtm::CInterfaceShell<IDDStatus>> {
public:
    static const plat::CDispatchTable& DispatchTable() { return joinery::DispatchTableOf<CSDKTestStatus, IDDStatus>(); }

    HRESULT get_Definition(BSTR name, ICDDDefinition** result) override
    {
        askedOn.push_back(std::this_thread::get_id());
        *result = nullptr;
        const auto found = ids.find(std::u16string(plat::BstrView(name)));
        if (found != ids.end())
            *result = plat::CreateComObject<CSDKTestDefinition>(found->second).Detach();
        return S_OK;
    }

    std::map<std::u16string, LONG> ids;
    // The threads the definitions were asked on.
    std::vector<std::thread::id> askedOn;
};

class CSDKTestCommunication final
    : public plat::CDispatchObject<CSDKTestCommunication, plat::CPlainRefCount,
                                   dtm::CInterfaceShell<IDDCommunication>> {
public:
    static const plat::CDispatchTable& DispatchTable()
    {
        return joinery::DispatchTableOf<CSDKTestCommunication, IDDCommunication>();
    }

    HRESULT IsOnline(VARIANT_BOOL* result) override
    {
        *result = online ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }

    bool online = false;
};

class CSDKTestContext final
    : public plat::CDispatchObject<CSDKTestContext, plat::CPlainRefCount, dtm::CInterfaceShell<IDDContext>> {
public:
    static const plat::CDispatchTable& DispatchTable()
    {
        return joinery::DispatchTableOf<CSDKTestContext, IDDContext>();
    }

    // Null when `information` was reset.
    HRESULT get_Information(IDDInformation** result) override { return information.CopyTo(result); }
    HRESULT get_Communication(IDDCommunication** result) override { return communication.CopyTo(result); }
    HRESULT get_Status(i_enumDDAccessType mode, IDDStatus** result) override
    {
        return (mode == i_ddmaTOnline ? onlineStore : offlineStore).CopyTo(result);
    }
    // A GUI dispatcher that records what it is told; it takes no sinks.
    HRESULT get_DDDTMGUI(IDDGUI** result) override { return gui.CopyTo(result); }
    HRESULT get_LanguageIdentifier(BSTR* result) override
    {
        *result = plat::AllocBstr(language);
        return languageAnswer;
    }

    plat::CComPtr<CSDKTestInformation> information = plat::CreateComObject<CSDKTestInformation>();
    plat::CComPtr<CSDKTestCommunication> communication = plat::CreateComObject<CSDKTestCommunication>();
    plat::CComPtr<CSDKTestStatus> onlineStore = plat::CreateComObject<CSDKTestStatus>();
    plat::CComPtr<CSDKTestStatus> offlineStore = plat::CreateComObject<CSDKTestStatus>();
    plat::CComPtr<CRecordingGUISink> gui = plat::CreateComObject<CRecordingGUISink>();
    std::u16string language = u"de";
    HRESULT languageAnswer = S_OK;
};

// GetInstanceRelatedPath answers "/projects/instance"; GetProjectRelatedPath
// fails with E_ACCESSDENIED, which the manager must pass on. DtmDescription
// and GetSystemTag answer their texts. StartFunction records the function
// id and answers `startAnswer`; the user services are recorded.
class CSDKTestDtm final
    : public plat::CDispatchObject<CSDKTestDtm, plat::CPlainRefCount, dtm::CInterfaceShell<IDtmSDK>> {
public:
    static constexpr char16_t kInstancePath[] = u"/projects/instance";

    static const plat::CDispatchTable& DispatchTable() { return joinery::DispatchTableOf<CSDKTestDtm, IDtmSDK>(); }

    HRESULT GetInstanceRelatedPath(BSTR* result) override
    {
        *result = plat::AllocBstr(kInstancePath);
        return S_OK;
    }
    HRESULT GetProjectRelatedPath(BSTR*) override { return E_ACCESSDENIED; }
    HRESULT StartFunction(LONG functionId, VARIANT_BOOL* result) override
    {
        startedFunctions.push_back(functionId);
        *result = startAnswer;
        return S_OK;
    }
    HRESULT DtmDescription(BSTR* result) override
    {
        *result = plat::AllocBstr(kDescription);
        return S_OK;
    }
    HRESULT GetSystemTag(BSTR* result) override
    {
        *result = plat::AllocBstr(kSystemTag);
        return S_OK;
    }

    HRESULT OnErrorMessage(BSTR message) override
    {
        errorMessages.emplace_back(plat::BstrView(message));
        return S_OK;
    }
    HRESULT UserDialog(BSTR document, BSTR* result) override
    {
        dialogs.emplace_back(plat::BstrView(document));
        *result = plat::AllocBstr(dialogReply);
        return S_OK;
    }
    HRESULT OnProgress(BSTR title, SHORT value, VARIANT_BOOL enabled) override
    {
        progress.push_back(plat::Utf16ToUtf8(plat::BstrView(title)) + "|" + std::to_string(value) + "|"
                           + (enabled ? "on" : "off"));
        return S_OK;
    }
    HRESULT PrivateDialogEnabled(VARIANT_BOOL* result) override
    {
        *result = privateDialogs;
        return S_OK;
    }

    static constexpr char16_t kDescription[] = u"Pressure transmitter";
    static constexpr char16_t kSystemTag[] = u"PT-101";

    VARIANT_BOOL startAnswer = VARIANT_TRUE;
    std::vector<LONG> startedFunctions;
    // The user services as the DTM received them: error texts, question
    // documents (answered with `dialogReply`) and "title|value|on" progress.
    std::vector<std::u16string> errorMessages;
    std::vector<std::u16string> dialogs;
    std::u16string dialogReply;
    std::vector<std::string> progress;
    VARIANT_BOOL privateDialogs = VARIANT_FALSE;
};

// The panel host as the manager starts extension panels in it: StartSDKUI
// records the ProgID in the journal as "Container.StartSDKUI(<ProgID>)"
// and creates the module by that ProgID, unless `answerNull` is set; its
// last release is journalled as "Container.FinalRelease".
class CSDKTestUIContainer final
    : public plat::CDispatchObject<CSDKTestUIContainer, plat::CPlainRefCount, ISDKUIContainer> {
public:
    explicit CSDKTestUIContainer(std::vector<std::string>* journal) : m_journal(journal) {}

    static const plat::CDispatchTable& DispatchTable()
    {
        return joinery::DispatchTableOf<CSDKTestUIContainer, ISDKUIContainer>();
    }

    HRESULT StartSDKUI(BSTR progId, ISDKModule** module) override
    {
        if (m_journal)
            m_journal->push_back("Container.StartSDKUI(" + plat::BstrToAnsi(progId) + ")");
        *module = nullptr;
        if (answerNull)
            return S_OK;
        plat::CreateInstanceByName(plat::BstrView(progId), ISDKModule::kIid, reinterpret_cast<void**>(module));
        return S_OK;
    }

    bool answerNull = false;

protected:
    void FinalRelease() override
    {
        if (m_journal)
            m_journal->push_back("Container.FinalRelease");
    }

private:
    std::vector<std::string>* m_journal;
};
