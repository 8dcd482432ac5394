/*
 * Walks a menu's items depth-first through the processing model and turns them into parameter
 * rows. Read resets the state and walks the root's items at depth 0. ReadItem sends each
 * definition by kind to a reader: variables and arrays add value rows, while menus, records and
 * collections add a heading and walk their children one level deeper. m_openMenus holds the ids of
 * the menus on the current path, and m_rows gathers the rows until Read moves them out. A failure
 * to get a menu, record, collection, variable or array object throws, while unreadable lists and
 * items are skipped.
 */
#include "frame/MenuValueReader.h"

#include "core/automation/AutomationConversions.h"
#include "core/text/MessageText.h"
#include "frame/ConsoleText.h"
#include "frame/DtmCore.h"
#include "frame/ValueText.h"
#include "platform/com/Bstr.h"
#include "platform/com/EnumVariant.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {

// The id is what ReadMenu compares to recognise a menu already on the path.
LONG IdOf(ICDDDefinition& definition)
{
    LONG id = 0;
    CheckFace(definition.get_ID(&id), "to give an object's id");
    return id;
}

// The definitions of a list's elements, in the list's order.
template <typename Element, typename List>
std::vector<plat::CComPtr<ICDDDefinition>> ListDefinitions(List* list)
{
    std::vector<plat::CComPtr<ICDDDefinition>> definitions;
    LONG count = 0;
    // A null list or a failing Count gives no definitions, so a record or menu without readable
    // items shows only its heading.
    if (!list || FAILED(list->get_Count(&count)))
        return definitions;
    for (LONG index = 0; index < count; ++index) {
        plat::CComPtr<Element> element;
        plat::CComPtr<ICDDDefinition> definition;
        // A failing element or definition is skipped and the rest are still read.
        if (SUCCEEDED(list->get_Item(index, element.Out())) && element
            && SUCCEEDED(element->get_Definition(definition.Out())))
            definitions.push_back(std::move(definition));
    }
    return definitions;
}

// The definitions of a name-keyed set's members, in the set's order.
std::vector<plat::CComPtr<ICDDDefinition>> SetDefinitions(ICDDMemberSet* members)
{
    std::vector<plat::CComPtr<ICDDDefinition>> definitions;
    plat::CComPtr<IUnknown> source;
    plat::CComPtr<IEnumVARIANT> enumeration;
    // Members are reached through the _NewEnum enumerator, and any failure on the way gives an
    // empty set.
    if (!members || FAILED(members->get__NewEnum(source.Out())) || !source
        || FAILED(source->QueryInterface(IEnumVARIANT::kIid, enumeration.OutVoid())))
        return definitions;
    // Items are fetched one at a time until Next returns anything but S_OK. Each item is cleared
    // before reuse so its dispatch reference is released.
    for (plat::CVariant item; enumeration->Next(1, &item, nullptr) == S_OK; item.Clear()) {
        plat::CComPtr<ICDDMember> member;
        plat::CComPtr<ICDDDefinition> definition;
        if (item.vt == VT_DISPATCH && item.pdispVal
            && SUCCEEDED(item.pdispVal->QueryInterface(ICDDMember::kIid, member.OutVoid()))
            && SUCCEEDED(member->get_Definition(definition.Out())))
            definitions.push_back(std::move(definition));
    }
    return definitions;
}

} // namespace

CMenuValueReader::CMenuValueReader(IDDProcessingModel& model, i_enumDDAccessType access, CStrPP language)
    : m_model(model), m_access(access), m_language(std::move(language))
{
}

std::vector<SParameterRow> CMenuValueReader::Read(ICDDDefinition& menu)
{
    // Clearing both vectors lets one reader serve several Read calls. Pushing the root's id first
    // stops an item that leads back to the root menu.
    m_rows.clear();
    m_openMenus.clear();
    m_openMenus.push_back(IdOf(menu));
    plat::CComPtr<ICDDMenu> object;
    // The root menu itself gets no heading, so its items start at depth 0.
    ReadMenuItems(GivenFace(m_model.get_Menu(m_access, &menu, object.Out()), object, "to give a menu"), 0);
    return std::move(m_rows);
}

void CMenuValueReader::ReadItem(ICDDDefinition* item, std::int32_t depth)
{
    i_enumDDObjectKind kind = i_ddoKVariableDef;
    if (!item || FAILED(item->get_Kind(&kind)))
        return;
    switch (kind) {
    case i_ddoKVariableDef:
        ReadVariable(*item, depth);
        break;
    case i_ddoKArrayDef:
        ReadArray(*item, depth);
        break;
    case i_ddoKRecordDef:
        ReadRecord(*item, depth);
        break;
    case i_ddoKCollectionDef:
        ReadCollection(*item, depth);
        break;
    case i_ddoKMenuDef:
        ReadMenu(*item, depth);
        break;
    default:
        break;
    }
}

