/*
 * Implements the placeholder channel, which also answers as IFdtChannel and IHostChannel.
 * InitChannel must run first to keep the context and build the path and document from a template
 * file. The getters and SetChannelParameters act only while IsChannelStateAccepted holds for that
 * context.
 */
#include "host/dtm/DummyChannel.h"

#include "host/documents/FileUtil.h"
#include "host/documents/HostError.h"
#include "host/documents/StringUtil.h"
#include "host/dtm/ChannelVariables.h"
#include "platform/com/Bstr.h"
#include "platform/com/ClassFactory.h"

#include <optional>

plat::SClassEntry clsDummyChannel::ClassEntry()
{
    return {.clsid = kClsid,
            .progId = kProgId,
            .versionedProgId = std::u16string(kProgId) + u".1",
            .description = u"clsDummyChannel Class",
            .create = &plat::CreateInstanceOf<clsDummyChannel>};
}

const plat::CDispatchTable& clsDummyChannel::DispatchTable()
{
    return joinery::DispatchTableOf<clsDummyChannel, _clsDummyChannel>();
}

void* clsDummyChannel::FindInterface(REFIID iid)
{
    if (iid == IFdtChannel::kIid)
        return static_cast<IFdtChannel*>(this);
    if (iid == IHostChannel::kIid)
        return static_cast<IHostChannel*>(this);
    return CObject::FindInterface(iid);
}

HRESULT clsDummyChannel::GetChannelParameters(BSTR, BSTR, BSTR* result)
{
    if (!result)
        return E_POINTER;
    *result = nullptr;
    return HostEntryPoint([&] {
        *result = plat::CBstr(IsChannelStateAccepted(m_context.Get()) ? m_document : std::u16string()).Detach();
        return S_OK;
    });
}

HRESULT clsDummyChannel::GetChannelPath(BSTR* result)
{
    if (!result)
        return E_POINTER;
    *result = nullptr;
    return HostEntryPoint([&] {
        *result = plat::CBstr(IsChannelStateAccepted(m_context.Get()) ? m_path : std::u16string()).Detach();
        return S_OK;
    });
}

HRESULT clsDummyChannel::SetChannelParameters(BSTR, BSTR, BSTR xmlDocument, VARIANT_BOOL* result)
{
    if (!result)
        return E_POINTER;
    *result = VARIANT_FALSE;
    return HostEntryPoint([&] {
        if (!IsChannelStateAccepted(m_context.Get()))
            return S_OK;
        // The document is kept before its protection text is read, so it stays even if that read
        // raises.
        m_document = plat::BstrView(xmlDocument);
        // A document without an FDTChannel element leaves the protection as it was but is still
        // accepted.
        if (const std::optional<std::u16string> protection = ReadChannelProtectionText(m_document))
            SetProtected(IsProtectionSet(*protection));
        *result = VARIANT_TRUE;
        return S_OK;
    });
}

void clsDummyChannel::InitChannel(IDDContext* context, std::u16string_view folder, std::u16string_view systemTag,
                                  bool isProtected)
{
    m_context = context;
    m_template = FileUtil_ReadFileInFolder(folder, kTemplateName);
    m_path = std::u16string(systemTag) + u"/" + kChannelId;
    // Each $(PROTECTED) in the template becomes "1" or "0"; unlike SetProtected, this does not
    // write the core variable.
    m_document = STRING_UTIL_ReplaceAll(m_template, u"$(PROTECTED)", isProtected ? u"1" : u"0");
    m_protected = isProtected;
}

void clsDummyChannel::SetProtected(bool flag)
{
    m_protected = flag;
    // The outcome is not checked: a missing or non-integer variable leaves the core unchanged, and
    // only core errors raise.
    AssignInteger2DDVar(m_context.Get(), kProtectionName, flag ? 1 : 0);
}

DTM_DEFINE_DISPATCH(_clsDummyChannel, IDispatch, _clsDummyChannel_MEMBERS)
