/*
 * Builds and reads the user-message documents. Fill substitutes the template's placeholders,
 * taking type, buttons and default button from TextsOf by icon. Body joins an escaped prompt line
 * with the variable markup. ReadValue dispatches on the answer's dataType to attribute helpers. A
 * missing element or attribute comes back from AttributeText as Null, and the numeric helpers pass
 * that Null through unchanged.
 */
#include "host/dtm/UserMessageDocument.h"

#include "host/documents/StringUtil.h"
#include "host/documents/XmlConverter.h"
#include "host/documents/XmlTools.h"
#include "platform/com/VbConvert.h"
#include "platform/xml/XmlNodeList.h"

#include <cstdint>
#include <initializer_list>
#include <optional>

namespace {

struct SIconTexts {
    const char16_t* type;
    const char16_t* buttons;
    const char16_t* defaultButton;
};

// The message type, buttons and default button of an icon that has them.
std::optional<SIconTexts> TextsOf(i_enumDDMessageIcons icon)
{
    // Input shares the question texts; only Information defaults to OK. Other icons give none and
    // leave their placeholders untouched.
    switch (icon) {
    case i_ddmIQuestion:
        return SIconTexts{u"messageQuestion", u"buttonsOkCancel", u"buttonCancel"};
    case i_ddmIExclamation:
        return SIconTexts{u"messageExclamation", u"buttonsOkCancel", u"buttonCancel"};
    case i_ddmIInformation:
        return SIconTexts{u"messageInformation", u"buttonsOkCancel", u"buttonOk"};
    case i_ddmIInput:
        return SIconTexts{u"messageQuestion", u"buttonsOkCancel", u"buttonCancel"};
    default:
        return std::nullopt;
    }
}

bool IsOneOf(std::u16string_view text, std::initializer_list<std::u16string_view> names)
{
    for (const std::u16string_view name : names)
        if (text == name)
            return true;
    return false;
}

// Skips text and comment nodes to reach the first element; a null node gives an empty element.
plat::CXmlElement FirstChildElement(const plat::CXmlNode& node)
{
    if (!node)
        return {};
    for (plat::CXmlNode child = node.FirstChild(); child; child = child.NextSibling())
        if (const plat::CXmlElement element = child.AsElement())
            return element;
    return {};
}

plat::CXmlElement FirstElementBelow(const plat::CXmlElement& element, std::u16string_view tagName)
{
    const plat::CXmlNodeList found = element.GetElementsByTagName(tagName);
    // Searches all descendants in document order, not only direct children, and takes the first
    // match.
    return found.Length() > 0 ? found.Item(0).AsElement() : plat::CXmlElement();
}

// The attribute's text; Null when the element or the attribute is missing.
plat::CVariant AttributeText(const plat::CXmlElement& element, std::u16string_view name)
{
    const std::optional<std::u16string> text = element ? element.GetAttribute(name) : std::nullopt;
    return text ? plat::CVariant(*text) : plat::CVariant::Null();
}

// The attribute as a 16-bit integer; its text when it does not convert.
plat::CVariant AttributeAsShort(const plat::CXmlElement& element, std::u16string_view name)
{
    plat::CVariant value = AttributeText(element, name);
    plat::CVariant converted;
    // LOCALE_INVARIANT keeps the result independent of the user's locale; text out of range, such
    // as "40000", fails and is returned as text, and Null passes through.
    if (value.vt != VT_BSTR || FAILED(VariantChangeTypeEx(&converted, &value, LOCALE_INVARIANT, 0, VT_I2)))
        return value;
    return converted;
}

// The leading decimal number of the text, "." as decimal point.
plat::CVariant AttributeAsDouble(const plat::CXmlElement& element, std::u16string_view name)
{
    const plat::CVariant value = AttributeText(element, name);
    if (value.vt != VT_BSTR)
        return value;
    return plat::CVariant(plat::VbVal(plat::BstrView(value.bstrVal)));
}

plat::CVariant BitEntries(const plat::CXmlElement& variable)
{
    // Each child's index is ORed in; indices 1 and 4 give 5. A negative index is sign-extended
    // first, so -1 sets all 32 bits.
    std::uint32_t bits = 0;
    if (variable) {
        for (plat::CXmlNode child = variable.FirstChild(); child; child = child.NextSibling()) {
            const plat::CVariant index = AttributeAsShort(child.AsElement(), u"index");
            if (index.vt == VT_I2)
                bits |= static_cast<std::uint32_t>(static_cast<std::int32_t>(index.iVal));
        }
    }
    // The accumulated bits are handed back as a signed 32-bit integer.
    return plat::CVariant(static_cast<INT>(bits));
}

} // namespace

std::u16string CUserMessageDocument::Fill(std::u16string templateText, i_enumDDMessageIcons icon,
                                          std::u16string_view title, std::u16string_view body)
{
    std::u16string document = std::move(templateText);
    // Icon placeholders are replaced before the title, so a title containing "$(TYPE)" stays as
    // written.
    if (const std::optional<SIconTexts> texts = TextsOf(icon)) {
        document = STRING_UTIL_ReplaceAll(document, u"$(TYPE)", texts->type);
        document = STRING_UTIL_ReplaceAll(document, u"$(BUTTONS)", texts->buttons);
        document = STRING_UTIL_ReplaceAll(document, u"$(BUTTON_DEFAULT)", texts->defaultButton);
    }
    // A title from a device description may hold "&" or "<": unescaped, it
    // would make a document that the frame rejects.
    document = STRING_UTIL_ReplaceAll(document, u"$(TITLE)", xmlTools_ToXmlValue(plat::CVariant(title)));
    // The body is inserted unescaped because it is markup built by Body.
    return STRING_UTIL_ReplaceAll(document, u"$(BODY)", body);
}

std::u16string CUserMessageDocument::Body(std::u16string_view prompt, std::u16string_view variableElement)
{
    return u"<TextLine " + clsXmlConverter().xmlConvertAttribute(u"fdt:string", prompt) + u"/>"
           + std::u16string(variableElement);
}

plat::CVariant CUserMessageDocument::ReadValue(const plat::CXmlElement& variant)
{
    // A missing dataType becomes empty, matches no branch and gives Empty.
    const std::u16string dataType = variant.GetAttribute(u"dataType").value_or(std::u16string());
    const plat::CXmlElement data = FirstChildElement(variant);
    if (IsOneOf(dataType, {u"ascii", u"packedAscii", u"password", u"bitString", u"hexString"}))
        return AttributeText(data, u"string");
    if (IsOneOf(dataType, {u"float", u"double"}))
        return AttributeAsDouble(data, u"number");
    if (IsOneOf(dataType, {u"int", u"unsigned", u"index"}))
        return AttributeAsShort(data, u"number");
    if (IsOneOf(dataType, {u"date", u"time", u"dateAndTime", u"duration"}))
        return AttributeText(data, u"time");
    if (dataType == u"binary")
        return AttributeText(data, u"binData");
    if (dataType == u"enumerator")
        return AttributeAsShort(FirstChildElement(FirstElementBelow(variant, u"fdt:Variable")), u"index");
    if (dataType == u"bitEnumerator")
        return BitEntries(FirstElementBelow(variant, u"fdt:Variable"));
    return {};
}
