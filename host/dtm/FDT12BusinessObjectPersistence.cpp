// The persisted properties of the DTM instance: the save and the load over
// any property bag, and the three roads that use them: the frame's own
// persistence (IPersistPropertyBag), the whole set as one byte buffer
// (IInternalFDT12Util) and the frame's stream (IDtmImportExport).
#include "host/dtm/FDT12BusinessObject.h"

#include "host/documents/HostError.h"
#include "host/documents/WrapperRead.h"
#include "host/dtm/HostChannel.h"
#include "host/dtm/MemoryPropertyBag.h"
#include "platform/base/CaseFold.h"
#include "platform/com/ClassTable.h"
#include "platform/com/ErrorInfo.h"

#include <algorithm>
#include <optional>
#include <string>

namespace {

// Storage state written after a save or a load; a storage state of 0 marks an instance never
// saved, which Class_WriteProperties checks.
constexpr std::int32_t kPersistent = 1;
// Data-set state used when the bag holds none.
constexpr std::int32_t kDefaultDataSetState = 1;

// A failed call as the host's error, with the description the callee left
// on the thread when it left one.
void Check(HRESULT result, std::u16string_view what)
{
    // A success returns at once; on failure the callee's error description left on the thread,
    // with its source, wins over `what`, which is used only when none or an empty one was left.
    if (SUCCEEDED(result))
        return;
    plat::SErrorDetails details;
    if (plat::TakeErrorDetails(details) && !details.description.empty())
        throw EHostError(result, std::move(details.source), std::move(details.description));
    throw EHostError(result, clsFDT12BusinessObject::kErrorSource, std::u16string(what));
}

[[noreturn]] void FailLoad()
{
    throw EHostError(E_FAIL, clsFDT12BusinessObject::kErrorSource, clsFDT12BusinessObject::kLoadFailed);
}

void Write(IPropertyBag* bag, const char16_t* name, plat::CVariant value)
{
    // The value is taken by copy so its address can be passed to the bag; a refusal becomes an
    // EHostError naming the property.
    Check(bag->Write(name, &value), u"The property bag does not take \"" + std::u16string(name) + u"\".");
}

// A value read without a default: empty when the bag does not hold it,
// none when reading it fails.
std::optional<plat::CVariant> ReadValue(IPropertyBag* bag, const char16_t* name)
{
    plat::CVariant value;
    // E_INVALIDARG is taken to mean the property is absent and gives an empty variant; any other
    // failure gives none. Example: an absent version reads as empty, a failing bag as none.
    const HRESULT result = bag->Read(name, &value, nullptr);
    if (result == E_INVALIDARG)
        return plat::CVariant();
    if (FAILED(result))
        return std::nullopt;
    return value;
}

// A value read with a default, converted to the default's type.
plat::CVariant ReadValue(IPropertyBag* bag, const char16_t* name, const plat::CVariant& defaultValue)
{
    plat::CVariant value;
    Check(plat::ReadProperty(bag, name, defaultValue, &value), u"The property \"" + std::u16string(name)
                                                                   + u"\" cannot be read.");
    return value;
}

std::optional<plat::CVariant> Converted(const VARIANT& value, VARTYPE type)
{
    plat::CVariant converted;
    // Conversion uses VariantChangeType with no flags; a value that cannot be converted gives none
    // instead of an error.
    if (FAILED(VariantChangeType(&converted, &value, 0, type)))
        return std::nullopt;
    return converted;
}

bool HoldsDataVersion(IPropertyBag* bag)
{
    const std::optional<plat::CVariant> version = ReadValue(bag, clsFDT12BusinessObject::kDataVersionProperty);
    // Absent and unreadable versions both become an empty variant, which converts to 0.0; the
    // check then needs the number to equal kDataVersion exactly, as a double.
    const std::optional<plat::CVariant> number = Converted(version.value_or(plat::CVariant()), VT_R8);
    return number && number->dblVal == clsFDT12BusinessObject::kDataVersion;
}

// The device type the bag names; none when it cannot be read as text.
std::optional<std::u16string> ReadDeviceType(IPropertyBag* bag)
{
    const std::optional<plat::CVariant> value = ReadValue(bag, clsFDT12BusinessObject::kDeviceProperty);
    // Only a failing read or a failed conversion to text gives none.
    const std::optional<plat::CVariant> text = value ? Converted(*value, VT_BSTR) : std::nullopt;
    if (!text)
        return std::nullopt;
    return std::u16string(plat::BstrView(text->bstrVal));
}

// Calls `visit` with each channel of the DTM's own classes, in the
// collection's order; channels of other classes are passed over.
template <typename Visit>
void ForEachHostChannel(IChannelCollection* collection, Visit&& visit)
{
    const plat::CComPtr<IUnknown> unknown = WrapperRead(collection, &IChannelCollection::get_NewEnum);
    plat::CComPtr<IEnumVARIANT> channels;
    Check(unknown.QueryInterface(channels), u"The channel collection cannot be walked.");
    // Items are fetched one at a time; the walk ends when Next fetches none, since its end-of-list
    // code still counts as success for Check.
    for (;;) {
        plat::CVariant item;
        ULONG fetched = 0;
        Check(channels->Next(1, &item, &fetched), u"The channel collection cannot be walked.");
        if (fetched == 0)
            return;
        // Only object items are asked for a host channel; other variant types, and objects that
        // are no host channel, are skipped.
        const bool isObject = item.vt == VT_DISPATCH || item.vt == VT_UNKNOWN;
        if (const auto channel = isObject ? HostChannelOf(item.punkVal) : nullptr)
            visit(*channel);
    }
}

std::u16string ProtectionKey(const IHostChannel& channel)
{
    // Example: channel id "Channel 1" gives the prefix followed by "Channel_1".
    return clsFDT12BusinessObject::kChannelProtectionPrefix
           + clsFDT12BusinessObject::makePropBagChannelID(channel.ChannelId());
}

plat::CComPtr<ISDK2StdCode> SdkManagerOf(IDDContext* context)
{
    plat::CComPtr<ISDK2StdCode> manager;
    // A failing call gives null, so save and load both skip the extension modules' data.
    if (FAILED(context->get_SDKManager(manager.Out())))
        return nullptr;
    return manager;
}

plat::CComPtr<MemoryPropertyBag> FilledBag(const VARIANT& contents)
{
    auto bag = plat::CreateComObject<MemoryPropertyBag>();
    const HRESULT filled = bag->SetContents(contents);
    // E_INVALIDARG gets its own message; any other failure is the generic load failure. Either way
    // nothing has been loaded yet.
    if (filled == E_INVALIDARG)
        throw EHostError(filled, clsFDT12BusinessObject::kErrorSource, u"The persistent data is not a byte array.");
    if (FAILED(filled))
        FailLoad();
    return bag;
}

plat::CComPtr<IVBIStream> NewVBIStream()
{
    plat::CComPtr<IVBIStream> stream;
    Check(CoCreateInstance(hostkit::CLSID_VBIStream, nullptr, CLSCTX_INPROC_SERVER, IVBIStream::kIid, stream.OutVoid()),
          u"The stream adapter \"VBIStream\" cannot be created.");
    return stream;
}

plat::CComPtr<IDDStatus> OfflineStatus(IDDContext* context)
{
    return WrapperRead(context, &IDDContext::get_Status, i_ddmaTOffline);
}

bool RunExport(clsFDT12BusinessObject& dtm, IStream* stream)
{
    const plat::CComPtr<IDDContext> context = dtm.GetContext();
    if (!context)
        return false;
    // The changed flag is read before the save and written back after it, so an export leaves it
    // as it was.
    const plat::CComPtr<IDDStatus> status = OfflineStatus(context.Get());
    const VARIANT_BOOL dirty = WrapperRead(status.Get(), &IDDStatus::get_IsDirty);
    const auto bag = plat::CreateComObject<MemoryPropertyBag>();
    dtm.Class_WriteProperties(bag.Get());
    Check(status->put_IsDirty(dirty), u"The data set's changed flag cannot be restored.");
    plat::CVariant contents;
    Check(bag->GetContents(&contents), u"The properties cannot be written as bytes.");
    Check(NewVBIStream()->Write(stream, contents), u"The stream does not take the properties.");
    return true;
}

bool RunImport(clsFDT12BusinessObject& dtm, IStream* stream)
{
    plat::CVariant contents;
    Check(NewVBIStream()->Read(stream, &contents), u"The stream cannot be read.");
    // The properties are loaded before the context is checked; with no context the load stands,
    // but the answer is false and nothing is marked changed.
    dtm.Class_ReadProperties(FilledBag(contents).Get());
    const plat::CComPtr<IDDContext> context = dtm.GetContext();
    if (!context)
        return false;
    Check(OfflineStatus(context.Get())->put_IsDirty(VARIANT_TRUE), u"The data set cannot be marked as changed.");
    return true;
}

// Any failure is the answer False: no error reaches the frame.
bool Guarded(bool (*run)(clsFDT12BusinessObject&, IStream*), clsFDT12BusinessObject& dtm, IStream* stream)
{
    // Only std::exception and its derived types are caught; the thread's error details are taken
    // and dropped so none lingers for a later call.
    try {
        return run(dtm, stream);
    } catch (const std::exception&) {
        plat::SErrorDetails dropped;
        plat::TakeErrorDetails(dropped);
        return false;
    }
}

} // namespace

