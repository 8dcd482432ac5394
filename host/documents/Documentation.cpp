/*
 * Builds the documentation XML of a print request as one string. GetDocumentation reads the
 * template and fills its header from the device information. It then counts the menus' items to
 * set the progress total and walks each menu. GetDocumentVariables recurses through AppendMenuItem
 * into valid sub-menus and records. GetDocumentVariable assembles one element per documented
 * variable through the XML converter. The walk and ReportItemProgress share m_count and m_total,
 * so the counting pass has to run before the walk. The finished body replaces the template's
 * placeholder.
 */
#include "host/documents/Documentation.h"

#include "core/processing/ValueTextFormatting.h"
#include "host/documents/DtmDeviceType.h"
#include "host/documents/FDT12Utils.h"
#include "host/documents/FramoraError.h"
#include "host/documents/HostModule.h"
#include "host/documents/RegUtil.h"
#include "host/documents/StdResources.h"
#include "host/documents/StringUtil.h"
#include "host/documents/WrapperRead.h"
#include "host/documents/XmlTools.h"
#include "platform/base/CodePage.h"
#include "platform/base/RuntimeText.h"
#include "platform/base/WallClock.h"
#include "platform/com/ComErrors.h"
#include "platform/com/OleDate.h"
#include "platform/com/VariantBool.h"
#include "platform/com/VbConvert.h"

#include <cstdlib>
#include <ctime>
#include <limits>

namespace {

// Written after each DocumentVariables start tag and before its end tag.
constexpr char16_t kCarriageReturn[] = u"\r";
// Joins the descriptions of the set bits of a bit enumerator.
constexpr char16_t kBitTextSeparator[] = u"|";

// Texts taken from the description pass through this before they go into the document, but the
// header's description is written untranslated.
std::u16string TranslateText(std::u16string_view text)
{
    return modStdResources_TranslateText(text);
}

// An override made only of blanks counts as absent, so the next source is used.
bool IsBlank(std::u16string_view text)
{
    return STRING_UTIL_TrimBlanks(text).empty();
}

[[noreturn]] void RaiseOverflow()
{
    throw EHostError(VbError(kVbOverflow), CHostModule::kName, u"Overflow");
}

std::int32_t CheckedSum(std::int32_t a, std::int32_t b)
{
    // The sum is taken in 64 bits so that it cannot overflow before the check. For example,
    // 2147483647 + 1 gives 2147483648, which is above the 32-bit maximum and raises the overflow
    // error.
    const std::int64_t sum = std::int64_t {a} + b;
    if (sum > std::numeric_limits<std::int32_t>::max() || sum < std::numeric_limits<std::int32_t>::min())
        RaiseOverflow();
    return static_cast<std::int32_t>(sum);
}

// The response code of the variable's error code in its response-code set;
// null when any step of the lookup fails or the set has no such code.
plat::CComPtr<ICDDResponseCode> ErrorResponseCode(ICDDVariable* variable, std::int32_t errorCode)
{
    // Each step yields an optional, and an empty one carries through the remaining steps to null.
    const auto specifier = TryWrapperRead(variable, &ICDDVariable::get_ResponseCodes);
    const auto set = specifier ? TryWrapperRead(specifier->Get(), &ICDDResponseCodeSpecifier::get_ResponseCodeSet)
                               : std::nullopt;
    const auto code = set ? TryWrapperRead(set->Get(), &ICDDResponseCodeSet::get_Item, errorCode) : std::nullopt;
    return code.value_or(nullptr);
}

bool IsWarning(ICDDResponseCode* code)
{
    // An unreadable kind counts as no warning, so StatusFlag then answers "error".
    const auto kind = TryWrapperRead(code, &ICDDResponseCode::get_Kind);
    return kind && (*kind == i_ddrcTDATA_ENTRY_WARNING || *kind == i_ddrcTMISC_WARNING);
}

// The date and time as the regional settings show them: short date, one
// blank, long time (24-hour).
std::u16string LocaleDateTimeText(DATE date)
{
    plat::SDateFields fields;
    if (!plat::DateToFields(date, fields))
        throw EHostError(VbError(kVbOverflow), CHostModule::kName, u"The date value cannot be shown.");
    std::tm time {};
    // std::tm counts years from 1900 and months from zero, so a fields month of 1 becomes tm_mon
    // 0.
    time.tm_year = fields.year - 1900;
    time.tm_mon = fields.month - 1;
    time.tm_mday = fields.day;
    time.tm_hour = fields.hour;
    time.tm_min = fields.minute;
    time.tm_sec = fields.second;
    time.tm_wday = fields.weekday;
    // The formatted text is code page 1252 and is converted to UTF-16 for the document.
    return plat::Cp1252ToUtf16(static_cast<const char*>(FormatLocaleDateTime(time)));
}

} // namespace

