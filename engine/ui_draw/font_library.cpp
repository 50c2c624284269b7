#include "engine/ui_draw/font_library.h"

#include <imgui.h>

#include <filesystem>
#include <memory>
#include <mutex>

#include "engine/services/log.h"

namespace engine::ui_draw {
namespace {

std::string& LoadError() {
    static std::string error;
    return error;
}

}  // namespace

FontLibrary::~FontLibrary() { delete atlas_; }

const std::string& FontLibrary::error() { return LoadError(); }

FontLibrary* FontLibrary::Shared() {
    static std::once_flag once;
    static std::unique_ptr<FontLibrary> library;
    std::call_once(once, [] {
        std::unique_ptr<FontLibrary> candidate(new FontLibrary());
        std::string why;
        if (candidate->Load(why)) {
            library = std::move(candidate);
        } else {
            LoadError() = why;
            Log::Info("Interface fonts unavailable: " + why);
        }
    });
    return library.get();
}

bool FontLibrary::Load(std::string& why) {
    for (const char* path : {kRegularPath, kBoldPath}) {
        if (!std::filesystem::exists(path)) {
            why = std::string("missing font file ") + path + " (Debian package fonts-dejavu-core)";
            return false;
        }
    }
    atlas_ = new ImFontAtlas();
    // Room for the big sizes without the atlas growing past what small GPUs take.
    atlas_->TexDesiredWidth = 2048;
    for (int i = 0; i < kSizeCount; ++i) {
        ImFontConfig config;
        // Horizontal oversampling sharpens small text; big glyphs have pixels enough.
        config.OversampleH = kSizes[i] < 40.0f ? 3 : 1;
        config.OversampleV = 1;
        config.PixelSnapH = false;
        regular_[i] = atlas_->AddFontFromFileTTF(kRegularPath, kSizes[i], &config);
        bold_[i] = atlas_->AddFontFromFileTTF(kBoldPath, kSizes[i], &config);
        if (!regular_[i] || !bold_[i]) {
            why = "the DejaVu fonts could not be read";
            return false;
        }
    }
    if (!atlas_->Build()) {
        why = "the font atlas could not be built";
        return false;
    }
    return true;
}

ImFont* FontLibrary::Pick(bool bold, float pixelHeight) const {
    ImFont* const* faces = bold ? bold_ : regular_;
    for (int i = 0; i < kSizeCount; ++i) {
        if (kSizes[i] >= pixelHeight) return faces[i];
    }
    return faces[kSizeCount - 1];
}

}  // namespace engine::ui_draw
