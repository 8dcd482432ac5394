/*
 * Scripted core context for block-structure tests. The context owns the item array, the collection
 * and variable maps and the write log. Its two friend helpers, the online status and the
 * processing model, hold a reference back to it, look objects up in those maps by definition ID,
 * and answer with fresh copies counted in the context's registry. Data flows from the status (the
 * item array's definition, found by name) to the model (the item array, then each element's
 * collection, then each member's variable), and WriteVariableValue changes the stored variable and
 * logs it. IDs follow one scheme: 900 for the item array, 900 + n for collection n, and 1000 + 10n
 * + m for member m of collection n.
 */
#pragma once
// CBlockStructureContext: a core context holding what the host's
// device-management directory asks of a description with block-structure
// collections, and nothing else. Its online store defines the reserved item
// array "__KVX__BlockStructure", whose elements are `collections`
// collections "BLOCK_STRUCTURE_1", "BLOCK_STRUCTURE_2", ... with the member
// variables "BlockType" (enumerated: 1 physical, 2 function, 3 transducer,
// 250 none), "ParentClass" and "Class" (unsigned, 0 to 250), all 0 at first;
// it defines no commands. The processing model hands out copies of these
// objects and keeps every value written (WriteVariableValue), in order, for
// the test to read (Writes) and as the variables' new values; Reset puts
// them back as the context was made; it counts the collections handed out.
// Every other member answers E_NOTIMPL.
//
// Objects handed out are counted in the context's registry: the context
// must outlive them.
#include "core/automation/Wrappers.h"
#include "core/com/AnswerNewObject.h"
#include "core/com/ObjectShells.h"
#include "core/model/DDEnumerator.h"
#include "core/model/DDEnumeratorSet.h"
#include "platform/base/CodePage.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComPtr.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Declared ahead so the two helpers can hold a reference to the context before its definition.
class CBlockStructureContext;

namespace block_structure_detail {

// Answers only the two definition lookups; every other status member answers E_NOTIMPL.
class CStatus final : public plat::CDispatchObject<CStatus, plat::CPlainRefCount, IDDStatus> {
public:
    static const plat::CDispatchTable& DispatchTable() { return joinery::DispatchTableOf<CStatus, IDDStatus>(); }
    explicit CStatus(CBlockStructureContext& context) : m_context(context) {}

