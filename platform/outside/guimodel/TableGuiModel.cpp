/*
 * Implements a GUI model that answers from maps filled by its Set calls. The maps are keyed by
 * name, by a pair of ids or texts, or by a field group with a key. Each Get method first reports
 * its inputs through Called, then checks and resets its output pointers, looks up its key and asks
 * ResultOf for the HRESULT. It fills the outputs only when that result succeeds and, for keyed
 * lookups, an entry exists. Menus, item data and item lists become arrays when set; displays and
 * logo files become arrays on each call. Results set with AnswerWith take precedence over the
 * found/not-found outcome.
 */
#include "platform/outside/guimodel/TableGuiModel.h"

#include "platform/com/SafeArray.h"

#include <algorithm>
#include <string>

namespace guimodel {

namespace {

// Copies the text viewed through BstrView into an owned string, which serves both as a map key and
// as an input reported to Called.
std::u16string Text(BSTR text)
{
    return std::u16string(plat::BstrView(text));
}

// std::to_string yields only ASCII digits and '-', so widening it character by character is exact;
// for example, -42 becomes u"-42".
std::u16string Number(LONG number)
{
    const std::string digits = std::to_string(number);
    return std::u16string(digits.begin(), digits.end());
}

// A known entry's empty text answers as a null BSTR, as hosts often give it.
BSTR TextOrNull(const std::u16string& text)
{
    // A non-empty text gets a newly allocated BSTR, which the caller then owns.
    return text.empty() ? nullptr : plat::AllocBstr(text);
}

// Checks every pointer before writing through any of them. If one is null, nothing of its own is
// touched and the caller returns E_POINTER. Otherwise each output starts as null, so a missing
// entry or a failure leaves no stale BSTR.
template <typename... Texts>
bool ClearTexts(Texts*... texts)
{
    const bool missing = (... || !texts);
    if (missing)
        return false;
    ((*texts = nullptr), ...);
    return true;
}

// Same as ClearTexts for numeric outputs, which start at zero.
template <typename... Numbers>
bool ClearNumbers(Numbers*... numbers)
{
    const bool missing = (... || !numbers);
    if (missing)
        return false;
    ((*numbers = 0), ...);
    return true;
}

// Looks up once and returns the mapped value's address, or nullptr when the key is missing. The
// pointer is valid only until that map changes.
template <typename Map, typename Key>
const typename Map::mapped_type* Find(const Map& map, const Key& key)
{
    const auto found = map.find(key);
    return found == map.end() ? nullptr : &found->second;
}

// Builds a zero-based one-dimensional VT_VARIANT array with one BSTR element per text; an empty
// vector gives a zero-length array. If the allocation fails, the result is an empty CVariant.
plat::CVariant TextVector(const std::vector<std::u16string>& texts)
{
    SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(texts.size()));
    if (!array)
        return {};
    for (LONG index = 0; index < static_cast<LONG>(texts.size()); ++index) {
        plat::CVariant element{std::u16string_view(texts[static_cast<std::size_t>(index)])};
        SafeArrayPutElement(array, &index, &element);
    }
    return plat::CVariant::Array(VT_VARIANT, array);
}

} // namespace

// The table comes from IGuiModel's member list in GuiModel.cpp, bound to this class.
const plat::CDispatchTable& CTableGuiModel::DispatchTable()
{
    return joinery::DispatchTableOf<CTableGuiModel, IGuiModel>();
}

