/*
 * Implements offline comparison and verification. InitCompare borrows another DTM from the frame
 * by its system tag and gets both DTMs' core contexts and compare menus. It then opens one
 * comparison object, held in m_current. Compare runs that object, and ReleaseCompare hands the
 * other DTM back to the frame before dropping it. While a comparison is open, InitCompare opens no
 * other. Verify walks this DTM's offline upload menu and tests each variable item in the way the
 * verify mode chooses.
 */
#include "host/documents/OfflineDiagnosis.h"

#include "core/com/HostInterfaces.h"
#include "core/text/StringConstants.h"
#include "host/documents/DocumentsBusinessObject.h"
#include "host/documents/FrameMessage.h"
#include "host/documents/MenuByName.h"
#include "host/documents/ParameterDocument.h"
#include "host/documents/RegUtil.h"
#include "host/documents/WrapperRead.h"
#include "platform/com/VariantBool.h"
#include "platform/fdt/FdtTopology.h"

#include <utility>

namespace {

// These are the verify modes; VerifyMenu passes everything for any other value.
constexpr std::int32_t kVerifyAll = 0;
constexpr std::int32_t kVerifyConfiguration = 1;

std::int32_t NumberSetting(std::u16string_view deviceName, std::u16string_view name, std::int32_t fallback)
{
    // The fallback is used twice: as the default handed to the registry read, and again when the
    // value cannot be converted to a 32-bit integer, for a text such as "abc".
    plat::CVariant value = RegUtil_GetDtmSetting(deviceName, name, plat::CVariant(INT {fallback}));
    return SUCCEEDED(value.ChangeType(VT_I4)) ? value.lVal : fallback;
}

// The menu a comparison walks: the offline-compare menu, else the upload
// menu; nothing when neither can be had.
plat::CComPtr<ICDDMenu> CompareMenu(IDDContext* context)
{
    // Core failures while looking up either menu mean no menu, not an exception.
    try {
        plat::CComPtr<ICDDDefinition> definition = OfflineStandardMenuDefinition(context, i_kvxsMOfflineCompare);
        // The upload menu is tried only when the offline-compare entry has no offline definition.
        if (!definition)
            definition = OfflineStandardMenuDefinition(context, i_kvxsMUpload);
        if (!definition)
            return nullptr;
        const plat::CComPtr<IDDProcessingModel> model = WrapperRead(context, &IDDContext::get_ProcessingModel);
        return WrapperRead(model.Get(), &IDDProcessingModel::get_Menu, i_ddmaTOffline, definition.Get());
    } catch (const EHostError&) {
        return nullptr;
    }
}

// Hands the other DTM back to the frame unless the comparison took it over.
class COtherDtmHold {
public:
    // Only a reference to the tag is kept, so the tag must outlive the hold, whose destructor uses
    // it.
    COtherDtmHold(IFdtTopology* topology, const plat::CBstr& systemTag) : m_topology(topology), m_systemTag(systemTag)
    {
    }
    ~COtherDtmHold()
    {
        if (!m_kept) {
            // The frame's answer to the release is ignored.
            VARIANT_BOOL released = VARIANT_FALSE;
            m_topology->ReleaseDtmForSystemTag(m_systemTag.Get(), &released);
        }
    }
    COtherDtmHold(const COtherDtmHold&) = delete;
    COtherDtmHold& operator=(const COtherDtmHold&) = delete;