// ---- Save and load ----------------------------------------------------------------------

std::u16string clsFDT12BusinessObject::makePropBagChannelID(std::u16string_view channelId)
{
    // Each space becomes an underscore and other characters stay: "A B C" becomes "A_B_C".
    std::u16string key(channelId);
    std::replace(key.begin(), key.end(), u' ', u'_');
    return key;
}

void clsFDT12BusinessObject::Class_WriteProperties(IPropertyBag* bag)
{
    if (!m_Context)
        throw EHostError(E_FAIL, kErrorSource, u"The DTM instance has no device data to save.");
    if (!bag)
        throw EHostError(E_POINTER, kErrorSource, u"No property bag to save into.");
    // Captured before any write, because SetStorageState at the end makes the instance persistent.
    const bool wasTransient = GetStorageState() == 0;
    Write(bag, kDataVersionProperty, plat::CVariant(kDataVersion));
    Write(bag, kDeviceProperty, plat::CVariant(std::u16string_view(m_DeviceType)));
    Write(bag, kDataSetStateProperty, plat::CVariant(static_cast<INT>(GetDataSetState())));
    const auto model = WrapperRead(m_Context.Get(), &IDDContext::get_ProcessingModel);
    plat::CVariant offlineData;
    Check(model->SerializePersistentData(&offlineData), u"The offline data set cannot be serialised.");
    Write(bag, kOfflineStatusProperty, std::move(offlineData));
    // Without a channel configuration no protection flags are saved.
    if (const auto channels = ReadChannelConfiguration()) {
        ForEachHostChannel(channels.Get(), [&](const IHostChannel& channel) {
            const std::u16string key = ProtectionKey(channel);
            // A flag that cannot be read or stored leaves its channel out.
            try {
                plat::CVariant flag(channel.IsProtected());
                bag->Write(key.c_str(), &flag);
            } catch (const std::exception&) {
            }
        });
    }
    Write(bag, kBusMasterConfigProperty, plat::CVariant(std::u16string_view(ComposeBusMasterConfigurationPart())));
    // The extension modules' data is theirs: no failure of it fails the save.
    if (const auto manager = SdkManagerOf(m_Context.Get())) {
        plat::CVariant blob;
        // A failed read stores an empty variant, and the bag's answer to that write is ignored.
        if (FAILED(manager->GetPersistentData(&blob)))
            blob.Clear();
        bag->Write(kSDKManagerProperty, &blob);
    }
    // Only the first save of a transient instance marks it persistent and sends the frame the FDT
    // parameter document; later saves stop here.
    if (!wasTransient)
        return;
    SetStorageState(kPersistent);
    // A container without IDtmEvents is not told of the change.
    const plat::CComPtr<IDtmEvents> events = m_Container ? m_Container.As<IDtmEvents>() : nullptr;
    if (!events)
        return;
    const std::u16string document = m_ParameterDocument.GetParameters(u"FDT");
    events->OnParameterChanged(plat::CBstr(m_SystemTag).Get(), plat::CBstr(document).Get());
}