// The width is that of the longest row. For example, rows of sizes 3 and 1 give a 2 × 3 array in
// which row 1, columns 1 and 2, stay VT_EMPTY, because SafeArrayCreate zero-fills VARIANT
// elements. No rows give a 0 × 0 array.
plat::CVariant CTableGuiModel::Table(const CVariantRows& rows)
{
    std::size_t columns = 0;
    for (const std::vector<plat::CVariant>& row : rows)
        columns = std::max(columns, row.size());
    // The first dimension is the row and the second the column, both zero-based, matching the
    // index pair used below.
    const SAFEARRAYBOUND bounds[2] = {{static_cast<ULONG>(rows.size()), 0}, {static_cast<ULONG>(columns), 0}};
    SAFEARRAY* array = SafeArrayCreate(VT_VARIANT, 2, bounds);
    if (!array)
        return {};
    for (std::size_t row = 0; row < rows.size(); ++row) {
        for (std::size_t column = 0; column < rows[row].size(); ++column) {
            const LONG indices[2] = {static_cast<LONG>(row), static_cast<LONG>(column)};
            plat::CVariant element(rows[row][column]);
            SafeArrayPutElement(array, indices, &element);
        }
    }
    return plat::CVariant::Array(VT_VARIANT, array);
}

// Replaces any earlier call. Until this is called, GetHelpSettings answers S_OK with a null file
// and kind 0.
void CTableGuiModel::SetHelpSettings(std::u16string helpFile, LONG helpKind)
{
    m_helpSettings = std::make_pair(std::move(helpFile), helpKind);
}

void CTableGuiModel::SetHelpLocations(std::u16string program, std::u16string commandTemplate)
{
    m_helpLocations = std::make_pair(std::move(program), std::move(commandTemplate));
}

// Converted to an array once, here; a later call with the same module and menu ids replaces it.
void CTableGuiModel::SetMenu(std::u16string moduleId, std::u16string menuId, CVariantRows entries)
{
    m_menus[{std::move(moduleId), std::move(menuId)}] = Table(entries);
}

// Stored as rows; GetDisplay builds the array afresh on each call.
void CTableGuiModel::SetDisplay(std::u16string moduleId, std::u16string displayId, SDisplay display)
{
    m_displays[{std::move(moduleId), std::move(displayId)}] = std::move(display);
}

// The key nests ((module, menu), entry), the same shape GetMenuEntry looks up.
void CTableGuiModel::SetMenuEntry(std::u16string moduleId, std::u16string menuId, std::u16string entryName,
                                  SMenuEntry entry)
{
    m_menuEntries[{{std::move(moduleId), std::move(menuId)}, std::move(entryName)}] = std::move(entry);
}

void CTableGuiModel::SetItemInformation(std::u16string name, SItemInformation information)
{
    m_itemInformation[std::move(name)] = information;
}

void CTableGuiModel::SetItemTexts(std::u16string name, SItemTexts texts)
{
    m_itemTexts[std::move(name)] = std::move(texts);
}

void CTableGuiModel::SetItemType(std::u16string name, SItemType type)
{
    m_itemTypes[std::move(name)] = std::move(type);
}

void CTableGuiModel::SetItemDetails(std::u16string name, SItemDetails details)
{
    m_itemDetails[std::move(name)] = std::move(details);
}

// Shares its map with the CVariant overload, so the last call for a name wins whichever form it
// used.
void CTableGuiModel::SetItemData(std::u16string name, const CVariantRows& rows)
{
    m_itemData[std::move(name)] = Table(rows);
}

void CTableGuiModel::SetItemData(std::u16string name, plat::CVariant data)
{
    m_itemData[std::move(name)] = std::move(data);
}

void CTableGuiModel::SetHeaderField(LONG fieldGroup, std::u16string key, SHeaderField field)
{
    m_headerFields[{fieldGroup, std::move(key)}] = std::move(field);
}

void CTableGuiModel::SetValueText(std::u16string variableName, std::u16string text)
{
    m_valueTexts[std::move(variableName)] = std::move(text);
}

// Each row becomes three BSTR columns, key, label and tooltip, so two rows give a 2 × 3 array.
void CTableGuiModel::SetItemList(std::u16string name, const std::vector<SItemListRow>& rows)
{
    CVariantRows table;
    for (const SItemListRow& row : rows)
        table.push_back({plat::CVariant(std::u16string_view(row.key)), plat::CVariant(std::u16string_view(row.label)),
                         plat::CVariant(std::u16string_view(row.tooltip))});
    m_itemLists[std::move(name)] = Table(table);
}

