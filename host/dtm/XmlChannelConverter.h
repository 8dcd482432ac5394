#pragma once
// clsXmlChannelConverter: writes pieces of FDT channel documents from
// device-description objects: channel references, the lower-range,
// upper-range, unit and range elements that refer to other channels,
// alarms, text lines, response codes, command elements, and two whole
// channel documents filled in from the templates "FDTHARTPV.xml" and
// "FDTHARTPV_UNIT.xml". Attributes, enumerator entries and type names come
// from the general converter it holds (xmlConverter).
//
// Text conventions: a line break is CR alone; element heads are written
// without a blank before their attribute text (an attribute brings its own
// blank, so "<TextLine " + attribute has two); "fdt:" elements carry the
// prefix without a namespace declaration (the enclosing document declares
// it); nothing writes an XML declaration.
//
// Failures of the core, of the inner converter or of a collection walk
// reach the caller as EHostError; xmlConvertRanges alone answers "".
#include "core/com/ContextInterfaces.h"
#include "host/documents/XmlConverter.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Variant.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

class clsXmlChannelConverter {
public:
    static constexpr char16_t kVariableTemplate[] = u"FDTHARTPV.xml";
    static constexpr char16_t kUnitTemplate[] = u"FDTHARTPV_UNIT.xml";

    // Keeps the context, hands it to the inner converter and takes its
    // language ("en" for a null context).
    void putComponentModel(IDDContext* context);
    clsXmlConverter& xmlConverter() { return m_converter; }
    const std::u16string& Language() const { return m_language; }

    // <fdt:Alarm alarmType="…"><StaticValue staticValue="…"/></fdt:Alarm>
    std::u16string xmlConvertAlarm(std::u16string_view alarmType, const VARIANT& value) const;
    std::u16string xmlConvertUnit(std::u16string_view cnRef) const;
    std::u16string xmlConvertLowerRange(std::u16string_view channelRef) const;
    std::u16string xmlConvertUpperRange(std::u16string_view channelRef) const;
    // Lower and upper range referring to the two channels, then (after two
    // CR) the unit referring to the variable itself.
    std::u16string xmlConvertRange(ICDDVariable* variable, std::u16string_view channelRefmin,
                                   std::u16string_view channelRefmax) const;
    // <TextLine  fdt:string="…"/>, the text in the host language.
    std::u16string xmlConvertTextLine(std::u16string_view textLine);
    std::u16string xmlConvertChannelReference(std::u16string_view reference) const;
    // The entries wrapped in ResponseCodes; "" for a collection without any.
    std::u16string xmlChannelConvertResponseCodes(ICDDResponseCodeSet* responseCodes) const;
    // An empty Reply element; the data items are walked, not written.
    std::u16string xmlChannelConvertReply(ICDDDataItemList* reply) const;
    // Request data items are not written: always "".
    std::u16string xmlChannelConvertRequest(ICDDDataItemList* request) const;
    // <ReadCommand commandNumber="3"></ReadCommand> for every command: the
    // number is fixed. Fails for a command without transaction 1.
    std::u16string xmlChannelConvertReadCommand(ICDDCommand* cmd) const;
    // The same with WriteCommand and the command's own number.
    std::u16string xmlChannelConvertWriteCommand(ICDDCommand* cmd) const;
    // The channel document of a process value ("FDTHARTPV.xml"); "" without
    // the template. `bProtected` is written in decimal (-1 for true).
    std::u16string xmlChannelConvertFDTChannelVariable(ICDDVariable* channel, std::u16string_view sTag,
                                                       std::u16string_view sId, std::int16_t bProtected) const;
    // The channel document of the unit of the variable named `varRef`
    // ("FDTHARTPV_UNIT.xml"); "" without the template.
    std::u16string xmlChannelConvertFDTChannelUnit(ICDDVariable* varChannelUnit, std::u16string_view varRef,
                                                   std::u16string_view sTag, std::u16string_view sId,
                                                   std::int16_t bProtected) const;

    // Pieces that no member above uses; outside code may.
    std::u16string TranslateText(std::u16string_view text);
    std::u16string xmlConvertStaticValue(const VARIANT& value) const;
    // Each enumerator as an alarm (its description as the type, its value
    // as the static value), one CR after the head and before the end.
    std::u16string xmlConvertAlarms(ICDDEnumeratorSet* enumerators) const;
    // MaxRangeNo equal ranges of the variable over itself; "" for none and
    // on any failure.
    std::u16string xmlConvertRanges(ICDDVariable* variable) const;
    std::u16string xmlConvertEnumeratorResponseCodes(ICDDEnumeratorSet* enumerators) const;

private:
    // Data type, byte length and enumerator entries shared by both documents.
    struct STypeFacts {
        std::u16string dataType;
        std::int32_t byteLength = 0;
        std::u16string enumeratorEntries;
    };
    STypeFacts TypeFacts(ICDDVariable* variable) const;
    std::u16string CommandElement(std::u16string_view element, std::u16string_view number, ICDDCommand* cmd) const;
    // The template with its placeholders replaced in their order: the
    // enumerator entries, the two names of `first` and `second` (which
    // differ between the documents), then the channel name and the rest.
    struct SDocument {
        std::u16string_view templateName;
        ICDDVariable* channel;
        std::pair<std::u16string_view, std::u16string> first;
        std::pair<std::u16string_view, std::u16string> second;
    };
    std::u16string FillDocument(const SDocument& document, std::u16string_view sTag, std::u16string_view sId,
                                std::int16_t bProtected) const;
    // The constant unit text, or the name of the unit variable read offline.
    std::u16string UnitOf(ICDDVariable* channel) const;

    plat::CComPtr<IDDContext> m_context;
    clsXmlConverter m_converter;
    std::u16string m_language;
};
