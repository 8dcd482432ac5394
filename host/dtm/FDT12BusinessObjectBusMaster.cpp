// The bus-master configuration part: the DP slave parameter set of the
// device as hexadecimal text, composed from and analysed into the
// "_KVXGSD_" host variables of the offline data set. A variable the
// description does not define adds no octets and is not assigned.
#include "host/dtm/FDT12BusinessObject.h"

#include "host/documents/FDT12Utils.h"
#include "host/documents/GsdModuleSlots.h"
#include "host/documents/HostError.h"
#include "host/documents/StringUtil.h"
#include "host/documents/WrapperRead.h"
#include "platform/base/CaseFold.h"
#include "platform/base/CodePage.h"
#include "platform/com/Bstr.h"

#include <algorithm>
#include <cstdio>

namespace {

// Each of these names is looked up in the offline status of the context. A name the description
// does not define makes ToBin return empty text and makes Assign do nothing, so composing and
// analysing can use every name without checking for it first.
constexpr char16_t kSIFlag[] = u"_KVXGSD_SIFlag";
constexpr char16_t kSlaveType[] = u"_KVXGSD_SlaveType";
constexpr char16_t kOctetReserved[] = u"_KVXGSD_OctetReserved";
constexpr char16_t kC1Timeout[] = u"_KVXGSD_C1_Timeout";
constexpr char16_t kRemainingReserved[] = u"_KVXGSD_1_6_OctetReserverd";
constexpr char16_t kParamFlags[] = u"_KVXGSD_ParamFlags";
constexpr char16_t kWatchDogZeit[] = u"_KVXGSD_WatchDogZeit";
constexpr char16_t kWatchDog1[] = u"_KVXGSD_WatchDog1";
constexpr char16_t kWatchDog2[] = u"_KVXGSD_WatchDog2";
constexpr char16_t kMinTsdr[] = u"_KVXGSD_minTsdr";
constexpr char16_t kIdentNumber[] = u"_KVXGSD_identNumber";
constexpr char16_t kGroupIdent[] = u"_KVXGSD_groupIdent";
constexpr char16_t kDpv1Status1[] = u"_KVXGSD_DPV1_Status_1";
constexpr char16_t kDpv1Status2[] = u"_KVXGSD_DPV1_Status_2";
constexpr char16_t kDpv1Status3[] = u"_KVXGSD_DPV1_Status_3";
constexpr char16_t kUserPrm[] = u"_KVXGSD_userPrm";
constexpr char16_t kAddTab[] = u"_KVXGSD_AddTab";
constexpr char16_t kSlaveUserData[] = u"_KVXGSD_SlaveUserData";

// The six one-octet DP-V1 fields that "_KVXGSD_OctetReserved" replaces
// (with C1_Timeout and the remaining reserved octets).
constexpr const char16_t* kDpv1OctetFields[] = {
    u"_KVXGSD_Max_Diag_Data_Len", u"_KVXGSD_Max_Alarm_Len", u"_KVXGSD_Max_Channel_Data_Len",
    u"_KVXGSD_Diag_Upd_Delay",    u"_KVXGSD_Alarm_Mode",    u"_KVXGSD_Add_SI_Flag",
};

// The SI flag value is ORed with this bit when composing, so the bit is set in the first octet
// whatever the variable holds. Analysing assigns the octet back with the bit as read.
constexpr std::int32_t kActiveBit = 0x80;
// Prm_Data_Len counts itself and the ten fixed octets of Prm_Data.
constexpr std::int32_t kFixedPrmLength = 12;
// This is a length field of 2 with no text after it. ConvertTextBlockToBin returns it for an empty
// text, and analysing takes no text when it reads a length of 2.
constexpr char16_t kEmptyBlock[] = u"0002";

// Half of a digit count, a half rounded to the even neighbour.
std::int32_t HalfRoundedToEven(std::size_t digits)
{
    // The digit count is two per octet, so an even count halves exactly; for example, 6 digits
    // give 3.
    const auto half = static_cast<std::int32_t>(digits / 2);
    if (digits % 2 == 0)
        return half;
    // For 5 digits the half 2 is even and is kept. For 7 digits the half 3 is odd and becomes 4.
    return half % 2 == 0 ? half : half + 1;
}

// A length field's value: the octets of the text plus the two of the field.
std::int32_t BlockLength(std::size_t digits)
{
    // (digits / 2 + 2) rounds like digits / 2 rounded and 2 added, as 2 is even.
    return HalfRoundedToEven(digits) + 2;
}

std::u16string WithLengthField(std::u16string text)
{
    // The text gets a four-digit length field in front. For example, "0A0B0C" has 6 digits, so the
    // length is 3 + 2 = 5, giving "0005" followed by "0A0B0C".
    return clsFDT12BusinessObject::FormatHexBytes(BlockLength(text.size()), 2) + text;
}

// The offline "_KVXGSD_" variables of one core context.
class CGsdVariables {
public:
    // The processing model and the offline status are read once here. Every later lookup and
    // write-back goes through these two pointers.
    explicit CGsdVariables(IDDContext* context)
        : m_context(context),
          m_model(WrapperRead(context, &IDDContext::get_ProcessingModel)),
          m_status(WrapperRead(context, &IDDContext::get_Status, i_ddmaTOffline))
    {
    }

