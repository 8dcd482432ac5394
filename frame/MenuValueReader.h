#pragma once
// CMenuValueReader: reads every value a menu shows through the processing
// model and gives them as parameter-table rows, in the menu's order. Nested
// menus, records and collections give a heading followed by their items one
// level deeper; an array gives one row per element. Methods, edit displays
// and other items that hold no value are left out, and a menu that leads
// back to one being walked is not walked again.
#include "core/processing/CoreEnumerations.h"
#include "core/values/StrPP.h"
#include "frame/ParameterRow.h"

#include <cstdint>
#include <string>
#include <vector>

class CDDMenu;
class CDDObjectVariable;
class CProcessingModel;

class CMenuValueReader {
public:
    CMenuValueReader(CProcessingModel& model, i_enumDDAccessType access, const CStrPP& language);

    std::vector<SParameterRow> Read(const CDDDefinition& menu);

private:
    void ReadItem(const CDDDefinition& item, std::int32_t depth);
    void ReadMenu(const CDDDefinition& menu, std::int32_t depth);
    void ReadMenuItems(const CDDMenu& menu, std::int32_t depth);
    void ReadRecord(const CDDDefinition& record, std::int32_t depth);
    void ReadCollection(const CDDDefinition& collection, std::int32_t depth);
    void ReadVariable(const CDDDefinition& variable, std::int32_t depth);
    void ReadArray(const CDDDefinition& array, std::int32_t depth);
    void AddHeading(const std::string& label, std::int32_t depth);
    std::string Label(const CStrPP& label, const CDDDefinition& definition) const;
    static std::string Status(const CDDObjectVariable& object);

    CProcessingModel& m_model;
    i_enumDDAccessType m_access;
    CStrPP m_language;
    std::vector<std::int32_t> m_openMenus;
    std::vector<SParameterRow> m_rows;
};
