/*
 * Each call first records its name and arguments, then takes its answer from the script through
 * small helpers for numbers, flags and text, each given the fallback to use when nothing is
 * scripted. Context access goes through ContextOrRaise, which raises the host's
 * communication-failed error when no context was set.
 */
#include "testsupport/RecordingBusinessObject.h"

#include "host/documents/FramoraError.h"
#include "platform/base/CodePage.h"

std::int32_t CRecordingBusinessObject::Number(const char* name, std::int32_t fallback)
{
    Record(name, {});
    return NextInt(name, fallback);
}

bool CRecordingBusinessObject::Flag(const char* name, bool fallback)
{
    Record(name, {});
    return NextBool(name, fallback);
}

std::u16string CRecordingBusinessObject::Text(const char* name)
{
    Record(name, {});
    // The script holds single-byte text, which is converted from code page 1252 to UTF-16 here;
    // for example, a scripted byte 0xE9 becomes U+00E9.
    return plat::Cp1252ToUtf16(NextText(name, std::string()));
}

plat::CComPtr<IDDContext> CRecordingBusinessObject::ContextOrRaise()
{
    // m_context stays null until SetContext is called. Raising here makes GetContext and
    // CreateContext fail the same way, and keeps CreateContext from calling through a null
    // pointer.
    if (!m_context)
        FramoraError_RaiseError(kFramoraCommunicationFailed, u"No context");
    return m_context;
}

plat::CComPtr<IDDContext> CRecordingBusinessObject::GetContext()
{
    Record("GetContext", {});
    return ContextOrRaise();
}

plat::CComPtr<IDDInformation> CRecordingBusinessObject::CreateContext()
{
    Record("CreateContext", {});
    plat::CComPtr<IDDInformation> information;
    // A failed HRESULT from get_Information becomes the same communication-failed error with its
    // own message, so callers see one error kind for both missing pieces.
    if (FAILED(ContextOrRaise()->get_Information(information.Out())))
        FramoraError_RaiseError(kFramoraCommunicationFailed, u"No device information");
    return information;
}

i_enumFDTDTMState CRecordingBusinessObject::GetFdtDtmState()
{
    // The scripted int is cast back to the enum as it stands; i_enFDTConfigured is the answer only
    // when nothing is scripted.
    return static_cast<i_enumFDTDTMState>(Number("GetFdtDtmState", i_enFDTConfigured));
}

std::int32_t CRecordingBusinessObject::GetStorageState()
{
    return Number("GetStorageState", 0);
}

std::int32_t CRecordingBusinessObject::GetDataSetState()
{
    return Number("GetDataSetState", 0);
}

std::int32_t CRecordingBusinessObject::GetActiveModalFunctionId()
{
    return Number("GetActiveModalFunctionId", 0);
}

std::int32_t CRecordingBusinessObject::GetDtmOnlineState(i_enumDDAccessType accessMode)
{
    // Records the access mode as its one argument, then reads the answer with NextInt directly,
    // because Number would record the call a second time with no arguments.
    Record("GetDtmOnlineState", {NumberArg(accessMode)});
    return NextInt("GetDtmOnlineState", 0);
}

bool CRecordingBusinessObject::IsObserverUser()
{
    return Flag("IsObserverUser", false);
}

bool CRecordingBusinessObject::TakeDataSetLock()
{
    return Flag("TakeDataSetLock", true);
}

bool CRecordingBusinessObject::ReleaseDataSetLock()
{
    return Flag("ReleaseDataSetLock", true);
}

std::u16string CRecordingBusinessObject::ComposeBusMasterConfigurationPart()
{
    return Text("ComposeBusMasterConfigurationPart");
}

void CRecordingBusinessObject::AnalyzeBusMasterConfigurationPart(std::u16string_view part)
{
    // Records the part converted back to code page 1252 and returns nothing, so a test can check
    // it only through the record.
    Record("AnalyzeBusMasterConfigurationPart", {plat::Utf16ToCp1252(part)});
}

std::u16string CRecordingBusinessObject::SystemTag()
{
    return Text("SystemTag");
}

plat::CComPtr<IFdtContainer> CRecordingBusinessObject::ParentContainer()
{
    Record("ParentContainer", {});
    // Answers m_container as it was set, or null if SetParentContainer was never called; unlike
    // GetContext, no error is raised.
    return m_container;
}