    // Null when the description has no such variable.
    plat::CComPtr<ICDDDefinition> Definition(std::u16string_view name) const
    {
        const plat::CBstr ident(name);
        // If the lookup fails, this returns null instead of an error, which is how IsDefined and
        // the converters tell that a name is absent.
        return TryWrapperRead(m_status.Get(), &IDDStatus::get_Definition, ident.Get()).value_or(nullptr);
    }
    bool IsDefined(std::u16string_view name) const { return static_cast<bool>(Definition(name)); }

    plat::CComPtr<ICDDVariable> Variable(ICDDDefinition* definition) const
    {
        // The variable is read from the offline data set, the same one whose status supplied the
        // definition.
        return WrapperRead(m_model.Get(), &IDDProcessingModel::get_Variable, i_ddmaTOffline, definition);
    }

    static std::int32_t KindOf(ICDDVariable* variable)
    {
        const plat::CComPtr<ICDDType> type = WrapperRead(variable, &ICDDVariable::get_TypeInfo);
        return WrapperRead(type.Get(), &ICDDType::get_Kind);
    }

    static std::int32_t LongOf(ICDDVariable* variable)
    {
        const plat::CComPtr<ICDDCommonVariant> value = WrapperRead(variable, &ICDDVariable::get_Value);
        return WrapperRead(value.Get(), &ICDDCommonVariant::get_Long);
    }

    static std::u16string TextOf(ICDDVariable* variable)
    {
        const plat::CComPtr<ICDDCommonVariant> value = WrapperRead(variable, &ICDDVariable::get_Value);
        return WrapperRead(value.Get(), &ICDDCommonVariant::get_String).Text();
    }

    // An integer variable as many octets as its type's size, a text
    // variable as stored; nothing for another kind or a missing variable.
    // `flags` is ORed into an integer value.
    std::u16string ToBin(std::u16string_view name, std::int32_t flags = 0) const
    {
        const plat::CComPtr<ICDDDefinition> definition = Definition(name);
        if (!definition)
            return {};
        const plat::CComPtr<ICDDVariable> variable = Variable(definition.Get());
        const plat::CComPtr<ICDDType> type = WrapperRead(variable.Get(), &ICDDVariable::get_TypeInfo);
        // Only integer and text kinds produce octets. An enumerated variable gives empty text
        // here, although Assign accepts one.
        switch (WrapperRead(type.Get(), &ICDDType::get_Kind)) {
        case i_ddvTInt:
            // The value is printed as hex with two digits per octet of the type's size; for
            // example, a 2-octet integer holding 0x1234 gives "1234". `flags` only sets bits.
            return clsFDT12BusinessObject::FormatHexBytes(LongOf(variable.Get()) | flags,
                                                          WrapperRead(type.Get(), &ICDDType::get_Size));
        case i_ddvTASCII:
            // The text is used as stored, with no length field and no check that it is hex.
            return TextOf(variable.Get());
        default:
            return {};
        }
    }

