#pragma once
// clsFDT12Channel ("Hostlink.clsFDT12Channel"): a public channel over one
// variable of a core context, for outside code that hands a frame channels
// of its own. Outside code creates it, initialises it with InitNew, may link
// it to other public channels whose names become the channel references of
// its range and unit, and gives it to the frame as an IFdtChannel. Nothing
// in the host creates one: the business object's own channels are others.
//
// Its channel document is "fdtpb_variable.xml" of the template folder
// filled in for the PROFIBUS protocol only; read and write commands are the
// templates "fdtpb_command<N>.xml". The text values written into the
// document (names, tag, vendor, version) are escaped for XML.
#include "core/com/ContextInterfaces.h"
#include "host/dtm/XmlChannelConverter.h"
#include "hostkit/HostkitLib.h"
#include "platform/com/ClassEntry.h"
#include "platform/fdt/FdtChannel.h"
#include "platform/joinery/SecondDispatch.h"

#include <cstdint>
#include <memory>
#include <string>

#define clsFDT12Channel_MEMBERS(X)                                                                                     \
    X(GET, ChannelName, 1, (BSTR * result))                                                                            \
    X(PUT, Protected, 2, (VARIANT_BOOL value))                                                                         \
    X(PUTREF, AlarmCode, 3, (_clsFDT12Channel * value))                                                                \
    X(PUTREF, LowerRange, 4, (_clsFDT12Channel * value))                                                               \
    X(PUTREF, UpperRange, 5, (_clsFDT12Channel * value))                                                               \
    X(PUTREF, UnitRange, 6, (_clsFDT12Channel * value))                                                                \
    X(CALL, InitNew, 7,                                                                                                \
      (BSTR ChannelName, IDDContext * Model, IFdtModelProvider * ModelProvider, ICDDVariable * Variable,               \
       joinery::COptionalVariant ReadCommand, joinery::COptionalVariant WriteCommand))

DTM_DECLARE_INTERFACE(_clsFDT12Channel, IDispatch, "2BA34274-6071-4366-B5E2-9F62F0BD711B", clsFDT12Channel_MEMBERS)
DTM_DECLARE_DISPATCH(_clsFDT12Channel, IDispatch, clsFDT12Channel_MEMBERS)

class clsFDT12Channel final : public plat::CDispatchObject<clsFDT12Channel, plat::CPlainRefCount, _clsFDT12Channel>,
                              public joinery::CSecondDispatch<clsFDT12Channel, IFdtChannel> {
    using CObject = plat::CDispatchObject<clsFDT12Channel, plat::CPlainRefCount, _clsFDT12Channel>;

public:
    static constexpr CLSID kClsid = plat::MakeGuid("3A9DE0D3-2FB6-4CD6-AF7F-37A70B4755E5");
    static constexpr char16_t kProgId[] = u"Hostlink.clsFDT12Channel";
    // The one protocol whose channel document is written: upper case, no braces.
    static constexpr char16_t kProtocolId[] = u"036D1498-387B-11D4-86E1-00E0987270B9";
    static constexpr char16_t kNoDocument[] = u"<FDT/>";
    static constexpr char16_t kVariableTemplate[] = u"fdtpb_variable.xml";

    // Its entry in the Hostlink server module.
    static plat::SClassEntry ClassEntry();
    static const plat::CDispatchTable& DispatchTable();

    HRESULT QueryInterface(REFIID iid, void** object) override { return CObject::QueryInterface(iid, object); }
    ULONG AddRef() override { return CObject::AddRef(); }
    ULONG Release() override { return CObject::Release(); }

    // _clsFDT12Channel
    HRESULT get_ChannelName(BSTR* result) override;
    HRESULT put_Protected(VARIANT_BOOL value) override;
    // Kept; it changes nothing in the channel document.
    HRESULT putref_AlarmCode(_clsFDT12Channel* value) override;
    HRESULT putref_LowerRange(_clsFDT12Channel* value) override;
    HRESULT putref_UpperRange(_clsFDT12Channel* value) override;
    // With a unit channel the document carries a range of the lower, upper
    // and unit channels' names; then both range channels are needed.
    HRESULT putref_UnitRange(_clsFDT12Channel* value) override;
    // The command numbers are optional (missing: -1, no command); a value
    // that is no 16-bit number fails with a type mismatch.
    HRESULT InitNew(BSTR ChannelName, IDDContext* Model, IFdtModelProvider* ModelProvider, ICDDVariable* Variable,
                    joinery::COptionalVariant ReadCommand, joinery::COptionalVariant WriteCommand) override;

    // IFdtChannel. The parameter path is not used; "<FDT/>" for any other
    // protocol. Fails with the error of the core, a converter or a linked
    // channel, and when a unit channel lacks a range channel.
    HRESULT GetChannelParameters(BSTR parameterPath, BSTR protocolId, BSTR* result) override;
    // "FDT\" and the channel's name, in every state.
    HRESULT GetChannelPath(BSTR* result) override;
    // Changes nothing: always False.
    HRESULT SetChannelParameters(BSTR parameterPath, BSTR protocolId, BSTR xmlDocument, VARIANT_BOOL* result) override;

private:
    void* FindInterface(REFIID iid) override;

    std::u16string ChannelDocument() const;
    std::u16string RangesElement() const;
    // The text of "fdtpb_command<number>.xml"; one blank for command -1.
    static std::u16string CommandText(std::int16_t number);
    std::u16string SystemTag() const;

    plat::CComPtr<IDDContext> m_model;
    std::unique_ptr<clsXmlChannelConverter> m_converter;
    plat::CComPtr<IFdtModelProvider> m_modelProvider;
    plat::CComPtr<ICDDVariable> m_variable;
    std::u16string m_channelName;
    std::int16_t m_readCommand = -1;
    std::int16_t m_writeCommand = -1;
    plat::CComPtr<_clsFDT12Channel> m_alarmCode;
    plat::CComPtr<_clsFDT12Channel> m_lowerRange;
    plat::CComPtr<_clsFDT12Channel> m_upperRange;
    plat::CComPtr<_clsFDT12Channel> m_unitRange;
    bool m_protected = true;
};
