#pragma once

#include <mutex>

namespace engine {

// A shared library opened on the first call into it instead of when the program starts: a
// game without a window never maps the window system's library and all it pulls in, an
// offline one never the HTTP library's. Safe to call from any thread.
class LateLibrary {
public:
    // file: the library's run-time name (its soname, e.g. "libSDL2-2.0.so.0").
    explicit LateLibrary(const char* file) : file_(file) {}
    LateLibrary(const LateLibrary&) = delete;
    LateLibrary& operator=(const LateLibrary&) = delete;

    // The library's function of that name, typed as F. A library or function that cannot be
    // found ends the program with a line naming it, as the loader does for a library missing
    // at start.
    template <typename F>
    F* Function(const char* name) {
        return reinterpret_cast<F*>(Symbol(name));
    }

    const char* file() const { return file_; }

private:
    void* Symbol(const char* name);

    const char* file_;
    std::once_flag opened_;
    void* handle_ = nullptr;
};

}  // namespace engine
