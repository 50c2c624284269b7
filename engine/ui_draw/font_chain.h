#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

struct hb_font_t;
struct FT_FaceRec_;
struct FT_LibraryRec_;

namespace engine::ui_draw {

// The faces text is drawn from, in the order a character is looked up: DejaVu Sans first (the
// game's own face: Latin, Greek, Cyrillic, Hebrew, Arabic), then Noto for the scripts DejaVu
// lacks (Indic and South-East Asian), WenQuanYi Micro Hei for Chinese, Japanese and Korean,
// and Noto Color Emoji. Each file comes from a Debian package (named in the .cpp); a missing
// file is skipped with a log line, and what no face has shows as the first face's empty box.
//
// Each face is read once, shared by HarfBuzz (shaping) and FreeType (rasterising).
class FontChain {
public:
    struct Face {
        std::string path;
        hb_font_t* shaper = nullptr;
        FT_FaceRec_* raster = nullptr;
        unsigned unitsPerEm = 1000;
        // A face of fixed-size colour bitmaps (the emoji): drawn scaled from its one strike.
        bool colourBitmaps = false;
    };

    // The process-wide chain, read on first use; null when not even DejaVu could be read.
    static FontChain* Shared();

    // The face to draw a character with: the first in the chain that has it, bold DejaVu for
    // bold text where DejaVu has it; 0 (DejaVu's empty box) when none has it.
    int FaceFor(char32_t codePoint, bool bold);
    // Whether any face has the character.
    bool Covers(char32_t codePoint);
    const Face& face(int index) const { return *faces_[static_cast<std::size_t>(index)]; }
    int faceCount() const { return static_cast<int>(faces_.size()); }
    // Face index of bold DejaVu, or -1.
    int boldFace() const { return bold_; }

    // The font files looked for, in chain order (bold DejaVu apart).
    static const std::vector<std::string>& Paths();

    ~FontChain();

private:
    FontChain() = default;
    bool Load();
    int AddFace(const std::string& path);
    int Lookup(char32_t codePoint);

    FT_LibraryRec_* library_ = nullptr;
    std::vector<std::unique_ptr<Face>> faces_;
    int bold_ = -1;
    std::mutex mutex_;
    std::unordered_map<char32_t, int> found_;
};

}  // namespace engine::ui_draw
