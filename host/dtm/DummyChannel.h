#pragma once
// clsDummyChannel ("Hostlink.clsDummyChannel"): the one placeholder channel
// of a device that has no module slots. Its channel document is
// "DummyChannel.xml" of the template folder, "$(PROTECTED)" filled from the
// protection flag, which lives in "__KVX__DUMMYCHANNEL_PROCTECTIONSLOT" of
// the offline data set. It answers the frame only while the mirrored FDT
// DTM state allows it.
#include "core/com/ContextInterfaces.h"
#include "host/dtm/HostChannel.h"
#include "platform/com/ClassEntry.h"
#include "platform/com/DispatchTable.h"
#include "platform/fdt/FdtChannel.h"
#include "platform/joinery/InterfaceDeclaration.h"
#include "platform/joinery/SecondDispatch.h"

#include <string>
#include <string_view>

#define _clsDummyChannel_MEMBERS(X)

DTM_DECLARE_INTERFACE(_clsDummyChannel, IDispatch, "34195E97-8753-41F8-8220-BF9316F6B786", _clsDummyChannel_MEMBERS)
DTM_DECLARE_DISPATCH(_clsDummyChannel, IDispatch, _clsDummyChannel_MEMBERS)

class clsDummyChannel final : public plat::CDispatchObject<clsDummyChannel, plat::CPlainRefCount, _clsDummyChannel>,
                              public joinery::CSecondDispatch<clsDummyChannel, IFdtChannel>,
                              public IHostChannel {
    using CObject = plat::CDispatchObject<clsDummyChannel, plat::CPlainRefCount, _clsDummyChannel>;

public:
    static constexpr CLSID kClsid = plat::MakeGuid("CFA18716-249A-42A0-856C-0081344FB426");
    static constexpr char16_t kProgId[] = u"Hostlink.clsDummyChannel";
    static constexpr char16_t kChannelId[] = u"DUMMY_CHANNEL_ID";
    static constexpr char16_t kTemplateName[] = u"DummyChannel.xml";
    static constexpr char16_t kProtectionName[] = u"__KVX__DUMMYCHANNEL_PROCTECTIONSLOT";

    // Its entry in the Hostlink server module.
    static plat::SClassEntry ClassEntry();
    static const plat::CDispatchTable& DispatchTable();

    HRESULT QueryInterface(REFIID iid, void** object) override { return CObject::QueryInterface(iid, object); }
    ULONG AddRef() override { return CObject::AddRef(); }
    ULONG Release() override { return CObject::Release(); }

    // IFdtChannel: parameter path and protocol id change nothing.
    HRESULT GetChannelParameters(BSTR parameterPath, BSTR protocolId, BSTR* result) override;
    HRESULT GetChannelPath(BSTR* result) override;
    HRESULT SetChannelParameters(BSTR parameterPath, BSTR protocolId, BSTR xmlDocument, VARIANT_BOOL* result) override;

    // Keeps the context and reads the template from the folder (an empty
    // document without one).
    void InitChannel(IDDContext* context, std::u16string_view folder, std::u16string_view systemTag,
                     bool isProtected);
    const std::u16string& Document() const { return m_document; }

    // IHostChannel. SetProtected writes 1 or 0 into the protection
    // variable; errors of the data set reach the caller.
    std::u16string ChannelId() const override { return kChannelId; }
    bool IsProtected() const override { return m_protected; }
    void SetProtected(bool flag) override;

private:
    void* FindInterface(REFIID iid) override;

    std::u16string m_path;
    std::u16string m_template;
    plat::CComPtr<IDDContext> m_context;
    std::u16string m_document;
    bool m_protected = false;
};
