/*
 * Decides whether the device still matches the offline data set by walking the items of one menu
 * from the offline description and comparing each item's online and offline state. Run finds the
 * menu through CompareMenuName and OfflineDefinition, then hands each item's definition to
 * CompareItem, which dispatches by kind to the variable, array or record comparison; records go on
 * to CompareMember for each member. The processing model is read once in the constructor and
 * shared by every comparison, and the first answer other than Equal stops the walk.
 */
#include "host/documents/OnlineCompare.h"

#include "host/documents/StdResources.h"
#include "host/documents/WrapperRead.h"

#include <optional>
#include <utility>

namespace {

// The message texts are prefixes: the failing definition's name is appended before Tell sends
// them, and for a communication error also the device's error text.
constexpr char16_t kArrayValueMessage[] = u"COMPARE FAILED (VALUE) : ARRAY ";
constexpr char16_t kArrayValidityMessage[] = u"COMPARE FAILED (VALIDITY): ARRAY ";
constexpr char16_t kCommunicationErrorMessage[] = u"COMPARE FAILED: COMMUNICATION ERROR, VARIABLE ";
constexpr char16_t kVariableValueMessage[] = u"COMPARE FAILED (VALUE): VARIABLE ";
constexpr char16_t kVariableValidityMessage[] = u"COMPARE FAILED (VALIDITY): VARIABLE ";

using EAnswer = COnlineCompare::EAnswer;

std::u16string NameOf(ICDDDefinition* definition)
{
    return WrapperRead(definition, &ICDDDefinition::get_Name).Text();
}

template <typename Object>
std::u16string DefinitionNameOf(Object* object)
{
    const plat::CComPtr<ICDDDefinition> definition = WrapperRead(object, &Object::get_Definition);
    return NameOf(definition.Get());
}

// Values of these classes change by themselves or never leave the DTM.
bool IsPassedOver(ICDDVariableClass* classes)
{
    // A null class object passes nothing over; otherwise either the Dynamic or the Local class
    // flag is enough to skip the value.
    return classes
           && (WrapperRead(classes, &ICDDVariableClass::get_ClassInfo, i_ddvCDynamic)
               || WrapperRead(classes, &ICDDVariableClass::get_ClassInfo, i_ddvCLocal));
}

// Equal only when the comparison says so: values that cannot be compared differ.
template <typename Object, typename I>
bool ComparesEqual(Object* left, HRESULT (I::*compare)(Object*, VARIANT_BOOL*), Object* right)
{
    // Starts false, so a compare call that fails without writing its result still reads as
    // unequal; a null left side answers false before any call.
    VARIANT_BOOL equal = VARIANT_FALSE;
    return left && SUCCEEDED((left->*compare)(right, &equal)) && equal != VARIANT_FALSE;
}

bool SameValue(ICDDVariable* left, ICDDVariable* right)
{
    const plat::CComPtr<ICDDCommonVariant> leftValue = WrapperRead(left, &ICDDVariable::get_Value);
    const plat::CComPtr<ICDDCommonVariant> rightValue = WrapperRead(right, &ICDDVariable::get_Value);
    return ComparesEqual(leftValue.Get(), &ICDDCommonVariant::CompareToCDDCommonVariant, rightValue.Get());
}

// The arrays' elements, one by one. The arrays as whole objects would also
// compare when and how they were read, which a fresh read never matches.
bool SameElements(ICDDArray* left, ICDDArray* right)
{
    // Different element counts differ at once; two empty arrays compare equal, since the loop
    // never runs.
    const LONG count = WrapperRead(left, &ICDDArray::get_NumberOfElements);
    if (count != WrapperRead(right, &ICDDArray::get_NumberOfElements))
        return false;
    for (LONG index = 0; index < count; ++index) {
        const plat::CComPtr<ICDDCommonVariant> leftItem = WrapperRead(left, &ICDDArray::get_Item, index);
        const plat::CComPtr<ICDDCommonVariant> rightItem = WrapperRead(right, &ICDDArray::get_Item, index);
        if (!ComparesEqual(leftItem.Get(), &ICDDCommonVariant::CompareToCDDCommonVariant, rightItem.Get()))
            return false;
    }
    return true;
}

// A member ident that is a whole decimal number.
std::optional<LONG> IdentNumber(const std::u16string& ident)
{
    // At most nine digits, so the largest accepted ident, 999999999, fits a 32-bit LONG without
    // overflow. For example "12" gives 12, "007" gives 7, and "1a" or an empty ident gives no
    // number.
    if (ident.empty() || ident.size() > 9)
        return std::nullopt;
    LONG number = 0;
    for (const char16_t c : ident) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        number = number * 10 + (c - u'0');
    }
    return number;
}