void CTableGuiModel::SetItemList(std::u16string name, plat::CVariant list)
{
    m_itemLists[std::move(name)] = std::move(list);
}

void CTableGuiModel::SetSetting(std::u16string section, std::u16string key, std::u16string text)
{
    m_settings[{std::move(section), std::move(key)}] = std::move(text);
}

void CTableGuiModel::SetModuleField(LONG fieldGroup, std::u16string key, SModuleField field)
{
    m_moduleFields[{fieldGroup, std::move(key)}] = std::move(field);
}

void CTableGuiModel::SetText(std::u16string key, std::u16string text)
{
    m_texts[std::move(key)] = std::move(text);
}

void CTableGuiModel::SetLabel(std::u16string key, std::u16string text)
{
    m_labels[std::move(key)] = std::move(text);
}

// Does nothing here; a derived class overrides it to observe the calls.
void CTableGuiModel::Called(EGuiModelOperation, const std::vector<std::u16string>&) {}

// A scripted result wins even when nothing was found. For example, AnswerWith(Menu, S_OK) with
// unknown ids answers S_OK, yet the entries stay VT_EMPTY because GetMenu also requires a found
// entry before filling.
HRESULT CTableGuiModel::ResultOf(EGuiModelOperation operation, bool found) const
{
    if (const HRESULT* scripted = Find(m_answers, operation))
        return *scripted;
    return found ? S_OK : S_FALSE;
}

// Always passes found as true. A missing key therefore answers S_OK with an allocated empty BSTR
// rather than null, and so does a stored empty text, unlike lookups that use TextOrNull.
HRESULT CTableGuiModel::AnswerText(EGuiModelOperation operation, const std::map<std::u16string, std::u16string>& texts,
                                   BSTR key, BSTR* text)
{
    Called(operation, {Text(key)});
    if (!ClearTexts(text))
        return E_POINTER;
    const std::u16string* found = Find(texts, Text(key));
    const HRESULT result = ResultOf(operation, true);
    if (SUCCEEDED(result))
        *text = plat::AllocBstr(found ? *found : std::u16string());
    return result;
}

// m_language starts empty, so before SetLanguage this answers S_OK with an empty allocated BSTR.
HRESULT CTableGuiModel::GetLanguage(BSTR* language)
{
    Called(EGuiModelOperation::Language, {});
    if (!ClearTexts(language))
        return E_POINTER;
    const HRESULT result = ResultOf(EGuiModelOperation::Language, true);
    if (SUCCEEDED(result))
        *language = plat::AllocBstr(m_language);
    return result;
}

HRESULT CTableGuiModel::GetHelpSettings(LONG unused, BSTR* helpFile, LONG* helpKind)
{
    Called(EGuiModelOperation::HelpSettings, {Number(unused)});
    if (!ClearTexts(helpFile) || !ClearNumbers(helpKind))
        return E_POINTER;
    const HRESULT result = ResultOf(EGuiModelOperation::HelpSettings, true);
    if (SUCCEEDED(result) && m_helpSettings) {
        *helpFile = TextOrNull(m_helpSettings->first);
        *helpKind = m_helpSettings->second;
    }
    return result;
}

// VariantInit runs before the lookup, so entries is VT_EMPTY on S_FALSE or on a scripted failure.
// VariantCopy makes a deep copy, so the caller frees its own array while the stored one stays
// intact.
HRESULT CTableGuiModel::GetMenu(BSTR moduleId, BSTR menuId, VARIANT* entries)
{
    Called(EGuiModelOperation::Menu, {Text(moduleId), Text(menuId)});
    if (!entries)
        return E_POINTER;
    VariantInit(entries);
    const plat::CVariant* found = Find(m_menus, CPair(Text(moduleId), Text(menuId)));
    const HRESULT result = ResultOf(EGuiModelOperation::Menu, found != nullptr);
    if (SUCCEEDED(result) && found)
        VariantCopy(entries, found);
    return result;
}