void clsDocumentation::putComponentModel(IDDContext* context)
{
    m_context = context;
    m_converter.putComponentModel(context);
    // A null context also clears the processing model, and the converter is given the same
    // context.
    m_model = context ? WrapperRead(context, &IDDContext::get_ProcessingModel) : nullptr;
}

void clsDocumentation::putModelProvider(IFdtModelProvider* modelProvider)
{
    m_modelProvider = modelProvider;
    // The old sink is dropped first, so a previous provider's sink never remains. Without a
    // provider or a container, no progress is reported.
    m_progressSink.Reset();
    if (!modelProvider)
        return;
    const plat::CComPtr<IFdtContainer> container = WrapperRead(modelProvider, &IFdtModelProvider::get_ParentContainer);
    if (!container)
        return;
    if (FAILED(container->QueryInterface(IDtmEvents::kIid, m_progressSink.OutVoid())) || !m_progressSink)
        throw EHostError(VbError(kVbTypeMismatch), CHostModule::kName,
                         u"The frame's container offers no IDtmEvents.");
}

std::u16string clsDocumentation::GetDocumentation(const MenuCollection& menus)
{
    // The header is filled before counting starts, so a device without its key fails before any
    // progress report.
    const std::u16string text = FillTemplateHeader(ReadTemplate());
    std::u16string body = GetVersionInformation();
    // The total has to exist before the walk, because ReportItemProgress divides by it.
    m_total = CountMenus(menus);
    m_count = 0;
    ReportProgress(0, true);
    for (const plat::CComPtr<ICDDMenu>& menu : menus)
        body += GetDocumentVariables(menu.Get());
    // The closing report is 100 and hidden, even when the item reports stopped below 100.
    ReportProgress(100, false);
    return STRING_UTIL_ReplaceAll(text, kBodyPlaceholder, body);
}

std::u16string clsDocumentation::GetLogbookDocumentation(std::u16string_view fragment)
{
    const std::u16string text = FillTemplateHeader(ReadTemplate());
    return STRING_UTIL_ReplaceAll(text, kBodyPlaceholder, GetVersionInformation() + std::u16string(fragment));
}

std::u16string clsDocumentation::ReadTemplate()
{
    std::u16string folder = m_templateFolder;
    // The folder is passed as a local copy, leaving m_templateFolder as it is.
    return FDT12Utils_ReadTextFile(kTemplateFile, folder);
}

