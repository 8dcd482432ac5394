#pragma once
// IResourceProvider: the core's message texts for other deliverables (a
// message-table entry with all its languages, an object error text, the
// part of a multi-language text for one language) and one-value printf
// formatting. Texts cross as wide strings through the ANSI code page.
#include "core/text/StringConstants.h"
#include "platform/joinery/InterfaceDeclaration.h"

#define IResourceProvider_MEMBERS(X) \
    X(CALL, LoadStdString, 1, (enumStringConstants id, BSTR* result)) \
    X(CALL, LoadObjectErrorCode, 2, (LONG id, BSTR* result)) \
    X(CALL, FilterLanguageText, 3, (BSTR source, BSTR languageId, BSTR* result)) \
    X(CALL, PrintF, 4, (BSTR format, VARIANT value, BSTR* result))

DTM_DECLARE_INTERFACE(IResourceProvider, IDispatch, "991250AD-80A0-4B1D-B3D1-2135AE633747", IResourceProvider_MEMBERS)

DTM_DECLARE_DISPATCH(IResourceProvider, IDispatch, IResourceProvider_MEMBERS)
