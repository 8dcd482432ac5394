#pragma once
// CUserMessageDocument: the FDT user-message documents of the dialog
// provider. Fills the template "FdtDialogMessage.xml" for one message (type,
// buttons and default button by the message icon, the title and the body of
// prompt and input variable) and reads the value the user entered out of the
// frame's answer document.
#include "core/processing/CoreEnumerations.h"
#include "platform/com/Variant.h"
#include "platform/xml/XmlElement.h"

#include <string>
#include <string_view>

class CUserMessageDocument {
public:
    static constexpr char16_t kTemplateFile[] = u"FdtDialogMessage.xml";

    // The template with its placeholders replaced (every occurrence,
    // case-sensitive): "$(TYPE)", "$(BUTTONS)" and "$(BUTTON_DEFAULT)" by
    // the icon's values (left as they are for an icon without any), then
    // "$(TITLE)" by the title escaped as attribute text, then "$(BODY)".
    static std::u16string Fill(std::u16string templateText, i_enumDDMessageIcons icon, std::u16string_view title,
                               std::u16string_view body);
    // <TextLine  fdt:string="prompt"/> with the prompt escaped, followed by
    // the input variable's fdt:DtmVariable element (empty without one).
    static std::u16string Body(std::u16string_view prompt, std::u16string_view variableElement);

    // The value an fdt:Variant of the answer carries, read by its "dataType"
    // from its first child element (enumerations: from the first child of its
    // first fdt:Variable). Numbers that do not convert keep the attribute's
    // text; a missing attribute gives Null; an unknown type Empty. A bit
    // enumeration is the OR of its entries' 16-bit indices as a 32-bit
    // integer; an entry without a numeric index adds nothing.
    static plat::CVariant ReadValue(const plat::CXmlElement& variant);
};