// The offline member at the position the ident gives as a number; a
// description whose idents are names finds it by the same ident.
plat::CComPtr<ICDDMember> OfflineMember(ICDDMemberList* members, const std::u16string& ident)
{
    // A numeric ident is used as the item position, so ident "3" asks for item 3; a failed read
    // gives null, which CompareMember answers as not equal.
    if (const std::optional<LONG> number = IdentNumber(ident))
        return TryWrapperRead(members, &ICDDMemberList::get_Item, *number).value_or(nullptr);
    plat::CComPtr<ICDDMember> found;
    ForEachWrapperElement<ICDDMember>(members, [&](ICDDMember* member) {
        // The walk cannot stop early, so the found check keeps the first member with that ident.
        if (!found && member && WrapperRead(member, &ICDDMember::get_Ident).Text() == ident)
            found = member;
    });
    return found;
}

} // namespace

// The processing model is read once here; every comparison reads both the online and the offline
// side through it.
COnlineCompare::COnlineCompare(IDDContext* context, CMessageSink messages)
    : m_context(context), m_model(WrapperRead(context, &IDDContext::get_ProcessingModel)),
      m_messages(std::move(messages))
{
}

EAnswer COnlineCompare::Run()
{
    const plat::CComPtr<ICDDMenu> menu = CompareMenu();
    // No menu under either name means nothing can be compared, which Run reports as a
    // communication error.
    if (!menu)
        return EAnswer::CommunicationError;
    const plat::CComPtr<ICDDMenuItemList> items = WrapperRead(menu.Get(), &ICDDMenu::get_MenuItems);
    EAnswer answer = EAnswer::Equal;
    ForEachWrapperElement<ICDDMenuItem>(items.Get(), [&](ICDDMenuItem* item) {
        // Once an answer is not Equal, the remaining items are skipped, so the first such answer
        // is the result; null items are passed over, and an empty menu answers Equal.
        if (answer != EAnswer::Equal || !item)
            return;
        const plat::CComPtr<ICDDDefinition> definition = WrapperRead(item, &ICDDMenuItem::get_Definition);
        answer = CompareItem(definition.Get());
    });
    return answer;
}

plat::CComPtr<ICDDMenu> COnlineCompare::CompareMenu() const
{
    const plat::CComPtr<ICDDDefinition> definition = OfflineDefinition(CompareMenuName());
    if (!definition)
        return nullptr;
    plat::CComPtr<ICDDMenu> menu;
    // The definition comes from the offline store, but the menu is requested in the online mode; a
    // failing call gives null rather than raising.
    if (FAILED(m_model->get_Menu(i_ddmaTOnline, definition.Get(), menu.Out())))
        return nullptr;
    return menu;
}

std::u16string COnlineCompare::CompareMenuName() const
{
    const plat::CComPtr<IDDInformation> information = WrapperRead(m_context.Get(), &IDDContext::get_Information);
    const auto entry = [&](i_enumStandardMenu menu) {
        const std::optional<plat::CBstr> text =
            TryWrapperRead(information.Get(), &IDDInformation::get_StandardMenuEntry, menu);
        return text ? modStdResources_TextBeforeBracket(text->Text()) : std::u16string();
    };
    std::u16string name = entry(i_kvxsMOnlineCompare);
    // Falls back to the upload menu when the online-compare entry is missing or empty, or when the
    // offline description holds no definition of that name.
    if (name.empty() || !OfflineDefinition(name))
        name = entry(i_kvxsMUpload);
    return name;
}

