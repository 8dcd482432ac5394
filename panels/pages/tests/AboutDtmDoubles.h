#pragma once
// Test doubles around the about page, over the sample device's real
// Context:
// - CScriptedInformation: the device information, its texts from the
//   test's SAboutFacts (changeable between fills), its numbers E_NOTIMPL;
// - CAboutContext: the sample device's Context as the page sees it, with
//   that information, the test's language, a recording GUI sink as its
//   DDDTMGUI and, when asked, the offline status answering another of the
//   description's variables for "__KVX__PatchVersion";
// - CRecordingAboutDtm: the DTM with its context, model, and callback
//   faces (each can be withheld; IDtm answers E_NOTIMPL, as the scenes'
//   CDtmStandIn), recording every callback as
//   "ActiveXControlInit(10000)", "OnActiveXControlTerminate(invoke)". It
//   answers ActiveXControlInit from its script (True by default) and
//   fails a member set to fail; its parent container is the test's frame.
#include "core/com/HostInterfaces.h"
#include "core/com/InformationInterfaces.h"
#include "core/com/ObjectShells.h"
#include "hostkit/HostkitLib.h"
#include "panels/pages/demo/DtmStandIn.h"
#include "testsupport/CallRecorder.h"
#include "testsupport/RecordingGUISink.h"

#include <set>
#include <string>
#include <vector>

struct SAboutFacts {
    std::u16string deviceName = u"PT 300";
    std::u16string deviceDescription = u"Pressure transmitter|de|Druckmessumformer";
    std::u16string manufacturerName = u"Example Instruments";
    std::u16string serverName = u"/opt/devices/pt300.so";
    std::u16string dataPath;
    std::u16string productVersion = u"2.1";
    std::u16string technicalDescription = u"V:000123;0007,01-02";
};

class CScriptedInformation final
    : public plat::CDispatchObject<CScriptedInformation, plat::CPlainRefCount, IDDInformation> {
public:
    explicit CScriptedInformation(SAboutFacts& facts) : m_facts(facts) {}
    static const plat::CDispatchTable& DispatchTable();

    HRESULT get_EDDType(i_enumBusType*) override { return E_NOTIMPL; }
    HRESULT get_ManufacturerID(LONG*) override { return E_NOTIMPL; }
    HRESULT get_ManufacturerIconID(LONG*) override { return E_NOTIMPL; }
    HRESULT get_ManufacturerLogoID(LONG*) override { return E_NOTIMPL; }
    HRESULT get_ManufacturerName(BSTR* result) override { return Answer(m_facts.manufacturerName, result); }
    HRESULT get_DeviceID(LONG*) override { return E_NOTIMPL; }
    HRESULT get_DeviceIconID(LONG*) override { return E_NOTIMPL; }
    HRESULT get_DeviceIconImage(LONG*) override { return E_NOTIMPL; }
    HRESULT get_DeviceName(BSTR* result) override { return Answer(m_facts.deviceName, result); }
    HRESULT get_DeviceDescription(BSTR* result) override { return Answer(m_facts.deviceDescription, result); }
    HRESULT get_DeviceVersion(LONG*) override { return E_NOTIMPL; }
    HRESULT get_ExternalHelpFile(BSTR*) override { return E_NOTIMPL; }
    HRESULT get_StandardMenuEntry(i_enumStandardMenu, BSTR*) override { return E_NOTIMPL; }
    HRESULT get_AdditionalMenuEntryList(BSTR*) override { return E_NOTIMPL; }
    HRESULT get_AdditionalMenuEntry(BSTR, BSTR*) override { return E_NOTIMPL; }
    HRESULT get_StandardAttributeName(i_enumStandardAttributeName, BSTR*) override { return E_NOTIMPL; }
    HRESULT get_DataPath(BSTR* result) override { return Answer(m_facts.dataPath, result); }
    HRESULT get_ServerName(BSTR* result) override { return Answer(m_facts.serverName, result); }
    HRESULT get_CompilerVersion(BSTR*) override { return E_NOTIMPL; }
    HRESULT get_ProductVersion(BSTR* result) override { return Answer(m_facts.productVersion, result); }
    HRESULT get_DDLVersion(BSTR*) override { return E_NOTIMPL; }
    HRESULT get_CompilationTime(BSTR*) override { return E_NOTIMPL; }
    HRESULT get_TechnicalDescription(BSTR* result) override { return Answer(m_facts.technicalDescription, result); }

private:
    static HRESULT Answer(const std::u16string& text, BSTR* result);

    SAboutFacts& m_facts;
};

