#pragma once
// The FDT user-message document of a module's question (MessageBox of the
// SDK manager's user services) and the button its reply names.
//
// Codes, as MessageBox takes and answers them:
//   type    1 exclamation, 2 information, 3 question, 4 stop
//   buttons 1 abort/retry/ignore, 2 ok, 3 ok/cancel, 4 retry/cancel,
//           5 yes/no, 6 yes/no/cancel
//   button  1 abort, 2 retry, 3 ignore, 4 ok, 5 cancel, 6 yes, 7 no
// Any other type, button set or default button is written as information,
// ok and abort; a reply that names no known button answers 0.
#include <string>
#include <string_view>

// One line: the declaration, the FDT element with the user message (title
// "SDKModule: " + caption) and one text line. Ampersands, less-than signs
// and double quotes of caption and text are written as entities.
std::u16string BuildUserDialogXMLFrame(std::u16string_view caption, std::u16string_view text, long type, long buttons,
                                       long defaultButton);

// The button code of the first of `resultMessage="buttonOk"`, "buttonCancel",
// "buttonAbort", "buttonRetry", "buttonIgnore", "buttonYes", "buttonNo"
// found in the reply (case-sensitive); 0 when none is.
long MapUserDialogReply(std::u16string_view reply);