    void Keep() { m_kept = true; }

private:
    IFdtTopology* m_topology;
    const plat::CBstr& m_systemTag;
    bool m_kept = false;
};

plat::CComPtr<IDDContext> ContextOfDtm(IUnknown* dtm)
{
    // A DTM that does not offer IContextProvider, or whose context read fails, gives null.
    const plat::CComPtr<IContextProvider> provider = plat::CComPtr<IUnknown>(dtm).As<IContextProvider>();
    if (!provider)
        return nullptr;
    return TryWrapperRead(provider.Get(), &IContextProvider::get_ContextObject).value_or(nullptr);
}

bool IsDateOrUndefined(std::int32_t kind)
{
    return kind == i_ddvTUndefined || kind == i_ddvTDate || kind == i_ddvTTime || kind == i_ddvTDateAndTime;
}

std::int32_t TypeKind(ICDDVariable* variable)
{
    const plat::CComPtr<ICDDType> type = WrapperRead(variable, &ICDDVariable::get_TypeInfo);
    return WrapperRead(type.Get(), &ICDDType::get_Kind);
}

} // namespace

SDiagnosisSettings SDiagnosisSettings::Read(std::u16string_view deviceName)
{
    SDiagnosisSettings settings;
    // Any nonzero number turns the flag on, 2 as well as 1.
    settings.compareShowWrongVariables = NumberSetting(deviceName, u"CompareShowWrongVariables", 0) != 0;
    settings.showInvalidVariables = NumberSetting(deviceName, u"ShowInvalidVariables", 0) != 0;
    // The current default, 1, is passed as the fallback, so a missing or non-numeric value leaves
    // the mode at 1.
    settings.verifyMode = NumberSetting(deviceName, u"VerifyMode", settings.verifyMode);
    return settings;
}

bool COfflineDiagnosis::IsDiagnosisAllowed()
{
    // The state is checked first, so an observer in a disallowed state gets no message.
    if (!CParameterDocument::IsParameterAccessAllowed(m_businessObject.GetFdtDtmState()))
        return false;
    if (m_businessObject.IsObserverUser()) {
        FrameMessage_SendStdText(m_businessObject, idErrUserRoleTooLow);
        return false;
    }
    return true;
}

HRESULT COfflineDiagnosis::InitCompare(BSTR systemTag, VARIANT_BOOL* result)
{
    if (!result)
        return E_POINTER;
    *result = VARIANT_FALSE;
    // While a comparison is open, a second InitCompare answers False with S_OK.
    if (!IsDiagnosisAllowed() || m_current)
        return S_OK;
    const plat::CComPtr<IFdtTopology> topology = m_businessObject.ParentContainer().As<IFdtTopology>();
    if (!topology)
        return S_OK;
    // The caller's BSTR is copied into a string this call owns, which the hold and OpenComparison
    // then use.
    const plat::CBstr tag(plat::BstrView(systemTag));
    plat::CComPtr<IUnknown> otherDtm;
    // When the frame cannot hand out the DTM, the answer is False with S_OK, and there is nothing
    // to hand back.
    if (FAILED(topology->GetDtmForSystemTag(tag.Get(), otherDtm.Out())) || !otherDtm)
        return S_OK;
    // The hold is declared after tag, so the tag is destroyed after the hold's destructor has used
    // it.
    COtherDtmHold hold(topology.Get(), tag);
    bool opened = false;
    const HRESULT outcome = OpenComparison(tag.View(), otherDtm.Get(), opened);
    // Only an opened comparison keeps the DTM. Every other outcome, including E_FAIL, hands it
    // back when the hold goes out of scope.
    if (opened)
        hold.Keep();
    *result = plat::ToVariantBool(opened);
    return outcome;
}

