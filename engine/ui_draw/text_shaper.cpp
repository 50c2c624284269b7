#include "engine/ui_draw/text_shaper.h"

#include <hb.h>

#include <algorithm>

#include "engine/ui_draw/font_chain.h"

namespace engine::ui_draw {
namespace {

// Characters drawn with the face of the character before them.
bool JoinsPrevious(char32_t c) {
    if (c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0020 && c <= 0xE007F)) return true;
    const hb_unicode_general_category_t category = hb_unicode_general_category(hb_unicode_funcs_get_default(), c);
    return category == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK || category == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK ||
           category == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK;
}

struct FaceRun {
    int face = 0;
    std::size_t from = 0, to = 0;
};

std::vector<FaceRun> ItemizeByFace(FontChain& chain, std::u32string_view text, bool bold) {
    std::vector<FaceRun> runs;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int face = !runs.empty() && JoinsPrevious(text[i]) ? runs.back().face : chain.FaceFor(text[i], bold);
        if (!runs.empty() && runs.back().face == face) {
            runs.back().to = i + 1;
        } else {
            runs.push_back({face, i, i + 1});
        }
    }
    return runs;
}

hb_buffer_t* Buffer() {
    // One buffer reused for every run: shaping runs on the interface's thread.
    thread_local hb_buffer_t* buffer = hb_buffer_create();
    return buffer;
}

}  // namespace

bool NeedsShaping(std::string_view utf8) {
    return std::any_of(utf8.begin(), utf8.end(), [](char c) {
        // Latin-1 Supplement is two bytes led by 0xC2 or 0xC3; a higher lead byte starts any
        // character past it.
        return static_cast<unsigned char>(c) >= 0xC4;
    });
}

ShapedRun ShapeText(std::u32string_view text, bool bold, bool rightToLeft, float emSize) {
    ShapedRun shaped;
    FontChain* chain = FontChain::Shared();
    if (!chain || text.empty()) return shaped;
    std::vector<FaceRun> runs = ItemizeByFace(*chain, text, bold);
    // Right to left, the runs of a stretch stand in reverse order on screen.
    if (rightToLeft) std::reverse(runs.begin(), runs.end());
    hb_buffer_t* buffer = Buffer();
    for (const FaceRun& run : runs) {
        const FontChain::Face& face = chain->face(run.face);
        hb_buffer_clear_contents(buffer);
        // The whole stretch goes in as context, so letters join across face runs.
        hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(text.data()), static_cast<int>(text.size()),
                            static_cast<unsigned>(run.from), static_cast<int>(run.to - run.from));
        hb_buffer_set_direction(buffer, rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
        hb_buffer_guess_segment_properties(buffer);
        hb_shape(face.shaper, buffer, nullptr, 0);
        unsigned count = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
        const hb_glyph_position_t* position = hb_buffer_get_glyph_positions(buffer, &count);
        const float scale = emSize / static_cast<float>(face.unitsPerEm);
        for (unsigned i = 0; i < count; ++i) {
            shaped.glyphs.push_back({run.face, info[i].codepoint, shaped.width + static_cast<float>(position[i].x_offset) * scale,
                                     static_cast<float>(position[i].y_offset) * scale});
            shaped.width += static_cast<float>(position[i].x_advance) * scale;
        }
    }
    return shaped;
}

}  // namespace engine::ui_draw