    // The Cfg identifier of the module chosen in a slot: the help text of
    // the chosen enumerator.
    std::u16string ModuleIdentifier(ICDDDefinition* setup) const
    {
        const plat::CComPtr<ICDDVariable> variable = Variable(setup);
        const plat::CComPtr<ICDDType> type = WrapperRead(variable.Get(), &ICDDVariable::get_TypeInfo);
        const plat::CComPtr<ICDDEnumeratorSet> enumerators = WrapperRead(type.Get(), &ICDDType::get_EnumeratorSet);
        const plat::CComPtr<ICDDEnumerator> chosen =
            WrapperRead(enumerators.Get(), &ICDDEnumeratorSet::get_Item, LongOf(variable.Get()));
        return WrapperRead(chosen.Get(), &ICDDEnumerator::get_Help).Text();
    }

    // Integer and enumerated variables take the value as a 32-bit number,
    // text variables as text; others keep theirs. The variable is written
    // back in every case.
    void Assign(std::u16string_view name, const VARIANT& value) const
    {
        const plat::CComPtr<ICDDDefinition> definition = Definition(name);
        if (!definition)
            return;
        const plat::CComPtr<ICDDVariable> variable = Variable(definition.Get());
        const std::int32_t kind = KindOf(variable.Get());
        // Integer and enumerated variables share the 32-bit conversion, so a number read from the
        // part fits either kind.
        if (kind == i_ddvTInt || kind == i_ddvTEnumerator)
            Put(variable.Get(), value, VT_I4);
        else if (kind == i_ddvTASCII)
            Put(variable.Get(), value, VT_BSTR);
        // The write goes through the processing model using the variable's own definition and its
        // current value. For a kind that is neither integer, enumerated nor text, the unchanged
        // value is written back.
        const plat::CComPtr<ICDDDefinition> own = WrapperRead(variable.Get(), &ICDDVariable::get_Definition);
        const plat::CComPtr<ICDDCommonVariant> stored = WrapperRead(variable.Get(), &ICDDVariable::get_Value);
        i_enumDDBuiltinResponses response = i_BI_SUCCESS;
        // The HRESULT of the write is passed to Check.
        wrapper_read::Check(m_model->WriteVariableValue(i_ddmaTOffline, own.Get(), stored.Get(), &response));
    }
    void Assign(std::u16string_view name, std::int32_t value) const
    {
        // This builds a 32-bit integer variant, so a number is stored the same way whether it came
        // from one octet or two.
        plat::CVariant number;
        number.vt = VT_I4;
        number.lVal = value;
        Assign(name, number);
    }
    void Assign(std::u16string_view name, std::u16string_view text) const
    {
        Assign(name, plat::CVariant(text));
    }

    IDDContext* Context() const { return m_context; }

private:
    static void Put(ICDDVariable* variable, const VARIANT& value, VARTYPE type)
    {
        plat::CVariant converted;
        // Converting with the invariant locale means a text such as "12" becomes 12 regardless of
        // the user's locale settings.
        wrapper_read::Check(VariantChangeTypeEx(&converted, &value, LOCALE_INVARIANT, 0, type));
        wrapper_read::Check(variable->put_ValueAsVariant(converted));
    }

