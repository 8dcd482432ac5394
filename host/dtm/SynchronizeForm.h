#pragma once
// frmSynchronize: asks the user which synchronisation of the data sets to
// run before online operations: load the data set from the device (1),
// save it to the device (2) or write the changes to the device (3, only
// offered when IncSyncEnabled); Cancel gives -1. The caller sets
// DTMCaption and IncSyncEnabled, shows the form modally and reads
// QuestionResult once it has hidden itself; the form stays loaded until
// the caller unloads it. Its texts are the core's numbered standard texts
// in the host language. While it exists it brings itself to the front of
// the windows every 100 ms.
#include "host/dtm/HostForm.h"

#include <cstdint>
#include <string>

class frmSynchronize final : public CHostForm {
public:
    // Made with plat::CForm::New<frmSynchronize>().
    frmSynchronize();

    static constexpr std::int16_t kNone = 0;
    static constexpr std::int16_t kUpload = 1;
    static constexpr std::int16_t kDownload = 2;
    static constexpr std::int16_t kWrite = 3;
    static constexpr std::int16_t kCancelled = -1;

    // The user's choice; kNone from Load until a button is pressed.
    std::int16_t QuestionResult = kNone;
    // The DTM's name, the start of the window title; set before Load.
    std::u16string DTMCaption;
    // Whether the write-changes button can be pressed; set before Load.
    bool IncSyncEnabled = false;

protected:
    void OnLoad() override;
    void OnActivate() override;

private:
    void AddChoice(const char16_t* button, const char16_t* description, double top, std::int16_t result,
                   std::uint32_t titleText);
    // Keeps the choice, hides the form (ending its modal display) and lets
    // the windows choose their mouse pointer again.
    void Choose(std::int16_t result);
};