void CMenuValueReader::ReadMenu(ICDDDefinition& menu, std::int32_t depth)
{
    const LONG id = IdOf(menu);
    // Example: A holds B and B holds A. Reading A pushes A, then B pushes B, and B's item A is
    // found in the path and skipped without a heading. Only menus on the current path block, so a
    // menu reached through two sibling branches is walked each time.
    if (std::find(m_openMenus.begin(), m_openMenus.end(), id) != m_openMenus.end())
        return;
    plat::CComPtr<ICDDMenu> object;
    ICDDMenu& face = GivenFace(m_model.get_Menu(m_access, &menu, object.Out()), object, "to give a menu");
    AddHeading(Label(face, menu), depth);
    // The push and pop bracket the children, so once this menu is done it no longer blocks its
    // later siblings.
    m_openMenus.push_back(id);
    ReadMenuItems(face, depth + 1);
    m_openMenus.pop_back();
}

void CMenuValueReader::ReadMenuItems(ICDDMenu& menu, std::int32_t depth)
{
    plat::CComPtr<ICDDMenuItemList> items;
    // The call's result is not checked; a null list yields no items through ListDefinitions.
    menu.get_MenuItems(items.Out());
    for (const plat::CComPtr<ICDDDefinition>& item : ListDefinitions<ICDDMenuItem>(items.Get()))
        ReadItem(item.Get(), depth);
}

void CMenuValueReader::ReadRecord(ICDDDefinition& record, std::int32_t depth)
{
    plat::CComPtr<ICDDRecord> object;
    ICDDRecord& face = GivenFace(m_model.get_Record(m_access, &record, object.Out()), object, "to give a record");
    AddHeading(Label(face, record), depth);
    plat::CComPtr<ICDDMemberList> members;
    face.get_Members(members.Out());
    for (const plat::CComPtr<ICDDDefinition>& member : ListDefinitions<ICDDMember>(members.Get()))
        ReadItem(member.Get(), depth + 1);
}

void CMenuValueReader::ReadCollection(ICDDDefinition& collection, std::int32_t depth)
{
    plat::CComPtr<ICDDCollection> object;
    ICDDCollection& face =
        GivenFace(m_model.get_Collection(m_access, &collection, object.Out()), object, "to give a collection");
    AddHeading(Label(face, collection), depth);
    plat::CComPtr<ICDDMemberSet> members;
    face.get_MemberSet(members.Out());
    for (const plat::CComPtr<ICDDDefinition>& member : SetDefinitions(members.Get()))
        ReadItem(member.Get(), depth + 1);
}

void CMenuValueReader::ReadVariable(ICDDDefinition& variable, std::int32_t depth)
{
    plat::CComPtr<ICDDVariable> object;
    ICDDVariable& face =
        GivenFace(m_model.ReadVariable(m_access, &variable, object.Out()), object, "to read a variable");
    // An element index of -1 marks a plain variable. Array rows carry their 0-based index instead.
    m_rows.push_back({depth, Label(face, variable), VariableText(face), UnitText(face), Status(face),
                      plat::CComPtr<ICDDDefinition>(&variable), -1, ErrorCode(face)});
}

void CMenuValueReader::ReadArray(ICDDDefinition& array, std::int32_t depth)
{
    plat::CComPtr<ICDDArray> object;
    ICDDArray& face = GivenFace(m_model.get_ReadArray(m_access, &array, object.Out()), object, "to read an array");
    const std::string label = Label(face, array);
    LONG elements = 0;
    // If the call fails, elements stays 0 and the array adds no rows. The array gets no heading of
    // its own.
    face.get_NumberOfElements(&elements);
    // Two elements of an array labelled Table give "Table [0]" and "Table [1]". All elements share
    // the array's unit, status and error code.
    for (std::int32_t index = 0; index < elements; ++index)
        m_rows.push_back({depth, label + " [" + std::to_string(index) + "]", ElementText(face, index), UnitText(face),
                          Status(face), plat::CComPtr<ICDDDefinition>(&array), index, ErrorCode(face)});
}

void CMenuValueReader::AddHeading(std::string label, std::int32_t depth)
{
    // Only depth and label are set; the other fields keep SParameterRow's defaults.
    SParameterRow heading;
    heading.depth = depth;
    heading.label = std::move(label);
    m_rows.push_back(std::move(heading));
}

template <typename Face>
std::string CMenuValueReader::Label(Face& object, ICDDDefinition& definition) const
{
    plat::CBstr label;
    object.get_Label(label.Out());
    // The label is first filtered to the reader's language. An empty result falls back to the
    // definition's name.
    const std::string text = ConsoleText(FilterLanguageText(BSTRToText(label.Get()), m_language));
    if (!text.empty())
        return text;
    plat::CBstr name;
    definition.get_Name(name.Out());
    return ConsoleText(BSTRToText(name.Get()));
}

template <typename Face>
std::int32_t CMenuValueReader::ErrorCode(Face& object)
{
    LONG code = 0;
    object.get_ErrorCode(&code);
    return static_cast<std::int32_t>(code);
}

template <typename Face>
std::string CMenuValueReader::Status(Face& object)
{
    const std::int32_t code = ErrorCode(object);
    // Error code 0 reads as "ok". Otherwise the object's error text is used, or "error 5" for code
    // 5 with no text.
    if (code == 0)
        return "ok";
    plat::CBstr text;
    object.get_ErrorText(text.Out());
    const std::string shown = ConsoleText(BSTRToText(text.Get()));
    return shown.empty() ? "error " + std::to_string(code) : shown;
}