// The text and flag start cleared and items starts VT_EMPTY, so an unknown display answers S_FALSE
// with nothing filled. A known one gets an array built from its stored rows on this call.
HRESULT CTableGuiModel::GetDisplay(BSTR moduleId, BSTR displayId, BSTR* text, VARIANT* items, LONG* flag)
{
    Called(EGuiModelOperation::Display, {Text(moduleId), Text(displayId)});
    if (!ClearTexts(text) || !items || !ClearNumbers(flag))
        return E_POINTER;
    VariantInit(items);
    const SDisplay* found = Find(m_displays, CPair(Text(moduleId), Text(displayId)));
    const HRESULT result = ResultOf(EGuiModelOperation::Display, found != nullptr);
    if (SUCCEEDED(result) && found) {
        *text = TextOrNull(found->text);
        Table(found->items).Detach(items);
        *flag = found->flag;
    }
    return result;
}

HRESULT CTableGuiModel::GetMenuEntry(BSTR moduleId, BSTR menuId, BSTR entryName, BSTR* text, LONG* value1,
                                     LONG* value2, BSTR* text2, LONG* entryKind)
{
    Called(EGuiModelOperation::MenuEntry, {Text(moduleId), Text(menuId), Text(entryName)});
    if (!ClearTexts(text, text2) || !value1 || !value2 || !ClearNumbers(entryKind))
        return E_POINTER;
    // Both ids and the entry name must match; the same entry name under another menu is a separate
    // entry.
    const SMenuEntry* found =
        Find(m_menuEntries, std::make_pair(CPair(Text(moduleId), Text(menuId)), Text(entryName)));
    const HRESULT result = ResultOf(EGuiModelOperation::MenuEntry, found != nullptr);
    // The values keep what the caller put in them unless there is an answer.
    if (SUCCEEDED(result) && found) {
        *text = TextOrNull(found->text);
        *value1 = found->value1;
        *value2 = found->value2;
        *text2 = TextOrNull(found->text2);
        *entryKind = found->entryKind;
    }
    return result;
}

// Always treated as found. With no files set, this still answers S_OK with a zero-length array,
// not VT_EMPTY.
HRESULT CTableGuiModel::GetLogoFiles(LONG unused, VARIANT* files)
{
    Called(EGuiModelOperation::LogoFiles, {Number(unused)});
    if (!files)
        return E_POINTER;
    VariantInit(files);
    const HRESULT result = ResultOf(EGuiModelOperation::LogoFiles, true);
    if (SUCCEEDED(result))
        TextVector(m_logoFiles).Detach(files);
    return result;
}

// parameterType is only reported to Called and is not part of the key, so a name answers the same
// for every parameter type. The same holds for the other name-keyed lookups below.
HRESULT CTableGuiModel::GetItemInformation(BSTR name, LONG parameterType, LONG* kind, LONG* access)
{
    Called(EGuiModelOperation::ItemInformation, {Text(name), Number(parameterType)});
    if (!ClearNumbers(kind, access))
        return E_POINTER;
    const SItemInformation* found = Find(m_itemInformation, Text(name));
    const HRESULT result = ResultOf(EGuiModelOperation::ItemInformation, found != nullptr);
    if (SUCCEEDED(result) && found) {
        *kind = found->kind;
        *access = found->access;
    }
    return result;
}

// name2 and name3 are only reported; the lookup uses name alone.
HRESULT CTableGuiModel::GetItemTexts(BSTR name, BSTR name2, BSTR name3, LONG parameterType, BSTR* text1, BSTR* text2,
                                     LONG* labelReference, BSTR* text3, BSTR* text4, BSTR* text5)
{
    Called(EGuiModelOperation::ItemTexts, {Text(name), Text(name2), Text(name3), Number(parameterType)});
    if (!ClearTexts(text1, text2, text3, text4, text5) || !ClearNumbers(labelReference))
        return E_POINTER;
    const SItemTexts* found = Find(m_itemTexts, Text(name));
    const HRESULT result = ResultOf(EGuiModelOperation::ItemTexts, found != nullptr);
    if (SUCCEEDED(result) && found) {
        *text1 = TextOrNull(found->text1);
        *text2 = TextOrNull(found->text2);
        *labelReference = found->labelReference;
        *text3 = TextOrNull(found->text3);
        *text4 = TextOrNull(found->text4);
        *text5 = TextOrNull(found->text5);
    }
    return result;
}

