#pragma once
// CHelpPageFolder: a hold on the process's private folder for the help's
// forwarding pages (mode 0700 under the temporary folder). The folder is
// made when a holder first asks for it, made anew when the temporary folder
// has changed (the old one is removed), and removed with its pages when the
// last holder lets go or, with holders left, when the process ends
// normally. Every link window that writes a page holds the folder, so the
// pages stay while a help link is shown.
#include <string>

namespace display {

class CHelpPageFolder {
public:
    CHelpPageFolder() = default;
    // Lets go of the folder, if held.
    ~CHelpPageFolder();
    CHelpPageFolder(const CHelpPageFolder&) = delete;
    CHelpPageFolder& operator=(const CHelpPageFolder&) = delete;

    // The folder's path with a trailing "/", held from now on; empty when
    // it cannot be made.
    std::string Path();

private:
    bool m_holding = false;
};

} // namespace display
