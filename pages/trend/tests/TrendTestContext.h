#pragma once
// CTrendTestContext: a core context holding what the trend page asks of a
// description, and nothing else: variables and menus by name (one store
// serves both access types), the processing model's menus, recalculated
// menus (each variable item carrying a copy of its variable) and
// variables, the online state of its communication and its language. Every
// other member answers E_NOTIMPL.
//
// A name the stores do not know fails with kUnknownName and the store's
// error text. ReadsAs makes the offline store answer another object for a
// name, as a store whose object does not carry its definition.
//
// Objects handed out are counted in the context's registry: the context
// must outlive them.
#include "core/automation/Wrappers.h"
#include "core/com/ObjectShells.h"
#include "core/model/DDMenu.h"
#include "core/model/DDMethod.h"
#include "core/model/DDVariable.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CTrendTestContext final
    : public plat::CDispatchObject<CTrendTestContext, plat::CPlainRefCount, dtm::CInterfaceShell<IDDContext>> {
public:
    static constexpr HRESULT kUnknownName = static_cast<HRESULT>(0x80040002);
    static constexpr char16_t kStoreSource[] = u"Devlore.DDStatus";

    // One item of a menu: the object's id and the item's description.
    struct SItem {
        std::int32_t id;
        const char* description = "";
    };

    static const plat::CDispatchTable& DispatchTable();

    CTrendTestContext();
    ~CTrendTestContext() override;

    // A valid Float variable, available, with its value, a type without
    // ranges (scaling factor 1) and the read handling, so that its
    // availability can expire.
    CDDVariable& AddVariable(std::int32_t id, const char* name, const char* label, double value);
    CDDVariable& Variable(std::int32_t id) { return *m_variables.at(id); }
    // A method, an object of another kind for menus.
    void AddMethod(std::int32_t id, const char* name);
    void AddMenu(std::int32_t id, const char* name, const char* label, const std::vector<SItem>& items);
    // The offline store's object for `name` is the object of `id`.
    void ReadsAs(const char* name, std::int32_t id) { m_readsAs[name] = id; }

    void SetOnline(bool online) { m_online = online; }
    void SetLanguage(std::u16string language) { m_language = std::move(language); }
    // The processing model's menus fail (E_FAIL) from now on.
    void FailMenus() { m_failMenus = true; }

    // Wrapped for the page: a copy of the variable, as the core hands one to the pages.
    plat::CComPtr<ICDDObject> Shown(std::int32_t id);
    plat::CComPtr<ICDDDefinitionSet> NewDefinitionSet();

    HRESULT get_Status(i_enumDDAccessType mode, IDDStatus** result) override;
    HRESULT get_ProcessingModel(IDDProcessingModel** result) override;
    HRESULT get_Communication(IDDCommunication** result) override;
    HRESULT get_LanguageIdentifier(BSTR* result) override;

    // The store's and the model's work, for their objects.
    HRESULT DefinitionNamed(BSTR name, ICDDDefinition** result);
    HRESULT ReadObject(ICDDDefinition* definition, ICDDObject** result);
    HRESULT Menu(ICDDDefinition* definition, ICDDMenu** result);
    HRESULT Recalculated(ICDDMenu* menu, ICDDMenu** result);
    HRESULT VariableOf(ICDDDefinition* definition, ICDDVariable** result);
    bool Online() const { return m_online; }

private:
    const CDDObject* ObjectOf(ICDDDefinition* definition) const;

    CObjectRegistry m_registry;
    std::map<std::int32_t, std::unique_ptr<CDDVariable>> m_variables;
    std::map<std::int32_t, std::unique_ptr<CDDObject>> m_others;
    std::map<std::string, std::int32_t> m_names;
    std::map<std::string, std::int32_t> m_readsAs;
    bool m_online = true;
    bool m_failMenus = false;
    std::u16string m_language = u"en";
    plat::CComPtr<IDDStatus> m_status;
    plat::CComPtr<IDDProcessingModel> m_model;
    plat::CComPtr<IDDCommunication> m_communication;
};