    IDDContext* m_context;
    plat::CComPtr<IDDProcessingModel> m_model;
    plat::CComPtr<IDDStatus> m_status;
};

std::u16string ConvertOctetReservedToBin(const CGsdVariables& variables)
{
    // A defined "_KVXGSD_OctetReserved" stands for all twelve octets on its own. Otherwise the six
    // one-octet fields, C1_Timeout and the remaining reserved octets are joined in that order,
    // which is the order AnalyzeBusMasterConfigurationPart reads them.
    if (variables.IsDefined(kOctetReserved))
        return variables.ToBin(kOctetReserved);
    std::u16string octets;
    for (const char16_t* name : kDpv1OctetFields)
        octets += variables.ToBin(name);
    return octets + variables.ToBin(kC1Timeout) + variables.ToBin(kRemainingReserved);
}

std::u16string ConvertPrmDataToBin(const CGsdVariables& variables)
{
    std::u16string prm = variables.ToBin(kParamFlags);
    // A defined watchdog time replaces the two separate watchdog octets. Analysing rebuilds it as
    // watchDog1 * 256 + watchDog2.
    if (variables.IsDefined(kWatchDogZeit))
        prm += variables.ToBin(kWatchDogZeit);
    else
        prm += variables.ToBin(kWatchDog1) + variables.ToBin(kWatchDog2);
    prm += variables.ToBin(kMinTsdr) + variables.ToBin(kIdentNumber) + variables.ToBin(kGroupIdent);
    // The three DP-V1 status octets are added only when the first is defined. Otherwise analysing
    // has put them in front of the user parameters, so they come back through "_KVXGSD_userPrm".
    if (variables.IsDefined(kDpv1Status1))
        prm += variables.ToBin(kDpv1Status1) + variables.ToBin(kDpv1Status2) + variables.ToBin(kDpv1Status3);
    prm += variables.ToBin(kUserPrm);
    // The length field counts every octet added above plus its own two.
    return WithLengthField(std::move(prm));
}

// Slots from the highest down, each identifier put in front, so that
// Cfg_Data lists slot 1 first and leaves out the empty slots ("00") after
// the last used one. Without "_KVXGSD_MaxModule" the device has no slots.
std::u16string ConvertCfgDataToBin(const CGsdVariables& variables)
{
    const plat::CComPtr<ICDDDefinition> maxModule = variables.Definition(kGsdMaxModuleName);
    // A missing "_KVXGSD_MaxModule" gives zero slots, so the loop is skipped and the result is
    // just "0002".
    const std::int32_t slots = maxModule ? CGsdVariables::LongOf(variables.Variable(maxModule.Get()).Get()) : 0;
    std::u16string cfg;
    std::int32_t octets = 0;
    bool trailing = true;
    for (std::int32_t slot = slots; slot >= 1; --slot) {
        const std::u16string name = GsdChannelSetupName(slot);
        const plat::CComPtr<ICDDDefinition> setup = variables.Definition(name);
        // A slot without a setup variable is reported and skipped. It adds nothing and leaves
        // `trailing` unchanged.
        if (!setup) {
            ShowChannelModuleError(variables.Context(), name);
            continue;
        }
        std::u16string identifier = variables.ModuleIdentifier(setup.Get());
        // Example with three slots holding "11", "22" and "00": slot 3 is "00" and trailing, so it
        // is dropped. Slot 2 gives cfg "22" with 1 octet, and slot 1 gives "1122" with 2 octets.
        // An "00" between used slots is kept.
        if (identifier != u"00" || !trailing) {
            octets += HalfRoundedToEven(identifier.size());
            cfg.insert(0, identifier);
            trailing = false;
        }
    }
    // The octet count is summed per identifier rather than taken from the joined text, and then 2
    // is added for the field itself. The example above gives "0004" followed by "1122".
    return clsFDT12BusinessObject::FormatHexBytes(octets + 2, 2) + cfg;
}

// An empty text gives the empty block.
std::u16string ConvertTextBlockToBin(const CGsdVariables& variables, std::u16string_view name)
{
    std::u16string text = variables.ToBin(name);
    // An empty text also covers a variable that is not defined or is not of text kind.
    if (text.empty())
        return kEmptyBlock;
    return WithLengthField(std::move(text));
}

std::u16string TwoHexDigits(std::int32_t value)
{
    // This writes one octet as two hex digits; for example, 3 gives "03".
    return clsFDT12BusinessObject::FormatHexBytes(value, 1);
}

} // namespace

