#pragma once
// CMenuValueReader: reads every value a menu shows through the processing
// model's automation face and gives them as parameter-table rows, in the
// menu's order. Nested menus, records and collections give a heading
// followed by their items one level deeper; an array gives one row per
// element. Methods, edit displays and other items that hold no value are
// left out, and a menu that leads back to one being walked is not walked
// again.
#include "core/com/ProcessingModelInterfaces.h"
#include "core/processing/CoreEnumerations.h"
#include "core/values/StrPP.h"
#include "frame/ParameterRow.h"

#include <cstdint>
#include <string>
#include <vector>

class CMenuValueReader {
public:
    CMenuValueReader(IDDProcessingModel& model, i_enumDDAccessType access, CStrPP language);

    // Throws std::runtime_error when the core fails to give an object.
    std::vector<SParameterRow> Read(ICDDDefinition& menu);

private:
    void ReadItem(ICDDDefinition* item, std::int32_t depth);
    void ReadMenu(ICDDDefinition& menu, std::int32_t depth);
    void ReadMenuItems(ICDDMenu& menu, std::int32_t depth);
    void ReadRecord(ICDDDefinition& record, std::int32_t depth);
    void ReadCollection(ICDDDefinition& collection, std::int32_t depth);
    void ReadVariable(ICDDDefinition& variable, std::int32_t depth);
    void ReadArray(ICDDDefinition& array, std::int32_t depth);
    void AddHeading(std::string label, std::int32_t depth);
    // The label in the language; the object's name when it has none.
    template <typename Face>
    std::string Label(Face& object, ICDDDefinition& definition) const;
    template <typename Face>
    static std::string Status(Face& object);
    template <typename Face>
    static std::int32_t ErrorCode(Face& object);

    IDDProcessingModel& m_model;
    i_enumDDAccessType m_access;
    CStrPP m_language;
    std::vector<LONG> m_openMenus;
    std::vector<SParameterRow> m_rows;
};
