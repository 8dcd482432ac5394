/*
 * Writes the low 16 bits of the user's nation into the description's host-locale variable, in the
 * offline store and then the online one. FindHostLocale resolves the variable's definition through
 * the offline status, and WriteUserNation returns quietly when that gives nothing. Otherwise the
 * offline variable takes the number so that its converted value can be written to each store in
 * turn.
 */
#include "host/dtm/HostLocale.h"

#include "core/com/InformationInterfaces.h"
#include "core/com/ProcessingModelInterfaces.h"
#include "host/documents/WrapperRead.h"
#include "platform/base/UserNation.h"

namespace {

// Null when the status or the definition cannot be read, so a description without the variable
// leaves nothing to write.
plat::CComPtr<ICDDDefinition> FindHostLocale(IDDContext* context)
{
    const auto status = TryWrapperRead(context, &IDDContext::get_Status, i_ddmaTOffline);
    if (!status)
        return nullptr;
    return TryWrapperRead(status->Get(), &IDDStatus::get_Definition, plat::CBstr(kHostLocaleVariableName).Get())
        .value_or(nullptr);
}

} // namespace

void WriteUserNation(IDDContext* context)
{
    // Masking keeps only the low 16 bits so the value fits SHORT; for example 0x12345 becomes
    // 0x2345.
    const auto nation = static_cast<SHORT>(plat::GetUserGeoID(plat::GEOCLASS_NATION) & 0xFFFF);
    const plat::CComPtr<ICDDDefinition> definition = FindHostLocale(context);
    if (!definition)
        return;
    const auto model = WrapperRead(context, &IDDContext::get_ProcessingModel);
    // Both stores hold the variable with one type: the offline one converts
    // the number for both writes.
    const auto variable = WrapperRead(model.Get(), &IDDProcessingModel::get_Variable, i_ddmaTOffline, definition.Get());
    wrapper_read::Check(variable->put_ValueAsVariant(plat::CVariant(nation)));
    const auto value = WrapperRead(variable.Get(), &ICDDVariable::get_Value);
    // The same converted value goes to each store, offline first, then online.
    for (const i_enumDDAccessType access : {i_ddmaTOffline, i_ddmaTOnline}) {
        i_enumDDBuiltinResponses response = i_BI_SUCCESS;
        wrapper_read::Check(model->WriteVariableValue(access, definition.Get(), value.Get(), &response));
    }
}
