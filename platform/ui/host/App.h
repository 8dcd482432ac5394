#pragma once
// The App object and DoEvents: the folder the program was started from, and
// a pass of the thread's loop from inside a long piece of work.
#include <cstddef>
#include <string>

namespace plat {

class CApp {
public:
    // The folder holding the program's executable, without a trailing separator.
    static std::u16string Path();
    // Runs what is waiting on the thread's loop (posted work, painting, due
    // timers) once; answers the number of loaded forms.
    static std::size_t DoEvents();
};

} // namespace plat