void clsFDT12BusinessObject::Class_ReadProperties(IPropertyBag* bag)
{
    if (!bag)
        throw EHostError(E_POINTER, kErrorSource, u"No property bag to load from.");
    // A bag without the exact data version is refused before anything is changed.
    if (!HoldsDataVersion(bag))
        FailLoad();
    // The loaded library stays with its context: a set of another device
    // type would be stored with the wrong type at the next save.
    const std::optional<std::u16string> deviceType = ReadDeviceType(bag);
    // With a context the device type must match, ignoring case, or the load fails; without one,
    // the bag's type, when readable, is adopted.
    if (m_Context) {
        if (deviceType && !plat::EqualNoCase(*deviceType, m_DeviceType))
            FailLoad();
    } else if (deviceType) {
        m_DeviceType = *deviceType;
    }
    // A state that cannot be read fails through Check; one that cannot be converted to a 32-bit
    // integer leaves m_DataSetState unchanged.
    if (const auto state = Converted(ReadValue(bag, kDataSetStateProperty,
                                               plat::CVariant(static_cast<INT>(kDefaultDataSetState))),
                                     VT_I4))
        m_DataSetState = state->lVal;
    m_StorageState = kPersistent;

    const plat::CComPtr<IDDContext> context = GetContext();
    // An absent offline data set still arrives as an empty variant and is passed to
    // DeSerializePersistentData; only a failing read skips it.
    if (const std::optional<plat::CVariant> offlineData = ReadValue(bag, kOfflineStatusProperty)) {
        const auto model = WrapperRead(context.Get(), &IDDContext::get_ProcessingModel);
        Check(model->DeSerializePersistentData(*offlineData), u"The offline data set cannot be restored.");
    }
    if (const auto channels = ReadChannelConfiguration()) {
        ForEachHostChannel(channels.Get(), [&](IHostChannel& channel) {
            const std::u16string key = ProtectionKey(channel);
            // A channel whose flag is absent is loaded as unprotected.
            const plat::CVariant flag = ReadValue(bag, key.c_str(), plat::CVariant(false));
            channel.SetProtected(flag.boolVal != VARIANT_FALSE);
        });
    }
    const plat::CVariant busMasterPart = ReadValue(bag, kBusMasterConfigProperty, plat::CVariant(u""));
    // The part defaults to an empty text when the bag has none.
    AnalyzeBusMasterConfigurationPart(plat::BstrView(busMasterPart.bstrVal));
    if (const auto manager = SdkManagerOf(context.Get())) {
        // An absent or unreadable blob is passed on as an empty variant, and the manager's answer
        // is ignored.
        plat::CVariant blob = ReadValue(bag, kSDKManagerProperty).value_or(plat::CVariant());
        manager->SetPersistentData(blob);
    }
    // Raises the state to ExistingCreated when it lies before it or is Zombie; any later state is
    // kept.
    if (m_FdtDtmState < i_enFDTExistingCreated || m_FdtDtmState == i_enFDTZombie)
        SetFdtDtmState(i_enFDTExistingCreated);
    // The member values read above are applied only now, after all data is loaded.
    SetDataSetState(m_DataSetState);
    SetStorageState(m_StorageState);
}

