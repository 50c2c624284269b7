#pragma once

#include <functional>

namespace engine {

// The platform's text input: while it is on, typed text and the input method's compositions
// arrive as text (and a phone shows its keyboard). Text fields turn it on while they have
// the focus. Without a window it only remembers its state.
class TextInput {
public:
    static void Start();
    static void Stop();
    static bool active();
    // Where the input method puts its candidate window: the caret's box in window pixels,
    // measured from the top-left corner.
    struct Area {
        int x = 0, y = 0, width = 0, height = 0;
        bool operator==(const Area&) const = default;
    };
    static void SetCandidateArea(const Area& area);
    static Area candidateArea();

    struct Backend {
        std::function<void()> start;
        std::function<void()> stop;
        std::function<void(const Area&)> setArea;
    };
    static void SetBackend(Backend backend);
};

}  // namespace engine