std::u16string clsFDT12BusinessObject::FormatHexBytes(std::int32_t value, std::int32_t byteCount)
{
    // Each octet takes two digits. A zero or negative count gives empty text.
    const std::size_t width = byteCount > 0 ? 2 * static_cast<std::size_t>(byteCount) : 0;
    char digits[16];
    // The cast to unsigned prints a negative value as its 32-bit pattern, which fits in the
    // 16-character buffer.
    std::snprintf(digits, sizeof digits, "%X", static_cast<std::uint32_t>(value));
    std::u16string text = plat::Utf8ToUtf16(digits);
    // Zeros are added on the left; for example, value 5 with 2 octets goes from "5" to "0005".
    if (text.size() < width)
        text.insert(0, width - text.size(), u'0');
    // The text is sized to exactly `width` digits.
    text.resize(width);
    return text;
}

std::u16string clsFDT12BusinessObject::ReadOctetsFromBin(std::u16string_view text, std::int32_t& position,
                                                         std::int32_t byteCount)
{
    // Two hex digits are read per octet; a count of zero or less reads nothing.
    const std::int64_t count = byteCount > 0 ? 2 * std::int64_t {byteCount} : 0;
    // `position` is a 1-based digit index, and a value below 1 is treated as 1.
    const std::int64_t start = std::max<std::int64_t>(position, 1) - 1;
    // The position always moves on by the full count, even past the end of the text. It is held at
    // INT32_MAX so it cannot overflow.
    position = static_cast<std::int32_t>(std::min<std::int64_t>(position + count, INT32_MAX));
    if (start >= static_cast<std::int64_t>(text.size()))
        return {};
    // For example, "0012AB" from position 1 with 2 octets returns "0012" and leaves position at 5.
    // Near the end, substr returns fewer digits.
    return std::u16string(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(count)));
}

std::int32_t clsFDT12BusinessObject::ReadNumberFromBin(std::u16string_view text, std::int32_t& position,
                                                       std::int32_t byteCount)
{
    return FDT12Utils_HexToLong(ReadOctetsFromBin(text, position, byteCount));
}

std::u16string clsFDT12BusinessObject::ComposeBusMasterConfigurationPart()
{
    const plat::CComPtr<IDDContext> context = GetContext();
    const CGsdVariables variables(context.Get());
    // Without an SI flag variable the part is empty and nothing else is read.
    std::u16string part = variables.ToBin(kSIFlag, kActiveBit);
    if (part.empty())
        return {};
    // The order of the blocks below is the order the analysis reads them. Changing one side means
    // changing the other.
    part += variables.ToBin(kSlaveType);
    part += ConvertOctetReservedToBin(variables);
    part += ConvertPrmDataToBin(variables);
    part += ConvertCfgDataToBin(variables);
    part += ConvertTextBlockToBin(variables, kAddTab);
    part += ConvertTextBlockToBin(variables, kSlaveUserData);
    // The whole part gets a length field counting its own octets plus two.
    return WithLengthField(std::move(part));
}

void clsFDT12BusinessObject::AnalyzeBusMasterConfigurationPart(std::u16string_view part)
{
    // The copy is needed because the other overload folds the case of the text in place.
    std::u16string copy(part);
    AnalyzeBusMasterConfigurationPart(copy);
}