class CAboutContext final
    : public plat::CDispatchObject<CAboutContext, plat::CPlainRefCount, dtm::CInterfaceShell<IDDContext>> {
public:
    CAboutContext(IDDContext* inner, IDDInformation* information, IDDGUI* messages)
        : m_inner(inner), m_information(information), m_messages(messages)
    {
    }
    static const plat::CDispatchTable& DispatchTable();

    void SetLanguage(std::u16string language) { m_language = std::move(language); }
    // The offline status answers `name`'s definition for the patch variable.
    void SetPatchVariable(std::u16string name) { m_patchVariable = std::move(name); }

    HRESULT get_Information(IDDInformation** result) override;
    HRESULT get_Status(i_enumDDAccessType mode, IDDStatus** result) override;
    HRESULT get_ProcessingModel(IDDProcessingModel** result) override;
    HRESULT get_DDDTMGUI(IDDGUI** result) override;
    HRESULT get_LanguageIdentifier(BSTR* result) override;

private:
    plat::CComPtr<IDDContext> m_inner;
    plat::CComPtr<IDDInformation> m_information;
    plat::CComPtr<IDDGUI> m_messages;
    std::u16string m_language = u"en";
    std::u16string m_patchVariable;
};

class CRecordingAboutDtm final
    : public plat::CDispatchObject<CRecordingAboutDtm, plat::CPlainRefCount, hostpanels::demo::CDtmStandIn,
                                   IContextProvider, IFdtModelProvider, IActiveXCallBack, IGUIContCallBack> {
public:
    static const plat::CDispatchTable& DispatchTable();

    CCallRecorder& Recorder() { return m_recorder; }
    void SetContext(IDDContext* context) { m_context = context; }
    void SetParentContainer(IFdtContainer* container) { m_container = container; }
    void Withhold(REFIID face) { m_withheld.push_back(face); }
    // Calls of that member are recorded and answer E_FAIL.
    void Fail(std::string member) { m_failing.insert(std::move(member)); }
    // The callbacks recorded, in order.
    std::vector<std::string> Calls() const { return m_recorder.CallTexts(); }

    HRESULT get_ContextObject(IDDContext** result) override;

    HRESULT get_systemTag(BSTR*) override { return E_NOTIMPL; }
    HRESULT get_ParentContainer(IFdtContainer** result) override;
    HRESULT get_ParentComm(IFdtCommunication**) override { return E_NOTIMPL; }
    HRESULT get_SchemaPath(BSTR*) override { return E_NOTIMPL; }
    HRESULT get_PrivateDialogsEnabled(VARIANT_BOOL*) override { return E_NOTIMPL; }

    HRESULT ActiveXControlInit(LONG* functionId, VARIANT_BOOL* result) override;
    HRESULT ActiveXControlRelease(LONG* functionId, VARIANT_BOOL* result) override;

    HRESULT OnActiveXControlInit(BSTR invokeId) override;
    HRESULT OnActiveXControlTerminate(BSTR invokeId) override;
    HRESULT OnActionStart(BSTR) override { return E_NOTIMPL; }
    HRESULT OnActionFinished(BSTR) override { return E_NOTIMPL; }

private:
    void* FindInterface(REFIID iid) override;
    // Records the call; E_FAIL when the member is set to fail.
    HRESULT Record(const char* member, std::string argument);

    CCallRecorder m_recorder;
    plat::CComPtr<IDDContext> m_context;
    plat::CComPtr<IFdtContainer> m_container;
    std::vector<IID> m_withheld;
    std::set<std::string> m_failing;
};