std::u16string clsDocumentation::FillTemplateHeader(std::u16string text)
{
    const plat::CComPtr<IDDInformation> information = WrapperRead(m_context.Get(), &IDDContext::get_Information);
    const std::u16string deviceName = WrapperRead(information.Get(), &IDDInformation::get_DeviceName).Text();
    // The key check comes before any replacement, and a missing key raises E_FAIL with the device
    // name.
    if (!RegUtil_KeyExists(RegUtil_DeviceKey(deviceName)))
        FramoraError_RaiseError(E_FAIL, deviceName);
    const std::u16string description = WrapperRead(information.Get(), &IDDInformation::get_DeviceDescription).Text();
    const std::int32_t manufacturer = WrapperRead(information.Get(), &IDDInformation::get_ManufacturerID);
    const std::int32_t deviceType = WrapperRead(information.Get(), &IDDInformation::get_DeviceID);
    const std::optional<std::int64_t> fileDate = CHostModule::FileDateMs();

    // Only the title is escaped here. The other values go through xmlTools_ToXmlValue as variants.
    text = STRING_UTIL_ReplaceAll(text, u"$(TITLE)", xmlTools_Escape(deviceName));
    text = STRING_UTIL_ReplaceAll(text, u"$(MANUFACTURER_ID)", plat::DecimalText(manufacturer));
    text = STRING_UTIL_ReplaceAll(text, u"$(CLASSIFICATION)",
                                  xmlTools_ToXmlValue(plat::CVariant(CDtmDeviceType::ClassificationId(description))));
    text = STRING_UTIL_ReplaceAll(text, u"$(DEVICE_TYPEID)", xmlTools_ToXmlValue(plat::CVariant(LONG {deviceType})));
    text = STRING_UTIL_ReplaceAll(text, u"$(DESCRIPTION)", xmlTools_ToXmlValue(plat::CVariant(description)));
    // Unlike the version information, the header falls back to the current time when the file date
    // is unknown.
    return STRING_UTIL_ReplaceAll(text, u"$(DATE)",
                                  CDtmDeviceType::DateText(fileDate ? fileDate : plat::CWallClock::NowMs()));
}

std::u16string clsDocumentation::GetVersionInformation()
{
    const plat::CComPtr<IDDInformation> information = WrapperRead(m_context.Get(), &IDDContext::get_Information);
    const auto textOf = [&information](auto member) { return WrapperRead(information.Get(), member).Text(); };
    std::u16string element = u"<fdt:VersionInformation";
    // The name is always written. Vendor, version and descriptor are written only when not empty.
    element += m_converter.xmlConvertAttribute(u"name", textOf(&IDDInformation::get_DeviceName));
    if (const std::u16string vendor = textOf(&IDDInformation::get_ManufacturerName); !vendor.empty())
        element += m_converter.xmlConvertAttribute(u"vendor", vendor);
    if (const std::u16string version = textOf(&IDDInformation::get_ProductVersion); !version.empty())
        element += m_converter.xmlConvertAttribute(u"version", version);
    if (const std::u16string description = textOf(&IDDInformation::get_DeviceDescription); !description.empty())
        element += m_converter.xmlConvertAttribute(u"descriptor", TranslateText(description));
    // The library's date, day zero when it cannot be read.
    element += m_converter.xmlConvertAttribute(u"date", CDtmDeviceType::DateText(CHostModule::FileDateMs()));
    element += u"/>";
    return element;
}

std::u16string clsDocumentation::GetDocumentVariables(ICDDMenu* menu)
{
    // The menu's access type chooses the status store and is passed down to every item and
    // sub-menu of this menu.
    const i_enumDDAccessType access = WrapperRead(menu, &ICDDMenu::get_Access);
    const plat::CComPtr<IDDStatus> status = WrapperRead(m_context.Get(), &IDDContext::get_Status, access);
    std::u16string start = u"<DocumentVariables";
    start += m_converter.xmlConvertAttribute(u"fdt:name", TranslateText(WrapperRead(menu, &ICDDMenu::get_Label).View()));
    start += u">";

    std::u16string items;
    const plat::CComPtr<ICDDMenuItemList> list = WrapperRead(menu, &ICDDMenu::get_MenuItems);
    const LONG count = WrapperRead(list.Get(), &ICDDMenuItemList::get_Count);
    for (LONG index = 0; index < count; ++index) {
        const plat::CComPtr<ICDDMenuItem> item = WrapperRead(list.Get(), &ICDDMenuItemList::get_Item, index);
        // Hidden items are neither documented nor reported, which matches CountMenuItems.
        if (plat::IsTrue(WrapperRead(item.Get(), &ICDDMenuItem::get_Qualification, i_ddmiqTHidden)))
            continue;
        AppendMenuItem(item.Get(), access, status.Get(), items);
        // Every visible item is reported, whatever its kind. A sub-menu item is reported only
        // after its nested items were reported inside the recursion.
        ReportItemProgress();
    }
    // Nested sub-menu elements already sit inside items, so they end up within this element.
    return start + kCarriageReturn + items + kCarriageReturn + u"</DocumentVariables>";
}

