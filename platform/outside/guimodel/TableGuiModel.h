#pragma once
// CTableGuiModel: a GUI model that answers from tables filled in code, for
// the demo scenes and the tests of the display controls.
//
// Texts of the language, setting, text and label lookups answer S_OK with an
// empty text when nothing is set; every other lookup by name or key answers
// S_FALSE, with null texts, zero numbers and empty VARIANTs, for an unknown
// name. Empty texts of a known entry answer as null BSTRs. AnswerWith makes
// an operation answer any result: a success code still fills the outputs
// from the tables, a failure code leaves them null.
#include "platform/com/ComObject.h"
#include "platform/com/Variant.h"
#include "platform/outside/guimodel/GuiModel.h"

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace guimodel {

// The operations by their slots in IGuiModel.
enum class EGuiModelOperation : int {
    Language = 8,
    HelpSettings = 11,
    Menu = 18,
    Display = 19,
    MenuEntry = 22,
    LogoFiles = 23,
    ItemInformation = 25,
    ItemTexts = 26,
    ItemType = 27,
    ItemDetails = 28,
    ItemData = 29,
    HeaderField = 30,
    ValueText = 31,
    ItemList = 38,
    Setting = 39,
    ModuleField = 42,
    TextByKey = 43,
    HelpLocations = 46,
    LabelByKey = 48,
};

using CVariantRows = std::vector<std::vector<plat::CVariant>>;

struct SItemInformation {
    LONG kind = 0;
    LONG access = 0;
};

struct SItemTexts {
    std::u16string text1;
    std::u16string text2;
    LONG labelReference = 0;
    std::u16string text3;
    std::u16string text4;
    std::u16string text5;
};

struct SItemType {
    LONG dataType = 0;
    LONG itemSize = 0;
    LONG itemAttribute = 0;
    std::u16string text1;
    std::u16string text2;
};

struct SItemDetails {
    std::u16string format;
    std::u16string text2;
    LONG value1 = 0;
    std::u16string text3;
    LONG formatFlag = 0;
};

struct SHeaderField {
    std::u16string variableName;
    LONG parameterType = 0;
    std::u16string text;
    std::u16string statusReference;
    LONG fieldType = 0;
};

struct SModuleField {
    std::u16string text1;
    std::u16string text2;
    std::u16string text3;
    LONG number1 = 0;
    LONG number2 = 0;
};

struct SMenuEntry {
    std::u16string text;
    LONG value1 = 0;
    LONG value2 = 0;
    std::u16string text2;
    LONG entryKind = 0;
};

struct SDisplay {
    std::u16string text;
    CVariantRows items;
    LONG flag = 0;
};

struct SItemListRow {
    std::u16string key;
    std::u16string label;
    std::u16string tooltip;
};

class CTableGuiModel : public plat::CDispatchObject<CTableGuiModel, plat::CPlainRefCount, IGuiModel> {
public:
    static const plat::CDispatchTable& DispatchTable();

    // A two-dimensional VT_ARRAY | VT_VARIANT of the rows (row, column), as
    // wide as the longest row; missing elements are VT_EMPTY.
    static plat::CVariant Table(const CVariantRows& rows);

    void SetLanguage(std::u16string language) { m_language = std::move(language); }
    void SetHelpSettings(std::u16string helpFile, LONG helpKind);
    void SetHelpLocations(std::u16string program, std::u16string commandTemplate);
    void SetMenu(std::u16string moduleId, std::u16string menuId, CVariantRows entries);
    void SetDisplay(std::u16string moduleId, std::u16string displayId, SDisplay display);
    void SetMenuEntry(std::u16string moduleId, std::u16string menuId, std::u16string entryName, SMenuEntry entry);
    void SetLogoFiles(std::vector<std::u16string> files) { m_logoFiles = std::move(files); }
    void SetItemInformation(std::u16string name, SItemInformation information);
    void SetItemTexts(std::u16string name, SItemTexts texts);
    void SetItemType(std::u16string name, SItemType type);
    void SetItemDetails(std::u16string name, SItemDetails details);
    // An enumeration's rows: label, value, prefix text and the English text
    // (the SDK manager names valid enumerators by their English texts).
    void SetItemData(std::u16string name, const CVariantRows& rows);
    // Any answer, for callers that must cope with other shapes.
    void SetItemData(std::u16string name, plat::CVariant data);
    void SetHeaderField(LONG fieldGroup, std::u16string key, SHeaderField field);
    void SetValueText(std::u16string variableName, std::u16string text);
    void SetItemList(std::u16string name, const std::vector<SItemListRow>& rows);
    // Any answer, for callers that must cope with other shapes.
    void SetItemList(std::u16string name, plat::CVariant list);
    void SetSetting(std::u16string section, std::u16string key, std::u16string text);
    void SetModuleField(LONG fieldGroup, std::u16string key, SModuleField field);
    void SetText(std::u16string key, std::u16string text);
    void SetLabel(std::u16string key, std::u16string text);
    void AnswerWith(EGuiModelOperation operation, HRESULT result) { m_answers[operation] = result; }

    HRESULT Reserved7() override { return E_NOTIMPL; }
    HRESULT GetLanguage(BSTR* language) override;
    HRESULT Reserved9() override { return E_NOTIMPL; }
    HRESULT Reserved10() override { return E_NOTIMPL; }
    HRESULT GetHelpSettings(LONG unused, BSTR* helpFile, LONG* helpKind) override;
    HRESULT Reserved12() override { return E_NOTIMPL; }
    HRESULT Reserved13() override { return E_NOTIMPL; }
    HRESULT Reserved14() override { return E_NOTIMPL; }
    HRESULT Reserved15() override { return E_NOTIMPL; }
    HRESULT Reserved16() override { return E_NOTIMPL; }
    HRESULT Reserved17() override { return E_NOTIMPL; }
    HRESULT GetMenu(BSTR moduleId, BSTR menuId, VARIANT* entries) override;
    HRESULT GetDisplay(BSTR moduleId, BSTR displayId, BSTR* text, VARIANT* items, LONG* flag) override;
    HRESULT Reserved20() override { return E_NOTIMPL; }
    HRESULT Reserved21() override { return E_NOTIMPL; }
    HRESULT GetMenuEntry(BSTR moduleId, BSTR menuId, BSTR entryName, BSTR* text, LONG* value1, LONG* value2,
                         BSTR* text2, LONG* entryKind) override;
    HRESULT GetLogoFiles(LONG unused, VARIANT* files) override;
    HRESULT Reserved24() override { return E_NOTIMPL; }
    HRESULT GetItemInformation(BSTR name, LONG parameterType, LONG* kind, LONG* access) override;
    HRESULT GetItemTexts(BSTR name, BSTR name2, BSTR name3, LONG parameterType, BSTR* text1, BSTR* text2,
                         LONG* labelReference, BSTR* text3, BSTR* text4, BSTR* text5) override;
    HRESULT GetItemType(BSTR name, LONG parameterType, LONG* dataType, LONG* itemSize, LONG* itemAttribute,
                        BSTR* text1, BSTR* text2) override;
    HRESULT GetItemDetails(BSTR name, LONG parameterType, BSTR* format, BSTR* text2, LONG* value1, BSTR* text3,
                           LONG* formatFlag) override;
    HRESULT GetItemData(BSTR name, LONG parameterType, VARIANT* data) override;
    HRESULT GetHeaderField(LONG fieldGroup, BSTR key, LONG* parameterType, BSTR* variableName, BSTR* text,
                           BSTR* statusReference, LONG* fieldType) override;
    HRESULT GetValueText(BSTR variableName, LONG parameterType, BSTR* text) override;
    HRESULT Reserved32() override { return E_NOTIMPL; }
    HRESULT Reserved33() override { return E_NOTIMPL; }
    HRESULT Reserved34() override { return E_NOTIMPL; }
    HRESULT Reserved35() override { return E_NOTIMPL; }
    HRESULT Reserved36() override { return E_NOTIMPL; }
    HRESULT Reserved37() override { return E_NOTIMPL; }
    HRESULT GetItemList(BSTR name, VARIANT* list) override;
    HRESULT GetSetting(BSTR section, BSTR key, BSTR* text) override;
    HRESULT Reserved40() override { return E_NOTIMPL; }
    HRESULT Reserved41() override { return E_NOTIMPL; }
    HRESULT GetModuleField(LONG fieldGroup, BSTR key, BSTR* text1, BSTR* text2, BSTR* text3, LONG* number1,
                           LONG* number2) override;
    HRESULT GetTextByKey(BSTR key, BSTR* text) override;
    HRESULT Reserved44() override { return E_NOTIMPL; }
    HRESULT Reserved45() override { return E_NOTIMPL; }
    HRESULT GetHelpLocations(BSTR* program, BSTR* commandTemplate) override;
    HRESULT Reserved47() override { return E_NOTIMPL; }
    HRESULT GetLabelByKey(BSTR key, BSTR* text) override;

protected:
    // Every operation reports itself here first, with its inputs as texts
    // (numbers in decimal), before it answers.
    virtual void Called(EGuiModelOperation operation, const std::vector<std::u16string>& inputs);

private:
    using CPair = std::pair<std::u16string, std::u16string>;
    using CGroupKey = std::pair<LONG, std::u16string>;

    // The scripted result, else S_OK when `found`, else S_FALSE.
    HRESULT ResultOf(EGuiModelOperation operation, bool found) const;
    // An operation that answers one text looked up in `texts`.
    HRESULT AnswerText(EGuiModelOperation operation, const std::map<std::u16string, std::u16string>& texts,
                       BSTR key, BSTR* text);

    std::u16string m_language;
    std::optional<std::pair<std::u16string, LONG>> m_helpSettings;
    std::optional<CPair> m_helpLocations;
    std::map<CPair, plat::CVariant> m_menus;
    std::map<CPair, SDisplay> m_displays;
    std::map<std::pair<CPair, std::u16string>, SMenuEntry> m_menuEntries;
    std::vector<std::u16string> m_logoFiles;
    std::map<std::u16string, SItemInformation> m_itemInformation;
    std::map<std::u16string, SItemTexts> m_itemTexts;
    std::map<std::u16string, SItemType> m_itemTypes;
    std::map<std::u16string, SItemDetails> m_itemDetails;
    std::map<std::u16string, plat::CVariant> m_itemData;
    std::map<CGroupKey, SHeaderField> m_headerFields;
    std::map<std::u16string, std::u16string> m_valueTexts;
    std::map<std::u16string, plat::CVariant> m_itemLists;
    std::map<CPair, std::u16string> m_settings;
    std::map<CGroupKey, SModuleField> m_moduleFields;
    std::map<std::u16string, std::u16string> m_texts;
    std::map<std::u16string, std::u16string> m_labels;
    std::map<EGuiModelOperation, HRESULT> m_answers;
};

} // namespace guimodel
