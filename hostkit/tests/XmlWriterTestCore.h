/*
 * Wires the test's parts into a stub library context so the XML writers can run against a device
 * core. The core's constructor first registers the information, model, both data stores,
 * communication and GUI with the context, and only then initializes the model and stores with it.
 * The model reaches the stores only through that context. Tests put description objects into both
 * stores with Add. The model then answers menu, record and variable requests by reading the object
 * back from the store for the requested access. ReplaceReadsFrom lets a test change what later
 * reads of one variable return.
 */
#pragma once
// CXmlWriterTestCore: a device instance's core as the XML processor's
// writers read it, made of the tests' own parts: two real data stores, a
// processing model that makes menus, records and variables from them, a
// communication adaptor with an address description, and a device
// information whose texts the test sets. Builders make the description
// objects the tests put into the stores.
#include "core/model/DDMenu.h"
#include "core/model/DDRecord.h"
#include "core/model/DDVariable.h"
#include "core/processing/DeviceInformation.h"
#include "testsupport/RecordingCoreCommunication.h"
#include "testsupport/StoreTestSupport.h"
#include "testsupport/StubLibraryContext.h"

#include <initializer_list>
#include <map>
#include <memory>
#include <utility>

// The device information of the test's device; every text empty, every
// number 0 until set.
class CXmlWriterTestInformation final : public IDeviceInformation {
public:
    CStrPP deviceName;
    CStrPP manufacturerName;
    CStrPP deviceDescription;
    CStrPP productVersion;
    CStrPP ddlVersion;
    std::int32_t manufacturerId = 0;
    std::int32_t deviceId = 0;
    // Standard menu texts by menu. A menu not in the map reads as an empty text.
    std::map<i_enumStandardMenu, CStrPP> menus;
    // Standard attribute names by attribute. An attribute not in the map reads as an empty text.
    std::map<i_enumStandardAttributeName, CStrPP> attributes;

    // The bus type is fixed and has no field to change it.
    i_enumBusType EDDType() override { return i_kvxbTPB; }
    std::int32_t ManufacturerID() override { return manufacturerId; }
    std::int32_t ManufacturerIconID() override { return 0; }
    std::int32_t ManufacturerLogoID() override { return 0; }
    void ManufacturerName(CStrPP& text) override { text = manufacturerName; }
    std::int32_t DeviceID() override { return deviceId; }
    std::int32_t DeviceIconID() override { return 0; }
    std::int32_t DeviceIconImage() override { return 0; }
    void DeviceName(CStrPP& text) override { text = deviceName; }
    void DeviceDescription(CStrPP& text) override { text = deviceDescription; }
    std::int32_t DeviceVersion() override { return 0; }
    void ExternalHelpFile(CStrPP& text) override { text = ""; }
    void StandardMenuEntry(i_enumStandardMenu menu, CStrPP& text) override { text = Find(menus, menu); }
    void AdditionalMenuEntryList(CStrPP& text) override { text = ""; }
    void AdditionalMenuEntry(const CStrPP&, CStrPP& text) override { text = ""; }
    void StandardAttributeName(i_enumStandardAttributeName attribute, CStrPP& text) override
    {
        text = Find(attributes, attribute);
    }
    void DataPath(CStrPP& text) override { text = ""; }
    void ServerName(CStrPP& text) override { text = ""; }
    void CompilerVersion(CStrPP& text) override { text = ""; }
    void ProductVersion(CStrPP& text) override { text = productVersion; }
    void DDLVersion(CStrPP& text) override { text = ddlVersion; }
    void TechnicalDescription(CStrPP& text) override { text = ""; }
    void CompilationTime(CStrPP& text) override { text = ""; }

private:
    template <typename Key>
    static CStrPP Find(const std::map<Key, CStrPP>& texts, Key key)
    {
        const auto found = texts.find(key);
        // An absent key yields a default CStrPP; the map is only searched and never grows.
        return found == texts.end() ? CStrPP() : found->second;
    }
};

