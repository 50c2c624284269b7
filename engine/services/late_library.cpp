#include "engine/services/late_library.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace engine {

void* LateLibrary::Symbol(const char* name) {
    std::call_once(opened_, [this] {
        // Local: the library's symbols stay out of the global scope, so the forwarding
        // functions the program defines under the same names are not looked up in it.
        handle_ = dlopen(file_, RTLD_NOW | RTLD_LOCAL);
        if (!handle_) {
            std::fprintf(stderr, "gridracer: cannot open %s: %s\n", file_, dlerror());
            std::exit(127);
        }
    });
    void* symbol = dlsym(handle_, name);
    if (!symbol) {
        std::fprintf(stderr, "gridracer: %s has no %s\n", file_, name);
        std::exit(127);
    }
    return symbol;
}

}  // namespace engine
