#pragma once

#include <functional>
#include <string_view>

namespace engine::ui {

class Text;

// How a label lays out text, in the units of its rectangle. The interface renderer installs
// its own measures, which lay the text out as it is drawn; without them (headless runs)
// every character is half the font size wide and a line 1.2 font sizes tall.
class TextMetrics {
public:
    // Width of text on one line in the label's size and weight.
    static float Width(const Text& label, std::string_view text);
    // Height of the label's own text wrapped to width.
    static float Height(const Text& label, float width);

    struct Measures {
        std::function<float(const Text& label, std::string_view text)> width;
        std::function<float(const Text& label, float width)> height;
    };
    static void SetMeasures(Measures measures);
};

}  // namespace engine::ui