plat::CComPtr<ICDDDefinition> COnlineCompare::OfflineDefinition(std::u16string_view name) const
{
    const std::optional<plat::CComPtr<IDDStatus>> status =
        TryWrapperRead(m_context.Get(), &IDDContext::get_Status, i_ddmaTOffline);
    // A missing offline status or an empty name gives null, so CompareMenuName treats an unnamed
    // entry as absent.
    if (!status || name.empty())
        return nullptr;
    const plat::CBstr text(name);
    return TryWrapperRead(status->Get(), &IDDStatus::get_Definition, text.Get()).value_or(nullptr);
}

EAnswer COnlineCompare::CompareItem(ICDDDefinition* definition)
{
    switch (WrapperRead(definition, &ICDDDefinition::get_Kind)) {
    case i_ddoKVariableDef:
        return CompareVariable(definition);
    case i_ddoKArrayDef:
        return CompareArray(definition);
    case i_ddoKRecordDef:
        return CompareRecord(definition);
    default:
        return EAnswer::Equal;
    }
}

EAnswer COnlineCompare::CompareVariable(ICDDDefinition* definition)
{
    const plat::CComPtr<ICDDVariable> offline =
        WrapperRead(m_model.Get(), &IDDProcessingModel::get_Variable, i_ddmaTOffline, definition);
    // The class comes from the offline variable and is checked before the device is read, so
    // Dynamic or Local variables cost no device read.
    const plat::CComPtr<ICDDVariableClass> classes = WrapperRead(offline.Get(), &ICDDVariable::get_Class);
    if (IsPassedOver(classes.Get()))
        return EAnswer::Equal;
    const plat::CComPtr<ICDDVariable> device =
        WrapperRead(m_model.Get(), &IDDProcessingModel::ReadVariable, i_ddmaTOnline, definition);
    const bool deviceValid = WrapperRead(device.Get(), &ICDDVariable::get_Validity);
    const bool offlineValid = WrapperRead(offline.Get(), &ICDDVariable::get_Validity);
    if (deviceValid && offlineValid) {
        // A negative error code marks a failed device read; it is checked only when both sides are
        // valid.
        if (WrapperRead(device.Get(), &ICDDVariable::get_ErrorCode) < 0) {
            Tell(kCommunicationErrorMessage + DefinitionNameOf(device.Get()) + u", Error: "
                 + WrapperRead(device.Get(), &ICDDVariable::get_ErrorText).Text());
            return EAnswer::CommunicationError;
        }
        if (!SameValue(device.Get(), offline.Get())) {
            Tell(kVariableValueMessage + DefinitionNameOf(offline.Get()));
            return EAnswer::NotEqual;
        }
    } else if (deviceValid != offlineValid) {
        Tell(kVariableValidityMessage + DefinitionNameOf(offline.Get()));
        return EAnswer::NotEqual;
    }
    return EAnswer::Equal;
}

EAnswer COnlineCompare::CompareArray(ICDDDefinition* definition)
{
    const plat::CComPtr<ICDDArray> device =
        WrapperRead(m_model.Get(), &IDDProcessingModel::get_ReadArray, i_ddmaTOnline, definition);
    const plat::CComPtr<ICDDArray> offline =
        WrapperRead(m_model.Get(), &IDDProcessingModel::get_Array, i_ddmaTOffline, definition);
    const bool deviceValid = WrapperRead(device.Get(), &ICDDArray::get_Validity);
    const bool offlineValid = WrapperRead(offline.Get(), &ICDDArray::get_Validity);
    // Unlike variables, the class is taken from the device's array and checked only after both
    // sides are read and found valid.
    if (deviceValid && offlineValid) {
        const plat::CComPtr<ICDDVariableClass> classes = WrapperRead(device.Get(), &ICDDArray::get_Class);
        if (IsPassedOver(classes.Get()))
            return EAnswer::Equal;
        if (!SameElements(device.Get(), offline.Get())) {
            Tell(kArrayValueMessage + DefinitionNameOf(offline.Get()));
            return EAnswer::NotEqual;
        }
    } else if (deviceValid != offlineValid) {
        Tell(kArrayValidityMessage + DefinitionNameOf(offline.Get()));
        return EAnswer::NotEqual;
    }
    return EAnswer::Equal;
}

