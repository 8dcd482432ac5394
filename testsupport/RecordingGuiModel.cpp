/*
 * Records the GUI-model operations a test double receives, naming each by a fixed Get-prefixed
 * string and logging its UTF-16 inputs as UTF-8 arguments.
 */
#include "testsupport/RecordingGuiModel.h"

#include "platform/base/CodePage.h"

using guimodel::EGuiModelOperation;

const char* CRecordingGuiModel::OperationName(EGuiModelOperation operation)
{
    // Each listed enumerator has its own name. A value without a case, such as one cast from an
    // unlisted integer, falls out of the switch and is named "?".
    switch (operation) {
    case EGuiModelOperation::Language:
        return "GetLanguage";
    case EGuiModelOperation::HelpSettings:
        return "GetHelpSettings";
    case EGuiModelOperation::Menu:
        return "GetMenu";
    case EGuiModelOperation::Display:
        return "GetDisplay";
    case EGuiModelOperation::MenuEntry:
        return "GetMenuEntry";
    case EGuiModelOperation::LogoFiles:
        return "GetLogoFiles";
    case EGuiModelOperation::ItemInformation:
        return "GetItemInformation";
    case EGuiModelOperation::ItemTexts:
        return "GetItemTexts";
    case EGuiModelOperation::ItemType:
        return "GetItemType";
    case EGuiModelOperation::ItemDetails:
        return "GetItemDetails";
    case EGuiModelOperation::ItemData:
        return "GetItemData";
    case EGuiModelOperation::HeaderField:
        return "GetHeaderField";
    case EGuiModelOperation::ValueText:
        return "GetValueText";
    case EGuiModelOperation::ItemList:
        return "GetItemList";
    case EGuiModelOperation::Setting:
        return "GetSetting";
    case EGuiModelOperation::ModuleField:
        return "GetModuleField";
    case EGuiModelOperation::TextByKey:
        return "GetTextByKey";
    case EGuiModelOperation::HelpLocations:
        return "GetHelpLocations";
    case EGuiModelOperation::LabelByKey:
        return "GetLabelByKey";
    }
    return "?";
}

void CRecordingGuiModel::Called(EGuiModelOperation operation, const std::vector<std::u16string>& inputs)
{
    // Inputs are converted one by one in order, so argument i is input i. An empty inputs list
    // records the call with no arguments.
    std::vector<std::string> arguments;
    for (const std::u16string& input : inputs)
        arguments.push_back(plat::Utf16ToUtf8(input));
    m_recorder.Record(OperationName(operation), std::move(arguments));
}
