#include "frame/MenuValueReader.h"

#include "core/text/MessageText.h"
#include "core/model/DDArray.h"
#include "core/model/DDCollection.h"
#include "core/model/DDMember.h"
#include "core/model/DDMemberList.h"
#include "core/model/DDMemberSet.h"
#include "core/model/DDMenu.h"
#include "core/model/DDMenuItemList.h"
#include "core/model/DDRecord.h"
#include "core/model/DDVariable.h"
#include "core/processing/ProcessingModel.h"
#include "frame/ConsoleText.h"
#include "frame/ValueText.h"

#include <algorithm>
#include <string>

CMenuValueReader::CMenuValueReader(CProcessingModel& model, i_enumDDAccessType access, const CStrPP& language)
    : m_model(model), m_access(access), m_language(language)
{
}

std::vector<SParameterRow> CMenuValueReader::Read(const CDDDefinition& menu)
{
    m_rows.clear();
    m_openMenus.clear();
    m_openMenus.push_back(menu.getID());
    ReadMenuItems(*m_model.GetMenu(m_access, menu), 0);
    return std::move(m_rows);
}

void CMenuValueReader::ReadItem(const CDDDefinition& item, std::int32_t depth)
{
    switch (item.getKind()) {
    case ddoKVariableDef:
        ReadVariable(item, depth);
        break;
    case ddoKArrayDef:
        ReadArray(item, depth);
        break;
    case ddoKRecordDef:
        ReadRecord(item, depth);
        break;
    case ddoKCollectionDef:
        ReadCollection(item, depth);
        break;
    case ddoKMenuDef:
        ReadMenu(item, depth);
        break;
    default:
        break;
    }
}

void CMenuValueReader::ReadMenu(const CDDDefinition& menu, std::int32_t depth)
{
    if (std::find(m_openMenus.begin(), m_openMenus.end(), menu.getID()) != m_openMenus.end())
        return;
    const std::unique_ptr<CDDMenu> object = m_model.GetMenu(m_access, menu);
    AddHeading(Label(object->getLabel(), menu), depth);
    m_openMenus.push_back(menu.getID());
    ReadMenuItems(*object, depth + 1);
    m_openMenus.pop_back();
}

void CMenuValueReader::ReadMenuItems(const CDDMenu& menu, std::int32_t depth)
{
    const CDDMenuItemList* items = menu.getcMenuItems();
    if (!items)
        return;
    for (auto item = items->getcBegin(); item != items->getcEnd(); ++item)
        if (item->getcDefinition())
            ReadItem(*item->getcDefinition(), depth);
}

void CMenuValueReader::ReadRecord(const CDDDefinition& record, std::int32_t depth)
{
    const std::unique_ptr<CDDRecord> object = m_model.GetRecord(m_access, record);
    AddHeading(Label(object->getLabel(), record), depth);
    const CDDMemberList* members = object->getcMembers();
    for (auto member = members ? members->getcBegin() : decltype(members->getcBegin())();
         members && member != members->getcEnd(); ++member)
        ReadItem(*member->getcDefinition(), depth + 1);
}

void CMenuValueReader::ReadCollection(const CDDDefinition& collection, std::int32_t depth)
{
    const std::unique_ptr<CDDCollection> object = m_model.GetCollection(m_access, collection);
    AddHeading(Label(object->getLabel(), collection), depth);
    const CDDMemberSet* members = object->getcMemberSet();
    if (!members)
        return;
    for (auto member = members->getcBegin(); member != members->getcEnd(); ++member)
        ReadItem(*member->second.getcDefinition(), depth + 1);
}

void CMenuValueReader::ReadVariable(const CDDDefinition& variable, std::int32_t depth)
{
    const std::unique_ptr<CDDVariable> object = m_model.ReadVariable(m_access, variable);
    m_rows.push_back({depth, Label(object->getLabel(), variable), VariableText(*object), UnitText(*object),
                      Status(*object), variable, -1, object->getErrorCode()});
}

void CMenuValueReader::ReadArray(const CDDDefinition& array, std::int32_t depth)
{
    const std::unique_ptr<CDDArray> object = m_model.ReadArray(m_access, array);
    const std::string label = Label(object->getLabel(), array);
    for (std::int32_t index = 0; index < object->getNumberOfElements(); ++index)
        m_rows.push_back({depth, label + " [" + std::to_string(index) + "]", ElementText(*object, index),
                          UnitText(*object), Status(*object), array, index, object->getErrorCode()});
}

void CMenuValueReader::AddHeading(const std::string& label, std::int32_t depth)
{
    SParameterRow heading;
    heading.depth = depth;
    heading.label = label;
    m_rows.push_back(heading);
}

// The label in the language; the object's name when it has none.
std::string CMenuValueReader::Label(const CStrPP& label, const CDDDefinition& definition) const
{
    const std::string text = ConsoleText(FilterLanguageText(label, m_language));
    return text.empty() ? ConsoleText(definition.getName()) : text;
}

std::string CMenuValueReader::Status(const CDDObjectVariable& object)
{
    if (object.getErrorCode() == 0)
        return "ok";
    const std::string text = ConsoleText(object.getErrorText());
    return text.empty() ? "error " + std::to_string(object.getErrorCode()) : text;
}
