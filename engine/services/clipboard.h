#pragma once

#include <functional>
#include <string>

namespace engine {

// The text clipboard. With a window it is the system's clipboard (the window installs it);
// without one, such as headless runs and tests, the text stays inside the process.
class Clipboard {
public:
    static void SetText(const std::string& text);
    // The text on the clipboard; empty when there is none.
    static std::string GetText();

    // Where the text goes; an empty pair sends it back to the process's own store.
    struct Backend {
        std::function<void(const std::string&)> set;
        std::function<std::string()> get;
    };
    static void SetBackend(Backend backend);
};

}  // namespace engine