void clsFDT12BusinessObject::AnalyzeBusMasterConfigurationPart(std::u16string& part)
{
    // A part of only blanks leaves every variable unchanged.
    if (STRING_UTIL_TrimBlanks(part).empty())
        return;
    // The whole text is case-folded, including the AddTab and slave user data texts that are later
    // assigned as read.
    std::transform(part.begin(), part.end(), part.begin(), plat::FoldCase);
    const plat::CComPtr<IDDContext> context = GetContext();
    const CGsdVariables variables(context.Get());
    std::int32_t position = 1;
    const auto read = [&](std::int32_t octets) { return ReadNumberFromBin(part, position, octets); };
    const auto take = [&](std::int32_t octets) { return ReadOctetsFromBin(part, position, octets); };

    // The total length is read only to move past it.
    read(2); // Slave_Para_Len
    const std::int32_t slFlag = read(1);
    const std::int32_t slaveType = read(1);
    const bool octetReserved = variables.IsDefined(kOctetReserved);
    std::u16string reserved;
    std::int32_t dpv1Fields[std::size(kDpv1OctetFields)] = {};
    std::int32_t c1Timeout = 0;
    if (octetReserved) {
        // Both layouts take twelve octets: either this single block, or six one-octet fields plus
        // a 2-octet C1_Timeout and 4 reserved octets, or six fields plus 6 reserved octets.
        reserved = take(12);
    } else {
        for (std::int32_t& field : dpv1Fields)
            field = read(1);
        if (variables.IsDefined(kC1Timeout)) {
            c1Timeout = read(2);
            reserved = take(4);
        } else {
            reserved = take(6);
        }
    }

    // Prm_Data_Len minus the twelve fixed octets gives the user parameter length; for example, 15
    // leaves 3 octets, or 6 digits.
    const std::int32_t prmLength = read(2);
    const std::int32_t stationStatus = read(1);
    // Two watchdog octets and three status octets are always read, whatever the description
    // defines, so the positions after them stay fixed.
    const std::int32_t watchDog1 = read(1);
    const std::int32_t watchDog2 = read(1);
    const std::int32_t minTsdr = read(1);
    const std::int32_t identNumber = read(2);
    const std::int32_t groupIdent = read(1);
    const std::int32_t status1 = read(1);
    const std::int32_t status2 = read(1);
    const std::int32_t status3 = read(1);
    std::u16string userPrm = prmLength - kFixedPrmLength > 0 ? take(prmLength - kFixedPrmLength) : std::u16string();

    const std::int32_t cfgLength = read(2);
    // Cfg_Data is skipped and never assigned, because slot choices are not rebuilt from it.
    if (cfgLength > 2)
        take(cfgLength - 2);
    const std::int32_t addTabLength = read(2);
    // A length of 2 or less means an empty text.
    const std::u16string addTab = addTabLength > 2 ? take(addTabLength - 2) : std::u16string();
    const std::int32_t userDataLength = read(2);
    const std::u16string userData = userDataLength > 2 ? take(userDataLength - 2) : std::u16string();

    variables.Assign(kSIFlag, slFlag);
    variables.Assign(kSlaveType, slaveType);
    if (octetReserved) {
        variables.Assign(kOctetReserved, reserved);
    } else {
        for (std::size_t i = 0; i < std::size(kDpv1OctetFields); ++i)
            variables.Assign(kDpv1OctetFields[i], dpv1Fields[i]);
        variables.Assign(kC1Timeout, c1Timeout);
        variables.Assign(kRemainingReserved, reserved);
    }
    variables.Assign(kParamFlags, stationStatus);
    if (!variables.IsDefined(kWatchDogZeit)) {
        variables.Assign(kWatchDog1, watchDog1);
        variables.Assign(kWatchDog2, watchDog2);
    } else {
        // The two octets form one big-endian number; for example, 0x01 and 0x02 give 258.
        variables.Assign(kWatchDogZeit, watchDog1 * 256 + watchDog2);
    }
    variables.Assign(kMinTsdr, minTsdr);
    variables.Assign(kIdentNumber, identNumber);
    variables.Assign(kGroupIdent, groupIdent);
    if (!variables.IsDefined(kDpv1Status1)) {
        // Without DP-V1 status variables, the three octets are kept as hex in front of the user
        // parameters; for example, 1, 2 and 3 give "010203" followed by the rest.
        userPrm.insert(0, TwoHexDigits(status1) + TwoHexDigits(status2) + TwoHexDigits(status3));
    } else {
        variables.Assign(kDpv1Status1, status1);
        variables.Assign(kDpv1Status2, status2);
        variables.Assign(kDpv1Status3, status3);
    }
    variables.Assign(kUserPrm, userPrm);
    variables.Assign(kAddTab, addTab);
    variables.Assign(kSlaveUserData, userData);
}