HRESULT COfflineDiagnosis::OpenComparison(std::u16string_view systemTag, IUnknown* otherDtm, bool& opened)
{
    // Without the other DTM's context the answer is False with S_OK.
    const plat::CComPtr<IDDContext> otherContext = ContextOfDtm(otherDtm);
    if (!otherContext)
        return S_OK;
    plat::CComPtr<IDDContext> ownContext;
    // A failure to get this DTM's own context also answers False with S_OK.
    try {
        ownContext = m_businessObject.GetContext();
    } catch (const EHostError&) {
        return S_OK;
    }
    const plat::CComPtr<ICDDMenu> ownMenu = CompareMenu(ownContext.Get());
    // A missing compare menu on either side is the one failure reported to the frame.
    if (!ownMenu)
        return E_FAIL;
    const plat::CComPtr<ICDDMenu> otherMenu = CompareMenu(otherContext.Get());
    if (!otherMenu)
        return E_FAIL;

    plat::CComPtr<clsDiagnosis> comparison = plat::CreateComObject<clsDiagnosis>();
    // Differences reach the frame's events only when that setting is on.
    if (m_settings.compareShowWrongVariables)
        comparison->putDtmEvents(FrameMessage_Events(m_businessObject).Get(), m_businessObject.SystemTag());
    const plat::CBstr tag(systemTag);
    // The comparison stores the tag, and ReleaseCompare later reads it back from there.
    comparison->InitCompare(tag.Get(), ownContext.Get(), otherContext.Get(), ownMenu.Get(), otherMenu.Get());
    m_current = std::move(comparison);
    opened = true;
    return S_OK;
}

HRESULT COfflineDiagnosis::Compare(VARIANT_BOOL* result)
{
    if (!result)
        return E_POINTER;
    *result = VARIANT_FALSE;
    if (!IsDiagnosisAllowed() || !m_current)
        return S_OK;
    VARIANT_BOOL equal = VARIANT_FALSE;
    // When the comparison itself fails, the answer stays False.
    if (SUCCEEDED(m_current->Compare(&equal)))
        *result = equal;
    return S_OK;
}

HRESULT COfflineDiagnosis::ReleaseCompare(VARIANT_BOOL* result)
{
    if (!result)
        return E_POINTER;
    *result = VARIANT_FALSE;
    if (!IsDiagnosisAllowed())
        return S_OK;
    const plat::CComPtr<IFdtTopology> topology = m_businessObject.ParentContainer().As<IFdtTopology>();
    // With no topology or no open comparison, nothing is released.
    if (!topology || !m_current)
        return S_OK;
    plat::CBstr systemTag;
    m_current->get_SystemTag(systemTag.Out());
    VARIANT_BOOL released = VARIANT_FALSE;
    // When the frame refuses the release, the comparison stays open and the answer is False, so
    // ReleaseCompare can be called again.
    if (FAILED(topology->ReleaseDtmForSystemTag(systemTag.Get(), &released)) || !plat::IsTrue(released))
        return S_OK;
    // The comparison is released before its last reference is dropped.
    m_current->ReleaseCompare();
    m_current.Reset();
    *result = VARIANT_TRUE;
    return S_OK;
}

HRESULT COfflineDiagnosis::Verify(VARIANT_BOOL* result)
{
    if (!result)
        return E_POINTER;
    *result = VARIANT_FALSE;
    if (!IsDiagnosisAllowed())
        return S_OK;
    // Any core failure inside answers False, still with S_OK.
    try {
        const plat::CComPtr<IDDContext> context = m_businessObject.GetContext();
        const plat::CComPtr<ICDDDefinition> definition = OfflineStandardMenuDefinition(context.Get(), i_kvxsMUpload);
        // Without an offline upload menu there is nothing to verify, and the answer is False.
        if (!definition)
            return S_OK;
        const plat::CComPtr<IDDProcessingModel> model = WrapperRead(context.Get(), &IDDContext::get_ProcessingModel);
        const plat::CComPtr<ICDDMenu> menu =
            WrapperRead(model.Get(), &IDDProcessingModel::get_Menu, i_ddmaTOffline, definition.Get());
        *result =
            plat::ToVariantBool(VerifyMenu(menu.Get(), context.Get(), FrameMessage_Events(m_businessObject).Get()));
    } catch (const EHostError&) {
        *result = VARIANT_FALSE;
    }
    return S_OK;
}

