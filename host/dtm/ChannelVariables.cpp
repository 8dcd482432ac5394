/*
 * Reads and writes offline values of a core context and edits the protection attribute of a
 * channel document. The variable helpers look a definition up by name on the offline status and
 * get its variable from the processing model. They read through WrapperRead, whose failures raise.
 * A definition that cannot be found comes back as null, so each caller answers for a missing
 * variable its own way. The document helpers load the text into a fresh clsXml with the host
 * schema path and find the first FDTChannel element under the root.
 */
#include "host/dtm/ChannelVariables.h"

#include "host/documents/HostError.h"
#include "host/documents/HostThreadValues.h"
#include "host/documents/WrapperRead.h"
#include "host/documents/Xml.h"
#include "platform/com/ComErrors.h"

namespace {

constexpr char16_t kSource[] = u"Hostlink";
constexpr char16_t kFdtDtmStateName[] = u"__KVX__FDTDTMState";
constexpr char16_t kChannelPath[] = u"//FDTChannel";
constexpr char16_t kProtectionAttribute[] = u"protectedByChannelAssignment";

plat::CComPtr<ICDDDefinition> OfflineDefinition(IDDContext* context, std::u16string_view name)
{
    const plat::CComPtr<IDDStatus> status = WrapperRead(context, &IDDContext::get_Status, i_ddmaTOffline);
    const plat::CBstr ident(name);
    // A failed lookup gives no value, and value_or turns that into a null definition instead of an
    // error.
    return TryWrapperRead(status.Get(), &IDDStatus::get_Definition, ident.Get()).value_or(nullptr);
}

plat::CComPtr<ICDDVariable> OfflineVariable(IDDContext* context, ICDDDefinition* definition)
{
    const plat::CComPtr<IDDProcessingModel> model = WrapperRead(context, &IDDContext::get_ProcessingModel);
    // Unlike the definition lookup, a failure here raises.
    return WrapperRead(model.Get(), &IDDProcessingModel::get_Variable, i_ddmaTOffline, definition);
}

bool IsIntegerKind(std::int32_t kind)
{
    return kind == i_ddvTInt || kind == i_ddvTUnsigned || kind == i_ddvTEnumerator;
}

// The "//FDTChannel" element of the loaded document; null when it has none.
plat::CXmlElement ChannelElement(clsXml& xml)
{
    // A document without a root element gives a null element, which callers read as having no
    // channel element.
    plat::CXmlNode root = xml.getDomObj().DocumentElement();
    if (!root)
        return {};
    return xml.GetFirstElement(kChannelPath, root);
}

void Load(clsXml& xml, std::u16string_view document)
{
    xml.putSchemaPath(HostSchemaPath());
    xml.putXmlStream(document);
}

std::u16string ProtectionText(const plat::CXmlElement& element)
{
    std::optional<std::u16string> text = element.GetAttribute(kProtectionAttribute);
    // Only a missing attribute raises; an empty attribute text is returned as it is.
    if (!text)
        throw EHostError(E_FAIL, kSource, u"The channel document's FDTChannel has no protectedByChannelAssignment.");
    return std::move(*text);
}

} // namespace

bool IsChannelStateAccepted(IDDContext* context)
{
    // Every lookup that cannot be made accepts the state, so a context without the mirrored state
    // variable never blocks a channel.
    if (!context)
        return true;
    const plat::CComPtr<ICDDDefinition> definition = OfflineDefinition(context, kFdtDtmStateName);
    if (!definition)
        return true;
    // Model and variable are fetched by hand rather than through OfflineVariable, so a failure
    // here accepts instead of raising; reading the value below still raises.
    plat::CComPtr<IDDProcessingModel> model;
    plat::CComPtr<ICDDVariable> variable;
    if (FAILED(context->get_ProcessingModel(model.Out())) || !model
        || FAILED(model->get_Variable(i_ddmaTOffline, definition.Get(), variable.Out())) || !variable)
        return true;
    const plat::CComPtr<ICDDCommonVariant> value = WrapperRead(variable.Get(), &ICDDVariable::get_Value);
    // Any state outside the five listed, including values the enumeration does not name, is
    // refused.
    switch (WrapperRead(value.Get(), &ICDDCommonVariant::get_Long)) {
    case i_enFDTRunning:
    case i_enFDTConfigured:
    case i_enFDTOnline:
    case i_enFDTGoingOnline:
    case i_enFDTCommunicationSet:
        return true;
    default:
        return false;
    }
}