// Records are compared without messages, since this const method never calls Tell; each side is
// started through StartRecord in its own mode.
EAnswer COnlineCompare::CompareRecord(ICDDDefinition* definition) const
{
    const plat::CComPtr<ICDDRecord> online =
        WrapperRead(m_model.Get(), &IDDProcessingModel::StartRecord, i_ddmaTOnline, definition);
    const plat::CComPtr<ICDDRecord> offline =
        WrapperRead(m_model.Get(), &IDDProcessingModel::StartRecord, i_ddmaTOffline, definition);
    const plat::CComPtr<ICDDMemberList> onlineMembers = WrapperRead(online.Get(), &ICDDRecord::get_Members);
    const plat::CComPtr<ICDDMemberList> offlineMembers = WrapperRead(offline.Get(), &ICDDRecord::get_Members);
    if (WrapperRead(onlineMembers.Get(), &ICDDMemberList::get_Count)
        != WrapperRead(offlineMembers.Get(), &ICDDMemberList::get_Count))
        return EAnswer::NotEqual;
    EAnswer answer = EAnswer::Equal;
    // Each online member is looked up on the offline side; after the first non-equal answer the
    // remaining members are skipped.
    ForEachWrapperElement<ICDDMember>(onlineMembers.Get(), [&](ICDDMember* member) {
        if (answer == EAnswer::Equal)
            answer = CompareMember(member, offlineMembers.Get());
    });
    return answer;
}

EAnswer COnlineCompare::CompareMember(ICDDMember* online, ICDDMemberList* offlineMembers) const
{
    const plat::CComPtr<ICDDMember> offline =
        OfflineMember(offlineMembers, WrapperRead(online, &ICDDMember::get_Ident).Text());
    if (!offline)
        return EAnswer::NotEqual;
    const plat::CComPtr<ICDDDefinition> onlineDefinition = WrapperRead(online, &ICDDMember::get_Definition);
    const plat::CComPtr<ICDDDefinition> offlineDefinition = WrapperRead(offline.Get(), &ICDDMember::get_Definition);
    // Matching idents are not enough: the two members must also carry definitions that the core
    // calls equal.
    if (!ComparesEqual(onlineDefinition.Get(), &ICDDDefinition::CompareToCDDDefinition, offlineDefinition.Get()))
        return EAnswer::NotEqual;
    const plat::CComPtr<ICDDVariable> onlineVariable = WrapperRead(online, &ICDDMember::get_Variable);
    const plat::CComPtr<ICDDVariable> offlineVariable = WrapperRead(offline.Get(), &ICDDMember::get_Variable);
    const bool onlineValid = WrapperRead(onlineVariable.Get(), &ICDDVariable::get_Validity);
    const bool offlineValid = WrapperRead(offlineVariable.Get(), &ICDDVariable::get_Validity);
    // The same three cases as CompareVariable, but silent: a negative online error code answers a
    // communication error, and members of class Dynamic or Local (taken from the online variable)
    // skip the value check.
    if (onlineValid && offlineValid) {
        if (WrapperRead(onlineVariable.Get(), &ICDDVariable::get_ErrorCode) < 0)
            return EAnswer::CommunicationError;
        const plat::CComPtr<ICDDVariableClass> classes = WrapperRead(onlineVariable.Get(), &ICDDVariable::get_Class);
        if (!IsPassedOver(classes.Get()) && !SameValue(onlineVariable.Get(), offlineVariable.Get()))
            return EAnswer::NotEqual;
    } else if (onlineValid != offlineValid) {
        return EAnswer::NotEqual;
    }
    return EAnswer::Equal;
}

void COnlineCompare::Tell(const std::u16string& text) const
{
    if (m_messages)
        m_messages(text);
}