bool COfflineDiagnosis::VerifyMenu(ICDDMenu* menu, IDDContext* context, IDtmEvents* events)
{
    if (m_settings.verifyMode != kVerifyAll && m_settings.verifyMode != kVerifyConfiguration)
        return true;
    // Every failing variable is reported only when events exist and the setting asks for it.
    const bool showEvery = events && m_settings.showInvalidVariables;
    const plat::CBstr systemTag(m_businessObject.SystemTag());
    const plat::CComPtr<ICDDMenuItemList> items = WrapperRead(menu, &ICDDMenu::get_MenuItems);
    const LONG count = WrapperRead(items.Get(), &ICDDMenuItemList::get_Count);
    bool verified = true;
    // Without showEvery the walk stops at the first failing item. For example, if the second of
    // three items fails, the third is never tested.
    for (LONG index = 0; index < count; ++index) {
        const plat::CComPtr<ICDDMenuItem> item = WrapperRead(items.Get(), &ICDDMenuItemList::get_Item, index);
        if (IsVerified(item.Get(), context))
            continue;
        verified = false;
        if (!showEvery)
            break;
        const plat::CComPtr<ICDDDefinition> definition = WrapperRead(item.Get(), &ICDDMenuItem::get_Definition);
        // The message names the variable by its definition's name.
        const plat::CBstr text(u"VERIFY FAILED: VARIABLE " + WrapperRead(definition.Get(), &ICDDDefinition::get_Name).Text());
        events->OnErrorMessage(systemTag.Get(), text.Get());
    }
    return verified;
}

// False for an item that is tested and fails: a valid, available value
// that the description does not allow.
bool COfflineDiagnosis::IsVerified(ICDDMenuItem* item, IDDContext* context)
{
    const plat::CComPtr<ICDDDefinition> definition = WrapperRead(item, &ICDDMenuItem::get_Definition);
    // Items that are not variables always pass.
    if (WrapperRead(definition.Get(), &ICDDDefinition::get_Kind) != i_ddoKVariableDef)
        return true;
    const bool configurationOnly = m_settings.verifyMode == kVerifyConfiguration;
    // In configuration mode, read-only items are not tested.
    if (configurationOnly && plat::IsTrue(WrapperRead(item, &ICDDMenuItem::get_Qualification, i_ddmiqTReadOnly)))
        return true;
    const plat::CComPtr<IDDProcessingModel> model = WrapperRead(context, &IDDContext::get_ProcessingModel);
    const plat::CComPtr<ICDDVariable> variable =
        WrapperRead(model.Get(), &IDDProcessingModel::get_Variable, i_ddmaTOffline, definition.Get());
    const std::int32_t kind = TypeKind(variable.Get());
    // In configuration mode a variable passes untested when it is a date, a time or undefined. It
    // also passes untested when it is not both writable and readable, or when its class is dynamic
    // or local.
    if (configurationOnly) {
        const plat::CComPtr<ICDDVariableClass> variableClass = WrapperRead(variable.Get(), &ICDDVariable::get_Class);
        if (IsDateOrUndefined(kind)
            || !plat::IsTrue(WrapperRead(variable.Get(), &ICDDVariable::get_Handling, i_ddvhTWrite))
            || !plat::IsTrue(WrapperRead(variable.Get(), &ICDDVariable::get_Handling, i_ddvhTRead))
            || plat::IsTrue(WrapperRead(variableClass.Get(), &ICDDVariableClass::get_ClassInfo, i_ddvCDynamic))
            || plat::IsTrue(WrapperRead(variableClass.Get(), &ICDDVariableClass::get_ClassInfo, i_ddvCLocal)))
            return true;
    } else if (kind == i_ddvTUndefined) {
        // In mode 0, only undefined types are skipped.
        return true;
    }
    // Because of short-circuiting, IsLegalValue is read only for a valid, available value.
    return !plat::IsTrue(WrapperRead(variable.Get(), &ICDDVariable::get_Validity))
           || !plat::IsTrue(WrapperRead(variable.Get(), &ICDDVariable::get_AvailablePlain))
           || plat::IsTrue(WrapperRead(variable.Get(), &ICDDVariable::get_IsLegalValue));
}