// Menus, records and variables as the stores hold them; reads through the
// stores (CStoreModel).
class CXmlWriterTestModel final : public CStoreModel {
public:
    void Initialize(ILibraryContext* context) override
    {
        CStoreModel::Initialize(context);
        // Kept for Stored, which reaches the data stores through it. It stays null until
        // Initialize runs.
        m_core = context;
    }
    std::unique_ptr<CDDMenu> GetMenu(i_enumDDAccessType access, const CDDDefinition& definition) override
    {
        // The base call still runs for its effects, but its result is discarded and the answer
        // comes from the data store.
        CRecordingProcessingModel::GetMenu(access, definition);
        return Stored<CDDMenu>(access, definition, &CDDObject::CastToMenu);
    }
    std::unique_ptr<CDDRecord> GetRecord(i_enumDDAccessType access, const CDDDefinition& definition) override
    {
        CRecordingProcessingModel::GetRecord(access, definition);
        return Stored<CDDRecord>(access, definition, &CDDObject::CastToRecord);
    }
    std::unique_ptr<CDDVariable> ReadVariable(i_enumDDAccessType access, const CDDDefinition& definition) override
    {
        // The store is read even when the replacement answers, so the base sees every read.
        std::unique_ptr<CDDVariable> read = CStoreModel::ReadVariable(access, definition);
        // The counter advances only for reads of the replaced variable's definition ID. With
        // ReplaceReadsFrom(2, v), the first read of that ID returns the store's object, and the
        // second and later reads return copies of v.
        if (m_replacement && definition.getID() == m_replacement->getDefinitionID()
            && ++m_replacementReads >= m_replaceFrom)
            return std::make_unique<CDDVariable>(*m_replacement);
        return read;
    }
    // From the `fromRead`-th read of its variable on (counting from 1),
    // ReadVariable answers a copy of `variable`.
    void ReplaceReadsFrom(int fromRead, const CDDVariable& variable)
    {
        // The read counter is not reset, so reads counted under an earlier replacement also count
        // toward fromRead.
        m_replacement = std::make_unique<CDDVariable>(variable);
        m_replaceFrom = fromRead;
    }
    std::unique_ptr<CDDVariable> GetVariable(i_enumDDAccessType access, const CDDDefinition& definition) override
    {
        CRecordingProcessingModel::GetVariable(access, definition);
        return Stored<CDDVariable>(access, definition, &CDDObject::CastToVariable);
    }

private:
    template <typename T>
    std::unique_ptr<T> Stored(i_enumDDAccessType access, const CDDDefinition& definition, T* (CDDObject::*cast)())
    {
        std::unique_ptr<CDDObject> object = m_core->getDataStore(access)->ReadObject(definition);
        // An object of a kind other than T counts as absent, and `object` frees it on return.
        if (!object || !((*object).*cast)())
            return nullptr;
        // release hands the object over; the new unique_ptr owns the pointer the cast returns.
        return std::unique_ptr<T>(((*object.release()).*cast)());
    }

    ILibraryContext* m_core = nullptr;
    std::unique_ptr<CDDVariable> m_replacement;
    int m_replaceFrom = 0;
    int m_replacementReads = 0;
};

class CXmlWriterTestCore {
public:
    CXmlWriterTestCore()
    {
        m_context.putInformation(&m_information);
        m_context.putProcessingModel(&m_model);
        m_context.putDataStore(i_ddmaTOnline, &m_online);
        m_context.putDataStore(i_ddmaTOffline, &m_offline);
        m_context.putCommunication(&m_communication);
        m_context.putGUI(&m_gui);
        // Initialize runs only after every part is in the context, so the model and stores find
        // them there.
        m_model.Initialize(&m_context);
        m_offline.Initialize(&m_context);
        m_online.Initialize(&m_context);
    }

    ILibraryContext& Core() { return m_context; }
    CXmlWriterTestInformation& Information() { return m_information; }
    CXmlWriterTestModel& Model() { return m_model; }

    // Each object into both stores.
    void Add(std::initializer_list<const CDDObject*> objects)
    {
        // The online and offline stores get the same objects, so a read answers the same for
        // either access.
        for (const CDDObject* object : objects) {
            m_offline.AddObject(*object);
            m_online.AddObject(*object);
        }
    }

    // The address is made of two named values, Tag and BusAddress, handed to the communication
    // adaptor.
    void PutAddress(const char* tag, long busAddress)
    {
        CDDNamedVariantSet address;
        address.Add(CDDNamedVariant("Tag", tag));
        address.Add(CDDNamedVariant("BusAddress", busAddress));
        m_communication.SetAddressDescription(address);
    }

private:
    CXmlWriterTestInformation m_information;
    CStubLibraryContext m_context;
    CXmlWriterTestModel m_model;
    CRecordingCoreGUI m_gui;
    CRecordingCoreCommunication m_communication;
    CDataStore m_online{i_ddmaTOnline};
    CDataStore m_offline{i_ddmaTOffline};
};

// A menu of the items' definitions, in order, offline.
inline CDDMenu MakeXmlTestMenu(std::int32_t id, const char* name, const char* label,
                               std::initializer_list<CDDDefinition> items)
{
    // The menu is defined under the given ID and name, and its items keep the order of `items`.
    CDDMenu menu(CDDDefinition(id, name, ddoKMenuDef));
    menu.putLabel(label);
    menu.putAccess(ddmaTOffline);
    CDDMenuItemList list;
    for (const CDDDefinition& item : items)
        list.Add(CDDMenuItem(item));
    menu.putMenuItems(list);
    return menu;
}

inline CDDDefinition XmlTestDefinition(const CDDObject& object)
{
    // Returns a copy of the object's definition. The object must have a definition, since the
    // pointer is dereferenced.
    return *object.getcDefinition();
}

// Embedded response codes of the given values and kinds.
inline CDDResponseCodeSpecifier
XmlTestResponseCodes(std::initializer_list<std::pair<std::int32_t, enumDDResponseCodeType>> codes)
{
    CDDResponseCodeSet set;
    for (const auto& [value, kind] : codes) {
        // Each pair gives one code with its value and kind, added to the set in list order.
        CDDResponseCode code(value);
        code.putKind(kind);
        set.Add(code);
    }
    CDDResponseCodeSpecifier specifier;
    // The set becomes the specifier's embedded codes.
    specifier.putResponseCodeSet(set);
    return specifier;
}
