#pragma once
// The type library Fieldwidgets: the eight enumerations that the widgets'
// public members take and answer (32-bit, with the names the library's
// users write), the library's identifiers and its name, which is also its
// standard error source and the title of its messages.
#include "platform/com/Guid.h"

#include <cstdint>

// The kind of value a parameter row shows and edits.
enum kvxValueType : std::int32_t {
    kvxTypeString = 0,
    kvxTypeInteger = 1,
    kvxTypeLong = 2,
    kvxTypeBoolean = 3,
    kvxTypeDouble = 4,
    kvxTypeDecimal = 5,
    kvxTypeDate = 6,
    kvxTypeCurrency = 7,
    kvxTypeList = 8,
    kvxTypeBitfield = 9,
    kvxTypeArray = 10,
    kvxTypeHexadecimal = 11,
};

// The state bits of a parameter item; several may be set at once.
enum kvxParamState : std::int32_t {
    kvxStateNormal = 0,
    kvxStateReadOnly = 1,
    kvxStateDynamic = 2,
    kvxStateChanged = 4,
    kvxStateNeeded = 8,
    kvxStateError = 16,
    kvxStateRangeError = 32,
    kvxStateOtherError = 64,
    kvxStateDataDirty = 128,
    kvxStateInitValue = 256,
    kvxStateDynOffline = 512,
};

// Why the text entered in a parameter row is not valid.
enum kvxErrorCode : std::int32_t {
    kvxErrorNone = 0,
    kvxErrorUnknown = 1,
    kvxErrorTypeMismatch = 2,
    kvxErrorSyntax = 3,
    kvxErrorRange = 4,
    kvxErrorLength = 5,
    kvxErrorCharSet = 6,
};

// A picture of the state image list: action items use 1 to 3, parameter
// items 0 and 4 to 14, messages 15 to 18.
enum kvxImageId : std::int32_t {
    kvxImageBlank = 0,
    kvxImageFolder = 1,
    kvxImageMethod = 2,
    kvxImageDialog = 3,
    kvxImageInfo = 4,
    kvxImageLocked = 5,
    kvxImageInitValue = 6,
    kvxImageChanged = 7,
    kvxImageDynamic1 = 8,
    kvxImageDynamic2 = 9,
    kvxImageDynOffline = 10,
    kvxImageNeeded = 11,
    kvxImageError = 12,
    kvxImageRangeErr = 13,
    kvxImageInputErr = 14,
    kvxImageCritical = 15,
    kvxImageExclamation = 16,
    kvxImageQuestion = 17,
    kvxImageInformation = 18,
};

// The button behaviour of a command item and of a row's icons (the lower-case
// "b" of kvxbuttonNone is part of its name).
enum kvxButtonMode : std::int32_t {
    kvxbuttonNone = 0,
    kvxButtonFlat = 1,
    kvxButtonEmbossed = 2,
};

// The painted edge of a display panel.
enum kvxEdgeType : std::int32_t {
    kvxEdgeNone = 0,
    kvxEdgeSimple = 1,
    kvxEdgeSunken = 2,
    kvxEdgeEngraved = 3,
    kvxEdgeBorder = 4,
};

// The title bar of a display panel.
enum kvxTitleStyle : std::int32_t {
    kvxTitleNone = 0,
    kvxTitleStandard = 1,
    kvxTitleDialog = 2,
};

// The kind of description item an action item opens; it chooses the item's icon.
enum ddtypeAction : std::int32_t {
    ddtypeMenu = 0,
    ddtypeMethod = 1,
    ddtypeEditBox = 2,
};

namespace fieldwidgets {

// The library's name: its standard error source and its title.
constexpr char16_t kLibraryName[] = u"Fieldwidgets";

constexpr GUID LIBID_Fieldwidgets = plat::MakeGuid("5E425D78-F1EC-4105-99A3-410218B0C52E");

// The enumerations' identifiers in the type library.
constexpr GUID GUID_kvxValueType = plat::MakeGuid("63301915-E28F-48C0-99AF-A76A77DB1102");
constexpr GUID GUID_kvxParamState = plat::MakeGuid("E0A5654C-E14A-477D-AE8A-A4BED38179FC");
constexpr GUID GUID_kvxErrorCode = plat::MakeGuid("28DFC117-51C6-46A5-89FE-BDFC64F1C093");
constexpr GUID GUID_kvxImageId = plat::MakeGuid("CBE4B2B3-BFD2-45CE-B89D-82F746047420");
constexpr GUID GUID_kvxButtonMode = plat::MakeGuid("A7482207-7705-4456-996C-578A8EAC314C");
constexpr GUID GUID_kvxEdgeType = plat::MakeGuid("7AB119D3-4701-4525-809E-65B82E5CA7EB");
constexpr GUID GUID_kvxTitleStyle = plat::MakeGuid("DE59BF91-E559-417F-9A3D-8119463AB3E3");
constexpr GUID GUID_ddtypeAction = plat::MakeGuid("C69C462F-0426-42AD-BAD8-DF5CC2A9BB45");

} // namespace fieldwidgets