void clsDocumentation::AppendMenuItem(ICDDMenuItem* item, i_enumDDAccessType access, IDDStatus* status,
                                      std::u16string& items)
{
    const plat::CComPtr<ICDDDefinition> definition = WrapperRead(item, &ICDDMenuItem::get_Definition);
    switch (WrapperRead(definition.Get(), &ICDDDefinition::get_Kind)) {
    case i_ddoKVariableDef:
        // A variable counts only when it is documented. Variables the store lacks or that are not
        // valid add nothing to m_count.
        if (const plat::CComPtr<ICDDVariable> variable = DocumentedVariable(definition.Get(), access, status)) {
            items += GetDocumentVariable(variable.Get(), WrapperRead(item, &ICDDMenuItem::get_Description).View(),
                                         WrapperRead(item, &ICDDMenuItem::get_Help).View());
            ++m_count;
        }
        return;
    case i_ddoKMenuDef:
        // The sub-menu's element is built recursively and nested into this menu's items.
        if (const plat::CComPtr<ICDDMenu> subMenu = ValidSubMenu(definition.Get(), access))
            items += GetDocumentVariables(subMenu.Get());
        return;
    case i_ddoKRecordDef:
        AppendRecord(definition.Get(), access, status, items);
        // A record counts once, however many members it has, just as CountMenuItems counts it.
        ++m_count;
        return;
    default:
        return;
    }
}

void clsDocumentation::AppendRecord(ICDDDefinition* definition, i_enumDDAccessType access, IDDStatus* status,
                                    std::u16string& items)
{
    // The record is read from the model under the menu's access type, and a null record adds
    // nothing.
    const plat::CComPtr<ICDDRecord> record = WrapperRead(m_model.Get(), &IDDProcessingModel::get_Record, access,
                                                         definition);
    if (!record)
        return;
    const plat::CComPtr<ICDDMemberList> members = WrapperRead(record.Get(), &ICDDRecord::get_Members);
    const LONG count = WrapperRead(members.Get(), &ICDDMemberList::get_Count);
    for (LONG index = 0; index < count; ++index) {
        const plat::CComPtr<ICDDMember> member = WrapperRead(members.Get(), &ICDDMemberList::get_Item, index);
        const plat::CComPtr<ICDDDefinition> memberDefinition = WrapperRead(member.Get(), &ICDDMember::get_Definition);
        // The member's own description and help replace the variable's label and help.
        if (const plat::CComPtr<ICDDVariable> variable = DocumentedVariable(memberDefinition.Get(), access, status))
            items += GetDocumentVariable(variable.Get(), WrapperRead(member.Get(), &ICDDMember::get_Description).View(),
                                         WrapperRead(member.Get(), &ICDDMember::get_Help).View());
    }
}

