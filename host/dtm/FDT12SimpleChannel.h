#pragma once
// clsFDT12SimpleChannel: one process channel of a module slot of a modular
// device, made by the business object from a line of the slot's channel
// reference file (never created from outside). Its channel document is the
// template "Channel-<name>.xml" of the device's data path; the template's
// "fdt:id" is the channel id and its "bitLength" the channel's width, and
// "$(BITPOSITION)" receives the channel's first bit in its direction's area.
//
// The protection flag lives in the slot's "_KVXGSD_ChannelProtectionSlot<nn>"
// variable of the offline data set; the channel answers the frame only
// while the mirrored FDT DTM state allows it.
#include "core/com/ContextInterfaces.h"
#include "host/dtm/HostChannel.h"
#include "platform/com/DispatchTable.h"
#include "platform/fdt/FdtChannel.h"
#include "platform/joinery/InterfaceDeclaration.h"
#include "platform/joinery/SecondDispatch.h"

#include <cstdint>
#include <string>
#include <string_view>

#define _clsFDT12SimpleChannel_MEMBERS(X)                                                                              \
    X(PUTREF, ComponentModel, 0x68030000, (IDDContext * value))                                                        \
    X(CALL, IFdtChannel_GetChannelPath, 0x60030001, (BSTR * result))

DTM_DECLARE_INTERFACE(_clsFDT12SimpleChannel, IDispatch, "1F92D2EF-BEBA-4A95-8CCC-1ABE81570C10",
                      _clsFDT12SimpleChannel_MEMBERS)
DTM_DECLARE_DISPATCH(_clsFDT12SimpleChannel, IDispatch, _clsFDT12SimpleChannel_MEMBERS)

class clsFDT12SimpleChannel final
    : public plat::CDispatchObject<clsFDT12SimpleChannel, plat::CPlainRefCount, _clsFDT12SimpleChannel>,
      public joinery::CSecondDispatch<clsFDT12SimpleChannel, IFdtChannel>,
      public IHostChannel {
    using CObject = plat::CDispatchObject<clsFDT12SimpleChannel, plat::CPlainRefCount, _clsFDT12SimpleChannel>;

public:
    static constexpr CLSID kClsid = plat::MakeGuid("3738ADD4-1CBD-4908-9311-56A707B24394");
    static constexpr char16_t kProtectionSlotName[] = u"_KVXGSD_ChannelProtectionSlot";
    static constexpr char16_t kChannelSetupName[] = u"_KVXGSD_ChannelSetup";

    static const plat::CDispatchTable& DispatchTable();
    // The simple channel behind a channel of a collection; null for a
    // channel of another class.
    static plat::CComPtr<clsFDT12SimpleChannel> Of(IUnknown* channel);

    HRESULT QueryInterface(REFIID iid, void** object) override { return CObject::QueryInterface(iid, object); }
    ULONG AddRef() override { return CObject::AddRef(); }
    ULONG Release() override { return CObject::Release(); }

    // _clsFDT12SimpleChannel
    HRESULT putref_ComponentModel(IDDContext* value) override;
    HRESULT IFdtChannel_GetChannelPath(BSTR* result) override;

    // IFdtChannel: parameter path and protocol id change nothing.
    HRESULT GetChannelParameters(BSTR parameterPath, BSTR protocolId, BSTR* result) override;
    HRESULT GetChannelPath(BSTR* result) override;
    HRESULT SetChannelParameters(BSTR parameterPath, BSTR protocolId, BSTR xmlDocument, VARIANT_BOOL* result) override;

    // Reads the template and takes the channel id and bit length from it;
    // true when both were read. Without an id (no template, no "fdt:id")
    // id, path and flag stay empty; a template without "bitLength", or
    // one whose bit length is no number, raises EHostError.
    bool InitChannel(std::u16string_view templateName, const std::u16string& folder, std::u16string_view systemTag,
                     bool isInput, std::int32_t slot, std::int32_t module, bool isProtected);
    bool IsInput() const { return m_input; }
    std::int32_t SlotNumber() const { return m_slot; }
    std::int32_t ModuleNumber() const { return m_module; }
    std::int32_t BitLength() const { return m_bitLength; }
    std::int32_t BitPosition() const { return m_bitPosition; }
    const std::u16string& Document() const { return m_document; }
    // Fills every "$(BITPOSITION)" of the document.
    void SetBitPosition(std::int32_t position);

    // IHostChannel. SetProtected writes 1 or 0 into the slot's protection
    // variable and marks the slot's setup variable for a new attribute
    // calculation; errors of the data set are ignored.
    std::u16string ChannelId() const override { return m_channelId; }
    bool IsProtected() const override { return m_protected; }
    void SetProtected(bool flag) override;

private:
    void* FindInterface(REFIID iid) override;
    // "FDT-Call: " and the text to the context's tracer; nothing without one.
    void TraceFdtCall(const std::u16string& text) const;

    std::u16string m_document;
    std::u16string m_path;
    std::u16string m_channelId;
    bool m_protected = false;
    plat::CComPtr<IDDContext> m_context;
    std::int32_t m_bitLength = 0;
    std::int32_t m_bitPosition = 0;
    bool m_input = false;
    std::int32_t m_slot = 0;
    std::int32_t m_module = 0;
};
