#include "engine/ui/text_metrics.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/utf8_text.h"

namespace engine::ui {
namespace {

TextMetrics::Measures& Installed() {
    static TextMetrics::Measures measures;
    return measures;
}

float ScaleOf(const Text& label) {
    const Canvas* canvas = label.gameObject().GetComponentInParent<Canvas>();
    return canvas ? canvas->scaleFactor() : 1.0f;
}

}  // namespace

float TextMetrics::Width(const Text& label, std::string_view text) {
    if (Installed().width) return Installed().width(label, text);
    return 0.5f * static_cast<float>(label.fontSize) * ScaleOf(label) * static_cast<float>(utf8::Count(text));
}

float TextMetrics::Height(const Text& label, float width) {
    if (Installed().height) return Installed().height(label, width);
    const float scale = ScaleOf(label);
    const float perLine = std::max(1.0f, std::floor(width / (0.5f * static_cast<float>(label.fontSize) * scale)));
    const float lines = std::max(1.0f, std::ceil(static_cast<float>(utf8::Count(label.PlainText())) / perLine));
    return lines * 1.2f * static_cast<float>(label.fontSize) * scale;
}

void TextMetrics::SetMeasures(Measures measures) { Installed() = std::move(measures); }

}  // namespace engine::ui