HRESULT CTableGuiModel::GetItemType(BSTR name, LONG parameterType, LONG* dataType, LONG* itemSize,
                                    LONG* itemAttribute, BSTR* text1, BSTR* text2)
{
    Called(EGuiModelOperation::ItemType, {Text(name), Number(parameterType)});
    if (!ClearNumbers(dataType, itemSize, itemAttribute) || !ClearTexts(text1, text2))
        return E_POINTER;
    const SItemType* found = Find(m_itemTypes, Text(name));
    const HRESULT result = ResultOf(EGuiModelOperation::ItemType, found != nullptr);
    if (SUCCEEDED(result) && found) {
        *dataType = found->dataType;
        *itemSize = found->itemSize;
        *itemAttribute = found->itemAttribute;
        *text1 = TextOrNull(found->text1);
        *text2 = TextOrNull(found->text2);
    }
    return result;
}

HRESULT CTableGuiModel::GetItemDetails(BSTR name, LONG parameterType, BSTR* format, BSTR* text2, LONG* value1,
                                       BSTR* text3, LONG* formatFlag)
{
    Called(EGuiModelOperation::ItemDetails, {Text(name), Number(parameterType)});
    if (!ClearTexts(format, text2, text3) || !ClearNumbers(value1, formatFlag))
        return E_POINTER;
    const SItemDetails* found = Find(m_itemDetails, Text(name));
    const HRESULT result = ResultOf(EGuiModelOperation::ItemDetails, found != nullptr);
    if (SUCCEEDED(result) && found) {
        *format = TextOrNull(found->format);
        *text2 = TextOrNull(found->text2);
        *value1 = found->value1;
        *text3 = TextOrNull(found->text3);
        *formatFlag = found->formatFlag;
    }
    return result;
}

HRESULT CTableGuiModel::GetItemData(BSTR name, LONG parameterType, VARIANT* data)
{
    Called(EGuiModelOperation::ItemData, {Text(name), Number(parameterType)});
    if (!data)
        return E_POINTER;
    VariantInit(data);
    const plat::CVariant* found = Find(m_itemData, Text(name));
    const HRESULT result = ResultOf(EGuiModelOperation::ItemData, found != nullptr);
    if (SUCCEEDED(result) && found)
        VariantCopy(data, found);
    return result;
}

// Checked before Called because Called reports the incoming *parameterType. As an in/out value it
// is not cleared: it keeps the caller's value when no entry is found and is overwritten by the
// stored one when found.
HRESULT CTableGuiModel::GetHeaderField(LONG fieldGroup, BSTR key, LONG* parameterType, BSTR* variableName,
                                       BSTR* text, BSTR* statusReference, LONG* fieldType)
{
    if (!parameterType)
        return E_POINTER;
    Called(EGuiModelOperation::HeaderField, {Number(fieldGroup), Text(key), Number(*parameterType)});
    if (!ClearTexts(variableName, text, statusReference) || !ClearNumbers(fieldType))
        return E_POINTER;
    // Keyed by group and key together, so the same key under two field groups holds two separate
    // entries.
    const SHeaderField* found = Find(m_headerFields, CGroupKey(fieldGroup, Text(key)));
    const HRESULT result = ResultOf(EGuiModelOperation::HeaderField, found != nullptr);
    if (SUCCEEDED(result) && found) {
        *parameterType = found->parameterType;
        *variableName = TextOrNull(found->variableName);
        *text = TextOrNull(found->text);
        *statusReference = TextOrNull(found->statusReference);
        *fieldType = found->fieldType;
    }
    return result;
}