    HRESULT get_Definition(BSTR ident, ICDDDefinition** result) override;
    HRESULT get_DefinitionSet(i_enumDDObjectKind kind, ICDDDefinitionSet** result) override;
    HRESULT get_DefinitionById(LONG, ICDDDefinition**) override { return E_NOTIMPL; }
    HRESULT ReadObject(ICDDDefinition*, ICDDObject**) override { return E_NOTIMPL; }
    HRESULT WriteObject(ICDDObject*, VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT SetVariableAvailable(ICDDDefinition*, VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT GetVariableAvailable(ICDDDefinition*, VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT SetAttributesAvailable(ICDDDefinition*, VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT GetAttributesAvailable(ICDDDefinition*, VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT SetVariableIsChecked(ICDDDefinition*, VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT GetVariableIsChecked(ICDDDefinition*, VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT SetVariableToBeWritten(ICDDDefinition*, VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT GetVariableToBeWritten(ICDDDefinition*, VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT get_IsDirty(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT put_IsDirty(VARIANT_BOOL) override { return E_NOTIMPL; }

private:
    CBlockStructureContext& m_context;
};

// Serves the item array, collections and variables from the context's maps and records writes; it
// keeps only a reference to the context.
class CModel final
    : public plat::CDispatchObject<CModel, plat::CPlainRefCount, dtm::CInterfaceShell<IDDProcessingModel>> {
public:
    static const plat::CDispatchTable& DispatchTable()
    {
        return joinery::DispatchTableOf<CModel, IDDProcessingModel>();
    }
    explicit CModel(CBlockStructureContext& context) : m_context(context) {}

    HRESULT get_ItemArray(i_enumDDAccessType access, ICDDDefinition* definition, ICDDItemArray** result) override;
    HRESULT get_Collection(i_enumDDAccessType access, ICDDDefinition* definition, ICDDCollection** result) override;
    HRESULT get_Variable(i_enumDDAccessType access, ICDDDefinition* definition, ICDDVariable** result) override;
    HRESULT WriteVariableValue(i_enumDDAccessType access, ICDDDefinition* definition, ICDDCommonVariant* value,
                               i_enumDDBuiltinResponses* result) override;

private:
    CBlockStructureContext& m_context;
};

} // namespace block_structure_detail

class CBlockStructureContext final
    : public plat::CDispatchObject<CBlockStructureContext, plat::CPlainRefCount, dtm::CInterfaceShell<IDDContext>> {
public:
    // Both the item array definition's name and the only identifier CStatus::get_Definition
    // resolves, compared after converting the BSTR to UTF-8.
    static constexpr char kItemArrayName[] = "__KVX__BlockStructure";
    // Upper bound of the ParentClass and Class ranges, and the value of the "Not used" enumerator.
    static constexpr std::int32_t kNoBlock = 250;

    // A value written: "BLOCK_STRUCTURE_<n>.<member>" and the value.
    using SWrite = std::pair<std::string, std::int32_t>;

    static const plat::CDispatchTable& DispatchTable()
    {
        return joinery::DispatchTableOf<CBlockStructureContext, IDDContext>();
    }

    explicit CBlockStructureContext(std::int32_t collections)
        : m_itemArray(CDDDefinition(kItemArrayId, kItemArrayName, ddoKItemArrayDef))
    {
        // Collections are numbered from 1; a count of zero or less leaves the item array with no
        // elements.
        for (std::int32_t number = 1; number <= collections; ++number)
            AddCollection(number);
    }
    ~CBlockStructureContext() override
    {
        // The helpers are let go in the body, while the maps and registry they point into are
        // still alive.
        m_status.Reset();
        m_model.Reset();
    }

    HRESULT get_Status(i_enumDDAccessType mode, IDDStatus** result) override
    {
        // Only online access is scripted; any other mode answers E_NOTIMPL and leaves *result
        // untouched.
        if (mode != i_ddmaTOnline)
            return E_NOTIMPL;
        *result = plat::CComPtr<IDDStatus>(m_status.Get()).Detach();
        return S_OK;
    }
    HRESULT get_ProcessingModel(IDDProcessingModel** result) override
    {
        *result = plat::CComPtr<IDDProcessingModel>(m_model.Get()).Detach();
        return S_OK;
    }

    // Gives a member its value, as the data set had it before the device
    // was read; not counted as written.
    void Preset(std::int32_t collection, const char* member, std::int32_t value)
    {
        // Bypasses the write log. at() throws for an unknown collection or member name:
        // MemberNumber gives -1, so collection 2 with "Type" yields 1000 + 20 - 1 = 1019, which no
        // variable has.
        m_variables.at(VariableId(collection, MemberNumber(member))).putValue(CDDCommonVariant(value));
    }
    std::int32_t Value(std::int32_t collection, const char* member) const
    {
        return m_variables.at(VariableId(collection, MemberNumber(member))).getcValue()->getLong();
    }
    // Every member's value, collection by collection, members in the
    // order BlockType, ParentClass, Class.
    std::vector<std::int32_t> Values() const
    {
        std::vector<std::int32_t> values;
        values.reserve(m_variables.size());
        // The map is ordered by ID, and 1000 + 10n + m sorts collection by collection and then
        // member, e.g. 1011, 1012, 1013, 1021, ... giving the promised order.
        for (const auto& [id, variable] : m_variables)
            values.push_back(variable.getcValue()->getLong());
        return values;
    }
    const std::vector<SWrite>& Writes() const { return m_writes; }
    // How many collections the processing model handed out.
    std::int32_t CollectionsTaken() const { return m_collectionsTaken; }

    // Back to the state it was made in: every member 0 again, nothing
    // written; a fuzz target keeps one context for many directories.
    void Reset()
    {
        // Only values, the write log and the counter go back; collections, definitions and types
        // stay as built.
        for (auto& [id, variable] : m_variables)
            variable.putValue(CDDCommonVariant(0L));
        m_writes.clear();
        m_collectionsTaken = 0;
    }

private:
    friend class block_structure_detail::CStatus;
    friend class block_structure_detail::CModel;

    static constexpr std::int32_t kItemArrayId = 900;
    // The position in this list is the member number used in VariableId and MemberType.
    static constexpr const char* kMembers[] = {"BlockType", "ParentClass", "Class"};

    // For example, collection 3 gets 903.
    static std::int32_t CollectionId(std::int32_t collection) { return kItemArrayId + collection; }
    static std::int32_t VariableId(std::int32_t collection, std::int32_t member)
    {
        // For example, Class (member 2) of collection 2 gets 1000 + 20 + 2 = 1022; the step of 10
        // leaves room for the three members.
        return 1000 + 10 * collection + member;
    }
    static std::int32_t MemberNumber(const char* member)
    {
        // Exact, case-sensitive match; any other name gives -1.
        for (std::int32_t number = 0; number < 3; ++number)
            if (std::string(kMembers[number]) == member)
                return number;
        return -1;
    }

    static CDDType MemberType(std::int32_t member)
    {
        // Members 1 and 2 (ParentClass, Class) are one-byte unsigned with a single range, number
        // 0, from 0 to kNoBlock.
        if (member != 0) {
            CDDType type(ddvTUnsigned);
            type.putSize(1);
            type.putMaxRangeNo(0);
            type.putMinMaxValue(0, CDDCommonVariant(0L), CDDCommonVariant(static_cast<long>(kNoBlock)));
            return type;
        }
        // Member 0 (BlockType) is a one-byte enumeration of the four values below.
        CDDEnumeratorSet enumerators;
        for (const auto& [value, description] : {std::pair {1L, "Physical"}, std::pair {2L, "Function"},
                                                 std::pair {3L, "Transducer"}, std::pair {250L, "Not used"}}) {
            CDDEnumerator enumerator(static_cast<std::int32_t>(value));
            enumerator.putDescription(description);
            enumerators.Add(enumerator);
        }
        CDDType type(ddvTEnumerator);
        type.putSize(1);
        type.putEnumeratorSet(enumerators);
        return type;
    }

    void AddCollection(std::int32_t number)
    {
        // For example, number 2 gives "BLOCK_STRUCTURE_2", whose Class variable is named
        // "BLOCK_STRUCTURE_2.Class" with ID 1022.
        const std::string name = "BLOCK_STRUCTURE_" + std::to_string(number);
        const CDDDefinition definition(CollectionId(number), name.c_str(), ddoKCollectionDef);
        CDDCollection collection(definition);
        CDDMemberSet members;
        for (std::int32_t member = 0; member < 3; ++member) {
            const std::string variableName = name + "." + kMembers[member];
            const CDDDefinition variableDefinition(VariableId(number, member), variableName.c_str(), ddoKVariableDef);
            CDDVariable variable(variableDefinition);
            variable.putTypeInfo(MemberType(member));
            // Every member starts at 0, which Reset restores.
            variable.putValue(CDDCommonVariant(0L));
            m_variables.emplace(VariableId(number, member), variable);
            // Each collection member takes the bare member name, while the variable's own
            // definition carries the dotted name that the write log records.
            CDDMember entry(kMembers[member]);
            entry.putDefinition(variableDefinition);
            members.Add(entry);
        }
        collection.putMemberSet(members);
        m_collections.emplace(CollectionId(number), collection);
        // Elements are indexed from 0: collection n sits at index n - 1 and refers to the
        // collection's definition.
        m_itemArray.putItem(number - 1, CDDElement(number - 1, definition));
    }

    // Gives -1 when Unwrap yields no definition; no ID in the maps is -1, so the lookups below
    // then fail.
    static std::int32_t IdOf(ICDDDefinition* definition)
    {
        const CDDDefinition* object = Unwrap(definition);
        return object ? object->getID() : -1;
    }

    // Declared first, so it is destroyed after every other member.
    CObjectRegistry m_registry;
    CDDItemArray m_itemArray;
    std::map<std::int32_t, CDDCollection> m_collections;
    std::map<std::int32_t, CDDVariable> m_variables;
    std::vector<SWrite> m_writes;
    // Counts every successful get_Collection, including repeated calls for the same collection.
    std::int32_t m_collectionsTaken = 0;
    // Created in the member initialisers, before the constructor body adds the collections; the
    // helpers only store the reference.
    plat::CComPtr<block_structure_detail::CStatus> m_status =
        plat::CreateComObject<block_structure_detail::CStatus>(*this);
    plat::CComPtr<block_structure_detail::CModel> m_model =
        plat::CreateComObject<block_structure_detail::CModel>(*this);
};

namespace block_structure_detail {

inline HRESULT CStatus::get_Definition(BSTR ident, ICDDDefinition** result)
{
    std::unique_ptr<CDDDefinition> definition;
    // For any other identifier the pointer stays empty, and that empty pointer is what
    // AnswerNewObject receives.
    if (plat::Utf16ToUtf8(plat::BstrView(ident)) == CBlockStructureContext::kItemArrayName)
        definition = std::make_unique<CDDDefinition>(*m_context.m_itemArray.getcDefinition());
    return AnswerNewObject(result, std::move(definition), &m_context.m_registry);
}

inline HRESULT CStatus::get_DefinitionSet(i_enumDDObjectKind, ICDDDefinitionSet** result)
{
    return AnswerNewObject(result, std::make_unique<CDDDefinitionSet>(), &m_context.m_registry);
}

inline HRESULT CModel::get_ItemArray(i_enumDDAccessType, ICDDDefinition* definition, ICDDItemArray** result)
{
    // Only the item array's own ID is accepted; each call answers a new copy of the whole array.
    if (CBlockStructureContext::IdOf(definition) != CBlockStructureContext::kItemArrayId)
        return E_FAIL;
    return AnswerNewObject(result, std::make_unique<CDDItemArray>(m_context.m_itemArray), &m_context.m_registry);
}

inline HRESULT CModel::get_Collection(i_enumDDAccessType, ICDDDefinition* definition, ICDDCollection** result)
{
    const auto found = m_context.m_collections.find(CBlockStructureContext::IdOf(definition));
    if (found == m_context.m_collections.end())
        return E_FAIL;
    // Counted only after the lookup succeeds and before the copy is answered.
    ++m_context.m_collectionsTaken;
    return AnswerNewObject(result, std::make_unique<CDDCollection>(found->second), &m_context.m_registry);
}

inline HRESULT CModel::get_Variable(i_enumDDAccessType, ICDDDefinition* definition, ICDDVariable** result)
{
    const auto found = m_context.m_variables.find(CBlockStructureContext::IdOf(definition));
    if (found == m_context.m_variables.end())
        return E_FAIL;
    // Unknown IDs, including collection or item array IDs, answer E_FAIL.
    return AnswerNewObject(result, std::make_unique<CDDVariable>(found->second), &m_context.m_registry);
}

inline HRESULT CModel::WriteVariableValue(i_enumDDAccessType, ICDDDefinition* definition, ICDDCommonVariant* value,
                                          i_enumDDBuiltinResponses* result)
{
    const auto found = m_context.m_variables.find(CBlockStructureContext::IdOf(definition));
    const CDDCommonVariant* written = Unwrap(value);
    // An unknown variable or a value that Unwrap rejects fails with E_FAIL, with nothing stored,
    // nothing logged and *result left unset.
    if (found == m_context.m_variables.end() || !written)
        return E_FAIL;
    found->second.putValue(*written);
    // The log takes the variable's full dotted name, e.g. "BLOCK_STRUCTURE_1.BlockType", with the
    // value read back through getLong.
    m_context.m_writes.emplace_back(static_cast<const char*>(found->second.getcDefinition()->getName()),
                                    written->getLong());
    *result = i_BI_SUCCESS;
    return S_OK;
}

} // namespace block_structure_detail
