/*
 * Implements the getters and setters of the shared variable part once, for any wrapper whose
 * Wrapped() converts to a CDDObjectVariable; each one forwards to a single member of the object
 * through Part(). Getters hand results to dtm::GetText, GetFlag or GetScalar, or wrap sub-objects
 * with dtm::GetWrapped under this wrapper's Binding(). Setters go through dtm::Put, taking BSTR
 * values through BSTRToText and VARIANT_BOOL values by comparing with zero. The template has no
 * fields: each call reads or writes the wrapped object directly.
 */
#pragma once
// CObjectVariableMembers: the members that ICDDVariable and
// ICDDObjectVariable share, the value-holding part that variables and
// arrays have in common (CDDObjectVariable): texts, time-outs, the run-time
// state and flags, the class, the unit variable, response codes, the six
// action lists and the relations. Base is the wrapper shape (or a shape with
// more members) whose Wrapped() is a CDDObjectVariable or a class of it.
//
// Left to each class: the comparison, the VariableUnit getter (the two
// interfaces convert the unit text differently) and Available.
#include "core/automation/WrapperMembers.h"

// Base must provide Wrapped() and Binding() and must declare each of these members virtual, since
// each one is marked override.
template <typename Base>
class CObjectVariableMembers : public Base {
public:
    HRESULT get_ConstantUnit(BSTR* result) override
    {
        return dtm::GetText(result, [&] { return Part().getConstantUnit(); });
    }
    // The BSTR is taken through BSTRToText; the stored unit is read back only by each class's own
    // get_VariableUnit.
    HRESULT put_VariableUnit(BSTR value) override
    {
        return dtm::Put([&] { Part().putVariableUnit(BSTRToText(value)); });
    }
    HRESULT get_Help(BSTR* result) override
    {
        return dtm::GetText(result, [&] { return Part().getHelp(); });
    }
    HRESULT get_Label(BSTR* result) override
    {
        return dtm::GetText(result, [&] { return Part().getLabel(); });
    }
    HRESULT get_ReadTimeOut(LONG* result) override
    {
        return dtm::GetScalar(result, [&] { return Part().getReadTimeOut(); });
    }
    HRESULT get_WriteTimeOut(LONG* result) override
    {
        return dtm::GetScalar(result, [&] { return Part().getWriteTimeOut(); });
    }
    HRESULT get_Validity(VARIANT_BOOL* result) override
    {
        return dtm::GetFlag(result, [&] { return Part().getValidity(); });
    }
    HRESULT get_ErrorText(BSTR* result) override
    {
        return dtm::GetText(result, [&] { return Part().getErrorText(); });
    }
    // ErrorText and ErrorCode are written by separate setters; setting one here leaves the other
    // as it was.
    HRESULT put_ErrorText(BSTR value) override
    {
        return dtm::Put([&] { Part().putErrorText(BSTRToText(value)); });
    }
    HRESULT get_ErrorCode(LONG* result) override
    {
        return dtm::GetScalar(result, [&] { return Part().getErrorCode(); });
    }
    HRESULT put_ErrorCode(LONG value) override
    {
        return dtm::Put([&] { Part().putErrorCode(value); });
    }
    // The tick count of the last assignment, as a signed 32-bit number.
    HRESULT get_LastSetTime(LONG* result) override
    {
        // A value above 2147483647 keeps only its low 32 bits, read as signed: 3000000000 comes
        // back as -1294967296.
        return dtm::GetScalar(result, [&] { return static_cast<std::int32_t>(Part().getLastSetTime()); });
    }
    HRESULT get_IsChecked(VARIANT_BOOL* result) override
    {
        return dtm::GetFlag(result, [&] { return Part().getIsChecked(); });
    }
    // Any nonzero VARIANT_BOOL, not only VARIANT_TRUE, sets the flag; ToBeWritten below is
    // converted the same way.
    HRESULT put_IsChecked(VARIANT_BOOL value) override
    {
        return dtm::Put([&] { Part().putIsChecked(value != 0); });
    }
    HRESULT get_ToBeWritten(VARIANT_BOOL* result) override
    {
        return dtm::GetFlag(result, [&] { return Part().getToBeWritten(); });
    }
    HRESULT put_ToBeWritten(VARIANT_BOOL value) override
    {
        return dtm::Put([&] { Part().putToBeWritten(value != 0); });
    }
    // ToBeEdited has no setter here, unlike IsChecked and ToBeWritten.
    HRESULT get_ToBeEdited(VARIANT_BOOL* result) override
    {
        return dtm::GetFlag(result, [&] { return Part().getToBeEdited(); });
    }
    // AvailablePlain, Availability and the dynamic and static availabilities are separate getters
    // on the part; of these, only Availability can be written through this template.
    HRESULT get_AvailablePlain(VARIANT_BOOL* result) override
    {
        return dtm::GetFlag(result, [&] { return Part().getAvailablePlain(); });
    }
    HRESULT get_Availability(LONG* result) override
    {
        return dtm::GetScalar(result, [&] { return Part().getAvailability(); });
    }
    // The LONG is passed to putAvailability unchecked in this template.
    HRESULT put_Availability(LONG value) override
    {
        return dtm::Put([&] { Part().putAvailability(value); });
    }
    HRESULT get_DynamicAvailability(LONG* result) override
    {
        return dtm::GetScalar(result, [&] { return Part().getDynamicAvailability(); });
    }
    HRESULT get_StaticAvailability(LONG* result) override
    {
        return dtm::GetScalar(result, [&] { return Part().getStaticAvailability(); });
    }
    // Sub-objects are wrapped under this wrapper's Binding(), so while they live they count the
    // same owner in the registry and keep it alive.
    HRESULT get_Class(ICDDVariableClass** result) override
    {
        return dtm::GetWrapped(result, this->Binding(), [&] { return Part().getClass(); });
    }
    HRESULT get_UnitVariable(ICDDDefinition** result) override
    {
        return dtm::GetWrapped(result, this->Binding(), [&] { return Part().getUnitVariable(); });
    }
    // Null while no response code came back.
    HRESULT get_LastResponseCode(ICDDResponseCode** result) override
    {
        return dtm::GetWrapped(result, this->Binding(), [&] { return Part().getLastResponseCode(); });
    }
    HRESULT get_ResponseCodes(ICDDResponseCodeSpecifier** result) override
    {
        return dtm::GetWrapped(result, this->Binding(), [&] { return Part().getResponseCodes(); });
    }
    // One getter per action list, edit, read and write, pre and post; each list comes back as an
    // ICDDDefinitionList under the same binding.
    HRESULT get_PreEditActions(ICDDDefinitionList** result) override
    {
        return dtm::GetWrapped(result, this->Binding(), [&] { return Part().getPreEditActions(); });
    }
    HRESULT get_PostEditActions(ICDDDefinitionList** result) override
    {
        return dtm::GetWrapped(result, this->Binding(), [&] { return Part().getPostEditActions(); });
    }
    HRESULT get_PreReadActions(ICDDDefinitionList** result) override
    {
        return dtm::GetWrapped(result, this->Binding(), [&] { return Part().getPreReadActions(); });
    }
    HRESULT get_PostReadActions(ICDDDefinitionList** result) override
    {
        return dtm::GetWrapped(result, this->Binding(), [&] { return Part().getPostReadActions(); });
    }
    HRESULT get_PreWriteActions(ICDDDefinitionList** result) override
    {
        return dtm::GetWrapped(result, this->Binding(), [&] { return Part().getPreWriteActions(); });
    }
    HRESULT get_PostWriteActions(ICDDDefinitionList** result) override
    {
        return dtm::GetWrapped(result, this->Binding(), [&] { return Part().getPostWriteActions(); });
    }
    // Relations come back as an ICDDVariableDefinitionSet wrapper under the same binding.
    HRESULT get_Relations(ICDDVariableDefinitionSet** result) override
    {
        return dtm::GetWrapped(result, this->Binding(), [&] { return Part().getRelations(); });
    }

protected:
    using Base::Base;

    // Converts Wrapped() to the CDDObjectVariable base so one body serves every Base; calls
    // through this reference still dispatch virtually, and Wrapped() must not be null since it is
    // dereferenced.
    CDDObjectVariable& Part() const { return *this->Wrapped(); }
};