// Unlike GetSetting, an unknown variable answers S_FALSE with a null text, and a known empty text
// also comes back null.
HRESULT CTableGuiModel::GetValueText(BSTR variableName, LONG parameterType, BSTR* text)
{
    Called(EGuiModelOperation::ValueText, {Text(variableName), Number(parameterType)});
    if (!ClearTexts(text))
        return E_POINTER;
    const std::u16string* found = Find(m_valueTexts, Text(variableName));
    const HRESULT result = ResultOf(EGuiModelOperation::ValueText, found != nullptr);
    if (SUCCEEDED(result) && found)
        *text = TextOrNull(*found);
    return result;
}

HRESULT CTableGuiModel::GetItemList(BSTR name, VARIANT* list)
{
    Called(EGuiModelOperation::ItemList, {Text(name)});
    if (!list)
        return E_POINTER;
    VariantInit(list);
    const plat::CVariant* found = Find(m_itemLists, Text(name));
    const HRESULT result = ResultOf(EGuiModelOperation::ItemList, found != nullptr);
    if (SUCCEEDED(result) && found)
        VariantCopy(list, found);
    return result;
}

// Always treated as found: an unknown (section, key) answers S_OK with an allocated empty BSTR.
HRESULT CTableGuiModel::GetSetting(BSTR section, BSTR key, BSTR* text)
{
    Called(EGuiModelOperation::Setting, {Text(section), Text(key)});
    if (!ClearTexts(text))
        return E_POINTER;
    const std::u16string* found = Find(m_settings, CPair(Text(section), Text(key)));
    const HRESULT result = ResultOf(EGuiModelOperation::Setting, true);
    if (SUCCEEDED(result))
        *text = plat::AllocBstr(found ? *found : std::u16string());
    return result;
}

// As with header fields, (1, u"a") and (2, u"a") are distinct entries.
HRESULT CTableGuiModel::GetModuleField(LONG fieldGroup, BSTR key, BSTR* text1, BSTR* text2, BSTR* text3,
                                       LONG* number1, LONG* number2)
{
    Called(EGuiModelOperation::ModuleField, {Number(fieldGroup), Text(key)});
    if (!ClearTexts(text1, text2, text3) || !ClearNumbers(number1, number2))
        return E_POINTER;
    const SModuleField* found = Find(m_moduleFields, CGroupKey(fieldGroup, Text(key)));
    const HRESULT result = ResultOf(EGuiModelOperation::ModuleField, found != nullptr);
    if (SUCCEEDED(result) && found) {
        *text1 = TextOrNull(found->text1);
        *text2 = TextOrNull(found->text2);
        *text3 = TextOrNull(found->text3);
        *number1 = found->number1;
        *number2 = found->number2;
    }
    return result;
}

// Looks the key up in m_texts through AnswerText, so an unknown key gives S_OK with an empty text.
HRESULT CTableGuiModel::GetTextByKey(BSTR key, BSTR* text)
{
    return AnswerText(EGuiModelOperation::TextByKey, m_texts, key, text);
}

// Like GetHelpSettings: until SetHelpLocations is called, both texts come back null with S_OK.
HRESULT CTableGuiModel::GetHelpLocations(BSTR* program, BSTR* commandTemplate)
{
    Called(EGuiModelOperation::HelpLocations, {});
    if (!ClearTexts(program, commandTemplate))
        return E_POINTER;
    const HRESULT result = ResultOf(EGuiModelOperation::HelpLocations, true);
    if (SUCCEEDED(result) && m_helpLocations) {
        *program = TextOrNull(m_helpLocations->first);
        *commandTemplate = TextOrNull(m_helpLocations->second);
    }
    return result;
}

// The same as GetTextByKey, but over m_labels.
HRESULT CTableGuiModel::GetLabelByKey(BSTR key, BSTR* text)
{
    return AnswerText(EGuiModelOperation::LabelByKey, m_labels, key, text);
}

} // namespace guimodel