plat::CComPtr<ICDDVariable> clsDocumentation::DocumentedVariable(ICDDDefinition* definition,
                                                                 i_enumDDAccessType access, IDDStatus* status)
{
    // The store is asked first, and a definition without a stored variable gives null.
    const plat::CComPtr<ICDDObject> object = WrapperRead(status, &IDDStatus::ReadObject, definition);
    const plat::CComPtr<ICDDVariable> stored =
        object ? WrapperRead(object.Get(), &ICDDObject::get_CastToVariable) : nullptr;
    if (!stored)
        return nullptr;
    const plat::CComPtr<ICDDDefinition> own = WrapperRead(stored.Get(), &ICDDVariable::get_Definition);
    // Validity is checked on the stored variable's own definition.
    if (!plat::IsTrue(WrapperRead(m_model.Get(), &IDDProcessingModel::get_VariableValidity, access, own.Get())))
        return nullptr;
    // A stored variable is used only when both its attributes and its value are available.
    // Otherwise the variable is read again through the model.
    if (plat::IsTrue(WrapperRead(stored.Get(), &ICDDVariable::get_AttributesAvailable))
        && plat::IsTrue(WrapperRead(stored.Get(), &ICDDVariable::get_Available)))
        return stored;
    // In online access this reads the device.
    return WrapperRead(m_model.Get(), &IDDProcessingModel::ReadVariable, access, definition);
}

plat::CComPtr<ICDDMenu> clsDocumentation::ValidSubMenu(ICDDDefinition* definition, i_enumDDAccessType access)
{
    // Failing to read validity throws, while failing to get the menu only gives null.
    if (!plat::IsTrue(WrapperRead(m_model.Get(), &IDDProcessingModel::get_MenuValidity, access, definition)))
        return nullptr;
    plat::CComPtr<ICDDMenu> menu;
    if (FAILED(m_model->get_Menu(access, definition, menu.Out())))
        return nullptr;
    return menu;
}

std::int32_t clsDocumentation::CountMenus(const MenuCollection& menus)
{
    std::int32_t total = 0;
    for (const plat::CComPtr<ICDDMenu>& menu : menus)
        total = CheckedSum(total, CountMenuItems(menu.Get()));
    return total;
}

std::int32_t clsDocumentation::CountMenuItems(ICDDMenu* menu)
{
    const i_enumDDAccessType access = WrapperRead(menu, &ICDDMenu::get_Access);
    const plat::CComPtr<ICDDMenuItemList> list = WrapperRead(menu, &ICDDMenu::get_MenuItems);
    const LONG count = WrapperRead(list.Get(), &ICDDMenuItemList::get_Count);
    std::int32_t total = 0;
    // This mirrors GetDocumentVariables: the same hidden test and the same sub-menu validity.
    for (LONG index = 0; index < count; ++index) {
        const plat::CComPtr<ICDDMenuItem> item = WrapperRead(list.Get(), &ICDDMenuItemList::get_Item, index);
        if (plat::IsTrue(WrapperRead(item.Get(), &ICDDMenuItem::get_Qualification, i_ddmiqTHidden)))
            continue;
        const plat::CComPtr<ICDDDefinition> definition = WrapperRead(item.Get(), &ICDDMenuItem::get_Definition);
        switch (WrapperRead(definition.Get(), &ICDDDefinition::get_Kind)) {
        case i_ddoKVariableDef:
        case i_ddoKRecordDef:
            // A variable counts here even when DocumentedVariable later drops it, so m_count can
            // end below m_total.
            total = CheckedSum(total, 1);
            break;
        case i_ddoKMenuDef:
            if (const plat::CComPtr<ICDDMenu> subMenu = ValidSubMenu(definition.Get(), access))
                total = CheckedSum(total, CountMenuItems(subMenu.Get()));
            break;
        default:
            break;
        }
    }
    return total;
}

