// dtm_frame_registry: writes the registry of the frame's build (see
// frame/FrameRegistry.h).
//   dtm_frame_registry OUTPUT DEVICE_LIBRARY_FOLDER SERVER_MODULE...
// Exit 0 when OUTPUT was written; 1, with one line on stderr, otherwise.
#include "frame/FrameRegistry.h"

#include <exception>
#include <stdexcept>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::cerr << "usage: dtm_frame_registry OUTPUT DEVICE_LIBRARY_FOLDER SERVER_MODULE...\n";
        return 1;
    }
    try {
        plat::CRegistryStore store;
        CFrameRegistry::Provision(store, std::vector<std::string>(argv + 3, argv + argc), argv[2]);
        std::string error;
        if (!store.SaveFile(argv[1], error))
            throw std::runtime_error(error);
    } catch (const std::exception& error) {
        std::cerr << "dtm_frame_registry: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
