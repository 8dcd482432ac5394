#pragma once
// CFormTexts: the texts of the library's own about and synchronise forms,
// from a table of the library itself, reduced to the host language of the
// thread. They keep the numbers the forms ask for; each reads as a whole
// caption, and the about form's two version lines have labels of their own
// (the DTM's version in the device pane, the library's in the general
// pane), so that neither reads as a bare "Version".
#include <cstdint>
#include <string>

class CFormTexts {
public:
    enum EText : std::uint32_t {
        kSynchronizeTitle = 5001,
        kSynchronizeQuestion = 5002,
        kAboutTitle = 5006,
        kLibraryVersion = 5007,
        kCopyright = 5008,
        kGeneration = 5009,
        kDtmVersion = 5010,
    };

    // The text in the host language; its English part when the table has
    // none in that language.
    static std::u16string Text(EText text);
};