std::u16string clsDocumentation::GetDocumentVariable(ICDDVariable* variable, std::u16string_view nameOverride,
                                                     std::u16string_view descriptorOverride)
{
    std::u16string name;
    // The name comes from the item's override first, then the variable's label, then the
    // definition's name.
    if (!IsBlank(nameOverride)) {
        name = TranslateText(nameOverride);
    } else if (const plat::CBstr label = WrapperRead(variable, &ICDDVariable::get_Label); !label.View().empty()) {
        name = TranslateText(label.View());
    } else {
        const plat::CComPtr<ICDDDefinition> definition = WrapperRead(variable, &ICDDVariable::get_Definition);
        name = TranslateText(WrapperRead(definition.Get(), &ICDDDefinition::get_Name).View());
    }
    const std::u16string descriptor = !IsBlank(descriptorOverride)
                                          ? TranslateText(descriptorOverride)
                                          : TranslateText(WrapperRead(variable, &ICDDVariable::get_Help).View());

    std::u16string element = u"<DocumentVariable";
    element += m_converter.xmlConvertAttribute(u"fdt:name", name);
    element += m_converter.xmlConvertAttribute(u"fdt:descriptor", descriptor);
    element += m_converter.xmlConvertAttribute(u"fdt:display", GetDisplayText(variable));
    element += m_converter.xmlConvertAttribute(u"fdt:statusFlag", StatusFlag(variable));
    element += u">";
    // A unit element is written only when a constant unit text or a unit variable exists.
    const bool hasUnit = !WrapperRead(variable, &ICDDVariable::get_ConstantUnit).View().empty()
                         || WrapperRead(variable, &ICDDVariable::get_UnitVariable);
    if (hasUnit)
        element += m_converter.xmlConvertUnit(variable);
    element += RangesText(variable);
    element += GetStatusInformation(variable);
    element += u"</DocumentVariable>";
    return element;
}

std::u16string clsDocumentation::RangesText(ICDDVariable* variable)
{
    const auto type = TryWrapperRead(variable, &ICDDVariable::get_TypeInfo);
    const auto maxRange = type ? TryWrapperRead(type->Get(), &ICDDType::get_MaxRangeNo) : std::nullopt;
    // Without type info, or when MaxRangeNo is negative, no ranges are written.
    if (!maxRange || *maxRange < 0)
        return {};
    try {
        return m_converter.xmlConvertRanges(variable);
    } catch (const EHostError&) {
        // The element goes on without its ranges.
        return {};
    }
}

std::u16string clsDocumentation::StatusFlag(ICDDVariable* variable)
{
    // The checks run in order. An invalid variable is "invalid". A nonzero error code is "warning"
    // or "error". A nonzero last response code is "error". Otherwise the legality of the value
    // decides between "ok" and "invalid".
    if (!plat::IsTrue(WrapperRead(variable, &ICDDVariable::get_Validity)))
        return u"invalid";
    const std::int32_t errorCode = WrapperRead(variable, &ICDDVariable::get_ErrorCode);
    if (errorCode != 0) {
        const plat::CComPtr<ICDDResponseCode> code = ErrorResponseCode(variable, errorCode);
        // A code that cannot be looked up counts as an error.
        return code && IsWarning(code.Get()) ? u"warning" : u"error";
    }
    const plat::CComPtr<ICDDResponseCode> last = WrapperRead(variable, &ICDDVariable::get_LastResponseCode);
    if (last && WrapperRead(last.Get(), &ICDDResponseCode::get_Value) != 0)
        return u"error";
    return plat::IsTrue(WrapperRead(variable, &ICDDVariable::get_IsLegalValue)) ? u"ok" : u"invalid";
}

std::u16string clsDocumentation::GetStatusInformation(ICDDVariable* variable)
{
    const std::int32_t errorCode = WrapperRead(variable, &ICDDVariable::get_ErrorCode);
    std::u16string entry;
    // The lookup is tried even for error code 0, so a set that holds 0 still supplies its own
    // entry.
    if (const plat::CComPtr<ICDDResponseCode> code = ErrorResponseCode(variable, errorCode)) {
        entry = m_converter.xmlConvertEnumeratorEntry(WrapperRead(code.Get(), &ICDDResponseCode::get_Value),
                                                      WrapperRead(code.Get(), &ICDDResponseCode::get_Description).View(),
                                                      WrapperRead(code.Get(), &ICDDResponseCode::get_Help).View());
    } else if (errorCode != 0) {
        // Error code -5 becomes value 5 with the text "Error5", and the help is the variable's
        // error text.
        const std::int64_t magnitude = std::llabs(std::int64_t {errorCode});
        entry = m_converter.xmlConvertEnumeratorEntry(static_cast<std::int32_t>(magnitude), u"Error" + plat::DecimalText(magnitude),
                                                      WrapperRead(variable, &ICDDVariable::get_ErrorText).View());
    } else {
        // With no code found and error code 0, the entry is a fixed SUCCESS.
        entry = m_converter.xmlConvertEnumeratorEntry(0, u"SUCCESS", u"");
    }
    return u"<fdt:StatusInformation>" + entry + u"</fdt:StatusInformation>";
}

