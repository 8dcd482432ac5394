/*
 * Gives the captions of the library's own about and synchronise forms. Each entry holds the
 * English text followed by "|de|" and a German text, and Text has modStdResources_TranslateText
 * reduce the entry to one language.
 */
#include "host/dtm/FormTexts.h"

#include "host/documents/StdResources.h"

namespace {

// Multi-language texts: English first, then "|<language>|" and the text in that language.
std::u16string_view TableText(CFormTexts::EText text)
{
    // Each EText value has exactly one entry; the numbers are the ones the forms ask for.
    switch (text) {
    case CFormTexts::kSynchronizeTitle:
        return u"Synchronize data sets|de|Datens\u00E4tze abgleichen";
    case CFormTexts::kSynchronizeQuestion:
        return u"It is not possible to start online operations as long as the local data and the \r\ndevice data "
               u"have not been synchronized.\r\nTo synchronize the data sets please select one of the following "
               u"actions:\r\n"
               u"|de|Online-Funktionen k\u00F6nnen erst gestartet werden, wenn die lokalen Daten und die "
               u"Ger\u00E4tedaten abgeglichen sind.\r\nBitte w\u00E4hlen Sie eine der folgenden Aktionen, um die "
               u"Datens\u00E4tze abzugleichen:\r\n";
    case CFormTexts::kAboutTitle:
        return u"About|de|\u00DCber";
    case CFormTexts::kLibraryVersion:
        return u"Library version|de|Bibliotheksversion";
    case CFormTexts::kCopyright:
        return u"Copyright|de|Copyright";
    case CFormTexts::kGeneration:
        return u"This DTM was generated using Orvelle|de|Dieser DTM wurde mit Orvelle erzeugt";
    case CFormTexts::kDtmVersion:
        return u"DTM version|de|DTM-Version";
    }
    // A value outside the enum gives an empty text, and that empty text is passed on to the
    // translation.
    return {};
}

} // namespace

std::u16string CFormTexts::Text(EText text)
{
    return modStdResources_TranslateText(TableText(text));
}
