#pragma once

#include <string>

struct ImFont;
struct ImFontAtlas;

namespace engine::ui_draw {

// The interface's two faces (DejaVu Sans and DejaVu Sans Bold), each rasterised at a few pixel
// sizes into one ImGui font atlas. Text is drawn from the smallest rasterised size at least as
// large as wanted, so labels stay sharp from small captions up to big titles.
//
// The atlas is plain CPU data, built once per process on first use; each UiRenderer uploads it
// to its own graphics context.
class FontLibrary {
public:
    static constexpr const char* kRegularPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kBoldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    // ImGui sizes a font by its line height (ascent + descent); DejaVu's line is this many em
    // tall, so a label of font size N (in em pixels) asks ImGui for N times this.
    static constexpr float kLineHeightPerEm = 1.164f;

    // The process-wide library; null (with error() saying why) when a font file is missing.
    static FontLibrary* Shared();
    static const std::string& error();

    ImFontAtlas& atlas() { return *atlas_; }
    // The face to draw a line of pixelHeight (ImGui's size) with.
    ImFont* Pick(bool bold, float pixelHeight) const;

    ~FontLibrary();

private:
    FontLibrary() = default;
    bool Load(std::string& why);

    // Steps of about the square root of two: a label is never drawn from a face more than
    // 1.4 times its size, which bilinear sampling shrinks without visible ragged edges.
    static constexpr int kSizeCount = 7;
    static constexpr float kSizes[kSizeCount] = {14.0f, 20.0f, 28.0f, 40.0f, 56.0f, 80.0f, 112.0f};
    ImFontAtlas* atlas_ = nullptr;
    ImFont* regular_[kSizeCount] = {};
    ImFont* bold_[kSizeCount] = {};
};

}  // namespace engine::ui_draw
