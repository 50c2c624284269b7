#include "engine/ui_draw/font_chain.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ot.h>
#include <hb.h>

#include <filesystem>

#include "engine/services/log.h"

namespace engine::ui_draw {
namespace {

constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kDejaVuBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

}  // namespace

const std::vector<std::string>& FontChain::Paths() {
    static const std::vector<std::string> paths = [] {
        std::vector<std::string> list{kDejaVu};  // fonts-dejavu-core
        // fonts-noto-ui-core: the Indic and South-East Asian scripts DejaVu has no letters for.
        for (const char* script : {"Devanagari", "Bengali", "Gurmukhi", "Gujarati", "Oriya", "Tamil", "Telugu", "Kannada", "Malayalam",
                                   "Sinhala", "Thai", "Lao", "Khmer", "Myanmar"}) {
            list.push_back(std::string("/usr/share/fonts/truetype/noto/NotoSans") + script + "UI-Regular.ttf");
        }
        // fonts-wqy-microhei: Chinese, Japanese and Korean (Hangul too, which Droid Sans
        // Fallback lacks) in 5 MB.
        list.emplace_back("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc");
        // fonts-noto-color-emoji.
        list.emplace_back("/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf");
        return list;
    }();
    return paths;
}

FontChain* FontChain::Shared() {
    static std::once_flag once;
    static std::unique_ptr<FontChain> chain;
    std::call_once(once, [] {
        std::unique_ptr<FontChain> candidate(new FontChain());
        if (candidate->Load()) chain = std::move(candidate);
    });
    return chain.get();
}

FontChain::~FontChain() {
    for (auto& face : faces_) {
        hb_font_destroy(face->shaper);
        FT_Done_Face(face->raster);
    }
    if (library_) FT_Done_FreeType(library_);
}

int FontChain::AddFace(const std::string& path) {
    if (!std::filesystem::exists(path)) {
        Log::Info("Font file " + path + " is missing: its characters show as boxes");
        return -1;
    }
    hb_blob_t* blob = hb_blob_create_from_file(path.c_str());
    auto face = std::make_unique<Face>();
    face->path = path;
    // FreeType reads the same bytes HarfBuzz mapped; the blob lives as long as the hb face.
    unsigned length = 0;
    const char* data = hb_blob_get_data(blob, &length);
    hb_face_t* hbFace = hb_face_create(blob, 0);
    hb_blob_destroy(blob);
    if (length == 0 || FT_New_Memory_Face(library_, reinterpret_cast<const FT_Byte*>(data), static_cast<FT_Long>(length), 0, &face->raster) != 0) {
        Log::Info("Font file " + path + " could not be read");
        hb_face_destroy(hbFace);
        return -1;
    }
    face->unitsPerEm = hb_face_get_upem(hbFace);
    face->shaper = hb_font_create(hbFace);
    hb_face_destroy(hbFace);
    // Positions in font units; the layout scales them to each size.
    hb_font_set_scale(face->shaper, static_cast<int>(face->unitsPerEm), static_cast<int>(face->unitsPerEm));
    face->colourBitmaps = FT_HAS_COLOR(face->raster) && !FT_IS_SCALABLE(face->raster);
    faces_.push_back(std::move(face));
    return static_cast<int>(faces_.size()) - 1;
}

bool FontChain::Load() {
    if (FT_Init_FreeType(&library_) != 0) return false;
    for (const std::string& path : Paths()) {
        const int index = AddFace(path);
        if (path == kDejaVu && index != 0) return false;
    }
    bold_ = AddFace(kDejaVuBold);
    return true;
}

int FontChain::Lookup(char32_t c) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (auto it = found_.find(c); it != found_.end()) return it->second;
    int index = -1;
    for (int i = 0; i < static_cast<int>(faces_.size()); ++i) {
        if (i == bold_) continue;
        hb_codepoint_t glyph = 0;
        if (hb_font_get_nominal_glyph(faces_[static_cast<std::size_t>(i)]->shaper, c, &glyph)) {
            index = i;
            break;
        }
    }
    found_.emplace(c, index);
    return index;
}

int FontChain::FaceFor(char32_t c, bool bold) {
    const int index = Lookup(c);
    if (index < 0) return 0;
    return bold && index == 0 && bold_ >= 0 ? bold_ : index;
}

bool FontChain::Covers(char32_t c) { return Lookup(c) >= 0; }

}  // namespace engine::ui_draw