std::u16string clsDocumentation::GetDisplayText(ICDDVariable* variable)
{
    const plat::CComPtr<ICDDType> type = WrapperRead(variable, &ICDDVariable::get_TypeInfo);
    switch (WrapperRead(type.Get(), &ICDDType::get_Kind)) {
    case i_ddvTBitEnumerator: {
        const plat::CComPtr<ICDDCommonVariant> value = WrapperRead(variable, &ICDDVariable::get_Value);
        const LONG bits = WrapperRead(value.Get(), &ICDDCommonVariant::get_Long);
        const plat::CComPtr<ICDDBitEnumeratorSet> set = WrapperRead(type.Get(), &ICDDType::get_BitEnumeratorSet);
        std::u16string text;
        bool first = true;
        ForEachWrapperElement<ICDDBitEnumerator>(set.Get(), [&](ICDDBitEnumerator* enumerator) {
            const LONG mask = WrapperRead(enumerator, &ICDDBitEnumerator::get_Value);
            // An enumerator is listed only when all of its mask bits are set. For bits 0110, mask
            // 0010 is listed but mask 0011 is not. A zero mask always matches.
            if ((mask & bits) != mask)
                return;
            if (!first)
                text += kBitTextSeparator;
            first = false;
            text += TranslateText(WrapperRead(enumerator, &ICDDBitEnumerator::get_Description).View());
        });
        return text;
    }
    case i_ddvTDateAndTime: {
        const plat::CComPtr<ICDDCommonVariant> value = WrapperRead(variable, &ICDDVariable::get_Value);
        const plat::CVariant stored = WrapperRead(value.Get(), &ICDDCommonVariant::get_ValueAsVariant);
        plat::CVariant number;
        // A value that does not convert to a double is treated as 0.0 before it is decoded.
        const double packed = SUCCEEDED(number.ChangeType(VT_R8, &stored)) ? number.dblVal : 0.0;
        return LocaleDateTimeText(xmlTools_DecodeProfibusDate(packed));
    }
    default:
        return TranslateText(WrapperRead(variable, &ICDDVariable::get_DisplayString).View());
    }
}

void clsDocumentation::ReportItemProgress()
{
    // Without a sink or with a zero total nothing is reported, which also avoids dividing by zero.
    if (!m_progressSink || m_total == 0)
        return;
    // The share is rounded half to even. For example, 1 of 3 gives 33.33, shown as 33, and 2 of 3
    // gives 66.67, shown as 67.
    const double share = plat::RoundHalfEven(static_cast<double>(m_count) * 100.0 / m_total);
    ReportProgress(static_cast<std::int16_t>(share > 100.0 ? 100.0 : share), true);
}

void clsDocumentation::ReportProgress(std::int16_t percent, bool show)
{
    if (!m_progressSink)
        return;
    // The system tag is read from the model provider on each report, so the provider must be set
    // whenever a sink exists.
    const plat::CBstr systemTag = WrapperRead(m_modelProvider.Get(), &IFdtModelProvider::get_systemTag);
    const plat::CBstr title(TranslateText(kProgressTitle));
    m_progressSink->OnProgress(systemTag.Get(), title.Get(), percent, show ? VARIANT_TRUE : VARIANT_FALSE);
}
