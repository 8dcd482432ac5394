#pragma once
// Keeps the XML parser library's process-wide state alive. The library must be
// initialised before and terminated after every use, and its own counting of
// those calls is not thread-safe; every user (each document of this layer,
// and any other code that calls the library directly) holds one of these for
// as long as it works with the library. The first holder starts the library;
// it then stays up until the process ends (or this layer is unloaded), so
// that documents made one after another do not start it again each time.

namespace plat {

class CXercesPlatform {
public:
    // Throws CXmlException when the library cannot be initialised.
    CXercesPlatform();
    ~CXercesPlatform();
    CXercesPlatform(const CXercesPlatform&) = delete;
    CXercesPlatform& operator=(const CXercesPlatform&) = delete;

    // The number of holders in the process.
    static int Users();
};

} // namespace plat