// ---- IPersistPropertyBag ------------------------------------------------------------------

HRESULT clsFDT12BusinessObject::GetClassID(CLSID* clsid)
{
    if (!clsid)
        return E_POINTER;
    *clsid = kClsid;
    return S_OK;
}

HRESULT clsFDT12BusinessObject::InitNew()
{
    // Nothing needs preparing for a new instance here.
    return S_OK;
}

HRESULT clsFDT12BusinessObject::Load(IPropertyBag* bag, IErrorLog*)
{
    return HostEntryPoint([&] {
        Class_ReadProperties(bag);
        return S_OK;
    });
}

HRESULT clsFDT12BusinessObject::Save(IPropertyBag* bag, BOOL, BOOL)
{
    return HostEntryPoint([&] {
        Class_WriteProperties(bag);
        return S_OK;
    });
}

// ---- IInternalFDT12Util ---------------------------------------------------------------------

HRESULT clsFDT12BusinessObject::GetPersistentData(VARIANT* result)
{
    if (!result)
        return E_POINTER;
    return HostEntryPoint([&] {
        const auto bag = plat::CreateComObject<MemoryPropertyBag>();
        // Saves into a fresh memory bag whose contents are handed back as the result; a first save
        // also makes the instance persistent here.
        Class_WriteProperties(bag.Get());
        Check(bag->GetContents(result), u"The properties cannot be written as bytes.");
        return S_OK;
    });
}

HRESULT clsFDT12BusinessObject::SetPersistentData(VARIANT buffer)
{
    return HostEntryPoint([&] {
        // Bytes that are no bag change nothing, the state included.
        const auto bag = FilledBag(buffer);
        // Set once the bytes have proved to be a bag and before the properties are read; a later
        // load failure leaves this state in place.
        SetFdtDtmState(i_enFDTExistingCreated);
        Class_ReadProperties(bag.Get());
        return S_OK;
    });
}

HRESULT clsFDT12BusinessObject::PrepareForcedDestruction()
{
    // Answers success with nothing to prepare.
    return S_OK;
}

// ---- IDtmImportExport -------------------------------------------------------------------------

HRESULT clsFDT12BusinessObject::Export(IStream* stream, VARIANT_BOOL* result)
{
    if (!result)
        return E_POINTER;
    *result = VARIANT_FALSE;
    // An instance that is not configured, or an observer user, gets False with S_OK, and the
    // stream is not touched.
    if (!IsConfigured() || IsObserverUser())
        return S_OK;
    *result = Guarded(&RunExport, *this, stream) ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT clsFDT12BusinessObject::Import(IStream* stream, VARIANT_BOOL* result)
{
    if (!result)
        return E_POINTER;
    *result = VARIANT_FALSE;
    if (!IsConfigured() || IsObserverUser())
        return S_OK;
    *result = Guarded(&RunImport, *this, stream) ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}
