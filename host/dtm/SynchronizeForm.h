#pragma once
// frmSynchronize: the host library's own modal question which of three
// synchronisation actions to run, private to the library (no class name
// serves it). The caller sets the DTM's caption and whether writing the
// changes is offered, shows the form modally and reads the answer once the
// form has hidden itself: 1 load the data set from the device, 2 save it to
// the device, 3 write the changes, -1 cancelled, 0 no answer yet. The form
// stays loaded after it hides; while it exists its timer brings it to the
// front every 100 ms. Texts follow the host language of the thread.
//
//   auto question = plat::CForm::New<frmSynchronize>();
//   question->SetDTMCaption(caption);
//   question->SetIncSyncEnabled(changesWritable);
//   question->Show(plat::vbModal);
//   const SHORT choice = question->QuestionResult();
#include "platform/ui/host/Form.h"

#include <functional>
#include <string>

namespace plat {
class CExtender;
} // namespace plat

class frmSynchronize final : public plat::CForm {
public:
    static constexpr char16_t kInfoBox[] = u"txtSyncInfo";
    static constexpr char16_t kUploadButton[] = u"cmdUpload";
    static constexpr char16_t kDownloadButton[] = u"cmdDownload";
    static constexpr char16_t kWriteButton[] = u"cmdWrite";
    static constexpr char16_t kUploadBox[] = u"txtUpload";
    static constexpr char16_t kDownloadBox[] = u"txtDownload";
    static constexpr char16_t kWriteBox[] = u"txtWrite";
    static constexpr char16_t kCancelButton[] = u"CancelButton";
    static constexpr char16_t kTimer[] = u"Timer1";
    // The three buttons' pictures, bitmap resources of the host library.
    static constexpr unsigned short kUploadPicture = 102;
    static constexpr unsigned short kDownloadPicture = 103;
    static constexpr unsigned short kWritePicture = 104;

    static constexpr SHORT kNoAnswer = 0;
    static constexpr SHORT kUpload = 1;
    static constexpr SHORT kDownload = 2;
    static constexpr SHORT kWriteChanges = 3;
    static constexpr SHORT kCancelled = -1;

    frmSynchronize();

    SHORT QuestionResult() const { return m_questionResult; }
    const std::u16string& DTMCaption() const { return m_dtmCaption; }
    // Set before the form loads: its title starts with it.
    void SetDTMCaption(std::u16string caption) { m_dtmCaption = std::move(caption); }
    bool IncSyncEnabled() const { return m_incSyncEnabled; }
    // Set before the form loads: whether the write-changes button can be pressed.
    void SetIncSyncEnabled(bool enabled) { m_incSyncEnabled = enabled; }

protected:
    void OnLoad() override;
    void OnActivate() override;

private:
    // Left, top, width and height in twips.
    struct SPlace {
        int left, top, width, height;
    };

    // Adds a control at its place in twips; null when it cannot be made.
    plat::CExtender* Add(const char16_t* kind, const char16_t* name, const SPlace& place);
    void AddTextBox(const char16_t* name, const char16_t* text, const SPlace& place);
    void AddChoiceButton(const char16_t* name, unsigned short picture, SHORT answer, int row);
    void AddCancelButton();
    void AddTimer();
    // Runs `action` on every Click of the control.
    void OnClick(plat::CExtender* control, std::function<void()> action);
    void SetText(const char16_t* box, std::u16string text);
    void Answer(SHORT answer);

    SHORT m_questionResult = kNoAnswer;
    std::u16string m_dtmCaption;
    bool m_incSyncEnabled = false;
};