std::int16_t ReadInteger16DDVar(IDDContext* context, std::u16string_view name)
{
    const plat::CComPtr<ICDDDefinition> definition = OfflineDefinition(context, name);
    // Unlike the other helpers, a missing variable raises here.
    if (!definition)
        throw EHostError(E_INVALIDARG, kSource,
                         u"The device description has no variable " + std::u16string(name) + u".");
    const plat::CComPtr<IDDProcessingModel> model = WrapperRead(context, &IDDContext::get_ProcessingModel);
    // The value comes from the processing model's ReadVariableValue rather than from the variable
    // object, and the cast then narrows it to 16 bits.
    const plat::CComPtr<ICDDCommonVariant> value =
        WrapperRead(model.Get(), &IDDProcessingModel::ReadVariableValue, i_ddmaTOffline, definition.Get());
    return static_cast<std::int16_t>(WrapperRead(value.Get(), &ICDDCommonVariant::get_Int));
}

EIntegerAssignment AssignInteger2DDVar(IDDContext* context, std::u16string_view name, std::int16_t value)
{
    const plat::CComPtr<ICDDDefinition> definition = OfflineDefinition(context, name);
    if (!definition)
        return EIntegerAssignment::NoVariable;
    const plat::CComPtr<ICDDVariable> variable = OfflineVariable(context, definition.Get());
    const plat::CComPtr<ICDDType> type = WrapperRead(variable.Get(), &ICDDVariable::get_TypeInfo);
    if (!IsIntegerKind(WrapperRead(type.Get(), &ICDDType::get_Kind)))
        return EIntegerAssignment::WrongType;
    // The value is first put into the variable object. Its definition and stored value are then
    // read back and passed to WriteVariableValue, so the model writes what the variable now holds.
    wrapper_read::Check(variable->put_ValueAsVariant(plat::CVariant(static_cast<SHORT>(value))));
    const plat::CComPtr<ICDDDefinition> own = WrapperRead(variable.Get(), &ICDDVariable::get_Definition);
    const plat::CComPtr<ICDDCommonVariant> stored = WrapperRead(variable.Get(), &ICDDVariable::get_Value);
    const plat::CComPtr<IDDProcessingModel> model = WrapperRead(context, &IDDContext::get_ProcessingModel);
    // Only the HRESULT of WriteVariableValue is checked; the builtin response it fills in does not
    // change the Written result.
    i_enumDDBuiltinResponses response = i_BI_SUCCESS;
    wrapper_read::Check(model->WriteVariableValue(i_ddmaTOffline, own.Get(), stored.Get(), &response));
    return EIntegerAssignment::Written;
}

bool SetAttributesNotAvailable(IDDContext* context, std::u16string_view name)
{
    const plat::CComPtr<ICDDDefinition> definition = OfflineDefinition(context, name);
    if (!definition)
        return false;
    const plat::CComPtr<ICDDVariable> variable = OfflineVariable(context, definition.Get());
    // The variable's own definition, not the one looked up by name, is the one marked as not
    // available.
    const plat::CComPtr<ICDDDefinition> own = WrapperRead(variable.Get(), &ICDDVariable::get_Definition);
    const plat::CComPtr<IDDStatus> status = WrapperRead(context, &IDDContext::get_Status, i_ddmaTOffline);
    wrapper_read::Check(status->SetAttributesAvailable(own.Get(), VARIANT_FALSE));
    const plat::CComPtr<IDDGUI> gui = WrapperRead(context, &IDDContext::get_DDDTMGUI);
    wrapper_read::Check(gui->ShowObject(i_ddmaTOffline, variable.As<ICDDObject>().Get()));
    return true;
}

std::optional<std::u16string> ReadChannelProtectionText(std::u16string_view document)
{
    clsXml xml;
    Load(xml, document);
    const plat::CXmlElement element = ChannelElement(xml);
    if (!element)
        return std::nullopt;
    return ProtectionText(element);
}

bool IsProtectionSet(std::u16string_view text)
{
    const plat::CVariant value(text);
    plat::CVariant number;
    // The invariant locale reads the text the same on every system: "1" and "1.0" give true, "0"
    // and "2" give false, and "yes" raises a type mismatch.
    if (FAILED(VariantChangeTypeEx(&number, &value, LOCALE_INVARIANT, 0, VT_R8)))
        throw EHostError(VbError(kVbTypeMismatch), kSource,
                         u"protectedByChannelAssignment is no number: " + std::u16string(text));
    return number.dblVal == 1.0;
}

std::u16string WriteChannelProtection(std::u16string_view document, bool isProtected)
{
    clsXml xml;
    Load(xml, document);
    const plat::CXmlElement element = ChannelElement(xml);
    if (!element)
        throw EHostError(E_FAIL, kSource, u"The channel document has no FDTChannel element.");
    // Called only for its check: an element without the attribute raises here instead of having
    // one added.
    ProtectionText(element);
    element.SetAttribute(kProtectionAttribute, isProtected ? u"1" : u"0");
    return xml.getDomObj().Xml();
}
