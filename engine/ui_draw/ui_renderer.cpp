#include "engine/ui_draw/ui_renderer.h"

#include <epoxy/gl.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/camera/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/gl_objects.h"
#include "engine/render/graphics.h"
#include "engine/render/renderer.h"
#include "engine/services/log.h"
#include "engine/services/text_input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_area.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/text_metrics.h"
#include "engine/ui/toggle.h"
#include "engine/ui_draw/draw_list_gl.h"
#include "engine/ui_draw/font_library.h"
#include "engine/ui_draw/glyph_atlas.h"
#include "engine/ui_draw/text_layout.h"

namespace engine::ui_draw {

using ui::Canvas;
using ui::CanvasRegistry;

struct UiRenderer::Gpu {
    ImDrawListSharedData shared;
    ImDrawList list{&shared};
    DrawListGl gl;
    GLuint fontTexture = 0;
    // The shaped glyphs' atlas, and the version of it last uploaded.
    GLuint glyphTexture = 0;
    unsigned glyphVersion = 0;

    ~Gpu() {
        if (GraphicsAvailable() && fontTexture) glDeleteTextures(1, &fontTexture);
        if (GraphicsAvailable() && glyphTexture) glDeleteTextures(1, &glyphTexture);
    }

    // Brings the glyph atlas' texture up to date with the pictures rasterised so far.
    void UploadGlyphs() {
        const GlyphAtlas& atlas = GlyphAtlas::Shared();
        if (glyphTexture && glyphVersion == atlas.version()) return;
        if (!glyphTexture) {
            glGenTextures(1, &glyphTexture);
            glBindTexture(GL_TEXTURE_2D, glyphTexture);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        }
        glBindTexture(GL_TEXTURE_2D, glyphTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, GlyphAtlas::kSize, GlyphAtlas::kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, atlas.pixels().data());
        glyphVersion = atlas.version();
    }
};

namespace {

// How a selectable's own graphics are tinted: greyed and half see-through while it cannot be
// used, darker while pressed.
const Color kDisabledTint(0.78f, 0.78f, 0.78f, 0.5f);
const Color kPressedTint(0.78f, 0.78f, 0.78f, 1.0f);

constexpr float kPi = 3.14159265358979f;

ImTextureID TextureId(GLuint texture) { return reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(texture)); }

float CanvasScale(const ui::Text& label) {
    const Canvas* canvas = label.gameObject().GetComponentInParent<Canvas>();
    return canvas ? canvas->scaleFactor() : 1.0f;
}

// How wide a label draws text on one line, in its canvas' units.
float MeasureLine(const ui::Text& label, std::string_view text) {
    if (text.empty()) return 0.0f;
    const std::vector<ui::TextRun> runs{ui::TextRun{std::string(text), label.bold, label.fontSize}};
    return LayOutText(runs, label.fontSize, label.bold, ui::TextAnchor::UpperLeft, Rect(0.0f, 0.0f, 1e6f, 1e6f), CanvasScale(label), 1.0f)
        .endX;
}

// How tall a label's text stands wrapped to width, in its canvas' units.
float MeasureWrapped(const ui::Text& label, float width) {
    const std::vector<ui::TextRun> runs = label.Runs();
    return LayOutText(runs, label.fontSize, label.bold, ui::TextAnchor::UpperLeft, Rect(0.0f, 0.0f, width, 1e6f), CanvasScale(label), 1.0f)
        .height;
}

ImU32 Pack(const Color& c) {
    const auto channel = [](float v) { return static_cast<ImU32>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return IM_COL32(channel(c.r), channel(c.g), channel(c.b), channel(c.a));
}

Color Multiply(const Color& a, const Color& b) { return Color(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a); }

// Canvases in the order they are drawn, as the event system stacks them for the pointer: the
// root canvases switched on in the active and the persistent scene, as the canvas registry
// knows them (no walk of the scene trees).
std::vector<Canvas*> CanvasesInDrawOrder() {
    std::vector<Canvas*> canvases;
    const CanvasRegistry* registry = CanvasRegistry::Find();
    if (!registry) return canvases;
    const Scene* active = &SceneManager::GetActiveScene();
    const Scene* persistent = &SceneManager::PersistentScene();
    for (Canvas* canvas : registry->Canvases()) {
        const Scene* scene = canvas->gameObject().scene();
        if ((scene == active || scene == persistent) && canvas->isActiveAndEnabled() && canvas->rootCanvas() == canvas) {
            canvases.push_back(canvas);
        }
    }
    const auto distance = [](const Canvas* c) {
        const Camera* camera = c->eventCamera();
        return camera ? Vector3::Distance(camera->transform().position(), c->transform().position()) : 0.0f;
    };
    std::stable_sort(canvases.begin(), canvases.end(), [&](const Canvas* a, const Canvas* b) {
        if (a->worldSpace != b->worldSpace) return a->worldSpace;
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        if (a->worldSpace) {
            const float da = distance(a), db = distance(b);
            if (da != db) return da > db;
        }
        return a->enableSequence() < b->enableSequence();
    });
    return canvases;
}

// Builds one canvas' shapes into a draw list. Canvas rectangles have y up; draw lists have y
// down, so every point is flipped about flipHeight (the target's height on screen, 0 in a
// world-space canvas' own units).
class Painter {
public:
    Painter(UiRenderer& owner, ImDrawList& list, GLuint fontTexture, GLuint glyphTexture, float flipHeight, float pixelScale, bool snap)
        : owner_(owner), list_(list), fontTexture_(fontTexture), glyphTexture_(glyphTexture), style_(owner.style), flipHeight_(flipHeight),
          pixelScale_(pixelScale), snap_(snap) {}

    void Walk(GameObject& object) {
        if (!object.activeSelf() || object.IsDestroyPending()) return;
        Rect rect;
        const bool hasRect = RectOf(object, rect);
        if (hasRect) DrawOwn(object, rect);
        // A scroll area shows its content only inside itself.
        const auto* scroll = object.GetComponent<ui::ScrollArea>();
        const bool clip = hasRect && scroll && scroll->enabled();
        if (clip) list_.PushClipRect(TopLeft(rect), BottomRight(rect), true);
        const Transform& t = object.transform();
        for (std::size_t i = 0; i < t.childCount(); ++i) Walk(t.GetChild(i)->gameObject());
        if (clip) list_.PopClipRect();
        // The caret goes over the field's labels, which are its children.
        if (hasRect) {
            if (auto* field = object.GetComponent<ui::InputField>(); field && field->enabled()) DrawCaret(*field);
        }
    }

private:
    static bool RectOf(const GameObject& object, Rect& rect) {
        if (auto* rt = object.GetComponent<ui::RectTransform>()) {
            rect = rt->rect();
            return true;
        }
        if (auto* canvas = object.GetComponent<Canvas>()) {
            rect = canvas->rect();
            return true;
        }
        return false;
    }

    ImVec2 Point(float x, float y) const { return ImVec2(x, flipHeight_ - y); }
    // Top-left and bottom-right corners of a canvas rectangle.
    ImVec2 TopLeft(const Rect& r) const { return Point(r.xMin(), r.yMax()); }
    ImVec2 BottomRight(const Rect& r) const { return Point(r.xMax(), r.yMin()); }

    const ControlStyle& StyleOf(const GameObject& object, bool& visible) const {
        if (auto* look = object.GetComponent<ControlLook>(); look && look->enabled()) {
            visible = look->visible;
            return look->style;
        }
        visible = true;
        return style_;
    }

    static Color TintOf(const GameObject& object) {
        const auto* selectable = object.GetComponent<ui::Selectable>();
        if (!selectable || !selectable->enabled()) return Color::white();
        if (!selectable->interactable) return kDisabledTint;
        if (auto* system = Engine::Current().FindModule<ui::EventSystem>(); system && system->pressedObject() == &object) {
            return kPressedTint;
        }
        return Color::white();
    }

    void DrawOwn(GameObject& object, const Rect& rect) {
        const Color tint = TintOf(object);
        if (auto* image = object.GetComponent<ui::Image>(); image && image->enabled()) DrawImage(*image, rect, tint);
        bool visible = true;
        if (auto* toggle = object.GetComponent<ui::Toggle>(); toggle && toggle->enabled()) {
            const ControlStyle& s = StyleOf(object, visible);
            if (visible) DrawToggle(*toggle, rect, s, tint);
        }
        if (auto* slider = object.GetComponent<ui::Slider>(); slider && slider->enabled()) {
            const ControlStyle& s = StyleOf(object, visible);
            if (visible) DrawSlider(*slider, rect, s, tint);
        }
        if (auto* text = object.GetComponent<ui::Text>(); text && text->enabled()) DrawText(*text, rect, tint);
    }

    // --- Images ---

    void DrawImage(const ui::Image& image, const Rect& rect, const Color& tint) {
        const Color color = Multiply(image.color, tint);
        const float amount = std::clamp(image.fillAmount, 0.0f, 1.0f);
        if (color.a <= 0.0f || amount <= 0.0f || rect.width <= 0.0f || rect.height <= 0.0f) return;
        const ImU32 col = Pack(color);
        GLuint texture = fontTexture_;
        if (image.sprite) texture = UploadTexture(*image.sprite);
        const bool own = texture != fontTexture_;
        if (own) list_.PushTextureID(TextureId(texture));

        const auto* corners = image.GetComponent<RoundedCorners>();
        if (!image.sprite && amount >= 1.0f && corners && corners->enabled() && corners->radius > 0.0f) {
            const float radius = std::min(corners->radius * unitScale(image), std::min(rect.width, rect.height) * 0.5f);
            list_.AddRectFilled(TopLeft(rect), BottomRight(rect), col, radius);
        } else if (image.fillMethod == ui::FillMethod::Radial360 && amount < 1.0f) {
            DrawRadial(rect, amount, col, !image.sprite);
        } else {
            Rect shown = rect;
            if (image.fillMethod == ui::FillMethod::Horizontal) shown.width = rect.width * amount;
            if (image.fillMethod == ui::FillMethod::Vertical) shown.height = rect.height * amount;
            DrawQuad(rect, shown, col, !image.sprite);
        }
        if (own) list_.PopTextureID();
    }

    static float unitScale(const Component& c) {
        const Canvas* canvas = c.gameObject().GetComponentInParent<Canvas>();
        return canvas ? canvas->scaleFactor() : 1.0f;
    }

    // Texture coordinate of a canvas point inside the full rectangle (v = 0 at the bottom, as
    // pictures are stored), or the atlas' white texel for plain colour.
    ImVec2 UvAt(const Rect& full, float x, float y, bool plain) const {
        if (plain) return list_._Data->TexUvWhitePixel;
        return ImVec2((x - full.x) / full.width, (y - full.y) / full.height);
    }

    void DrawQuad(const Rect& full, const Rect& shown, ImU32 col, bool plain) {
        list_.PrimReserve(6, 4);
        const ImDrawIdx base = static_cast<ImDrawIdx>(list_._VtxCurrentIdx);
        const float xs[4] = {shown.xMin(), shown.xMax(), shown.xMax(), shown.xMin()};
        const float ys[4] = {shown.yMax(), shown.yMax(), shown.yMin(), shown.yMin()};
        for (int i = 0; i < 4; ++i) list_.PrimWriteVtx(Point(xs[i], ys[i]), UvAt(full, xs[i], ys[i], plain), col);
        const ImDrawIdx order[6] = {0, 1, 2, 0, 2, 3};
        for (ImDrawIdx i : order) list_.PrimWriteIdx(static_cast<ImDrawIdx>(base + i));
    }

    // A pie share of the rectangle, starting at twelve o'clock and running clockwise, as
    // countdown rings do.
    void DrawRadial(const Rect& rect, float amount, ImU32 col, bool plain) {
        const Vector2 c = rect.center();
        const float hw = rect.width * 0.5f, hh = rect.height * 0.5f;
        // Angles clockwise from straight up; the corners must be among the samples or the
        // pie's outline would cut across them.
        std::vector<float> angles;
        constexpr int kSteps = 72;
        const float end = amount * 2.0f * kPi;
        for (int i = 0; i <= kSteps; ++i) angles.push_back(end * static_cast<float>(i) / kSteps);
        const float corner = std::atan2(hw, hh);
        for (float a : {corner, kPi - corner, kPi + corner, 2.0f * kPi - corner}) {
            if (a < end) angles.push_back(a);
        }
        std::sort(angles.begin(), angles.end());
        const auto edgePoint = [&](float a) {
            const float dx = std::sin(a), dy = std::cos(a);
            const float sx = std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : 1e30f;
            const float sy = std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : 1e30f;
            const float s = std::min(sx, sy);
            return Vector2{c.x + dx * s, c.y + dy * s};
        };
        const int n = static_cast<int>(angles.size());
        list_.PrimReserve((n - 1) * 3, n + 1);
        const ImDrawIdx base = static_cast<ImDrawIdx>(list_._VtxCurrentIdx);
        list_.PrimWriteVtx(Point(c.x, c.y), UvAt(rect, c.x, c.y, plain), col);
        for (float a : angles) {
            const Vector2 p = edgePoint(a);
            list_.PrimWriteVtx(Point(p.x, p.y), UvAt(rect, p.x, p.y, plain), col);
        }
        for (int i = 0; i < n - 1; ++i) {
            list_.PrimWriteIdx(base);
            list_.PrimWriteIdx(static_cast<ImDrawIdx>(base + 1 + i));
            list_.PrimWriteIdx(static_cast<ImDrawIdx>(base + 2 + i));
        }
    }

    // --- Texts ---

    TextLayout Layout(const ui::Text& text, const Rect& rect) const {
        std::vector<ui::TextRun> runs;
        if (text.richText) {
            runs = text.Runs();
        } else if (!text.text.empty()) {
            runs.push_back(ui::TextRun{text.text, text.bold, text.fontSize});
        }
        const Rect box(rect.xMin(), flipHeight_ - rect.yMax(), rect.width, rect.height);
        return LayOutText(runs, text.fontSize, text.bold, text.alignment, box, unitScale(text), pixelScale_);
    }

    // The field whose typed text this label shows, if any.
    static const ui::InputField* FieldOf(const ui::Text& text) {
        const Transform* parent = text.transform().parent();
        const auto* field = parent ? parent->gameObject().GetComponent<ui::InputField>() : nullptr;
        return field && field->enabled() && field->textComponent.Get() == &text ? field : nullptr;
    }

    void DrawText(const ui::Text& text, const Rect& rect, const Color& tint) {
        const Color color = Multiply(text.color, tint);
        if (color.a <= 0.0f || text.text.empty()) return;
        const ImU32 col = Pack(color);
        if (const ui::InputField* field = FieldOf(text)) {
            DrawFieldLine(*field, text, rect, col);
            return;
        }
        DrawRuns(Layout(text, rect), col);
    }

    void DrawRuns(const TextLayout& layout, ImU32 col) {
        for (const PlacedRun& run : layout.runs) {
            if (!run.font) {
                DrawShaped(run, col);
                continue;
            }
            // Whole pixels keep glyph edges crisp on screen.
            const ImVec2 at = snap_ ? ImVec2(std::round(run.x), std::round(run.y)) : ImVec2(run.x, run.y);
            list_.AddText(run.font, run.size, at, col, run.text.data(), run.text.data() + run.text.size());
        }
    }

    // Glyphs from the atlas, rasterised at the size they cover on screen.
    void DrawShaped(const PlacedRun& run, ImU32 col) {
        const int pixels = std::max(1, static_cast<int>(std::lround(run.em * pixelScale_)));
        // Atlas pixels to draw-list units.
        const float toUnits = run.em / static_cast<float>(pixels);
        const ImU32 colourTint = (col & IM_COL32_A_MASK) | IM_COL32(255, 255, 255, 0);
        list_.PushTextureID(TextureId(glyphTexture_));
        for (const ShapedGlyph& glyph : run.glyphs) {
            const GlyphAtlas::Slot slot = GlyphAtlas::Shared().Get(glyph.face, glyph.glyph, pixels);
            if (slot.empty) continue;
            float x = run.x + glyph.x + slot.left * toUnits;
            float y = run.baseline - glyph.y + slot.top * toUnits;
            if (snap_) {
                x = std::round(x);
                y = std::round(y);
            }
            const ImVec2 a(x, y), b(x + slot.width * toUnits, y + slot.height * toUnits);
            // Colour glyphs keep their colours and take only the text's opacity.
            list_.AddImage(TextureId(glyphTexture_), a, b, ImVec2(slot.u0, slot.v0), ImVec2(slot.u1, slot.v1), slot.colour ? colourTint : col);
        }
        list_.PopTextureID();
    }

    // A field's text on one line, shifted by the field's scroll and cut at the label's edges.
    TextLayout FieldLine(const ui::Text& label, const Rect& rect, std::string_view text, float scroll) const {
        std::vector<ui::TextRun> runs;
        if (!text.empty()) runs.push_back(ui::TextRun{std::string(text), label.bold, label.fontSize});
        const int row = static_cast<int>(label.alignment) / 3;
        const auto anchor = static_cast<ui::TextAnchor>(row * 3);
        const Rect box(rect.xMin() - scroll, flipHeight_ - rect.yMax(), 1e6f, rect.height);
        return LayOutText(runs, label.fontSize, label.bold, anchor, box, unitScale(label), pixelScale_);
    }

    void DrawFieldLine(const ui::InputField& field, const ui::Text& label, const Rect& rect, ImU32 col) {
        const std::string& shown = label.text;
        const float scroll = field.scroll();
        const TextLayout line = FieldLine(label, rect, shown, scroll);
        list_.PushClipRect(TopLeft(rect), BottomRight(rect), true);
        const auto xAt = [&](std::size_t offset) {
            return FieldLine(label, rect, std::string_view(shown).substr(0, std::min(offset, shown.size())), scroll).endX;
        };
        bool visible = true;
        const ControlStyle& s = StyleOf(field.gameObject(), visible);
        if (field.isFocused() && field.selectionStart() != field.selectionEnd()) {
            Color highlight = s.accent;
            highlight.a = 0.3f;
            list_.AddRectFilled(ImVec2(xAt(field.selectionStart()), line.endTop), ImVec2(xAt(field.selectionEnd()), line.endTop + line.endHeight),
                                Pack(highlight));
        }
        DrawRuns(line, col);
        if (field.compositionLength() > 0) {
            // The input method's text being composed is underlined.
            const float from = xAt(field.caret()), to = xAt(field.shownCaret());
            const float y = line.endTop + line.endHeight * 0.9f;
            list_.AddLine(ImVec2(from, y), ImVec2(to, y), col, std::max(1.0f, line.endHeight * 0.05f));
        }
        list_.PopClipRect();
    }

    void DrawCaret(const ui::InputField& field) {
        if (!field.isFocused()) return;
        const ui::Text* label = field.textComponent.Get();
        if (!label) return;
        Rect rect;
        if (!RectOf(label->gameObject(), rect)) return;
        const std::string_view before = std::string_view(field.shownText()).substr(0, field.shownCaret());
        const TextLayout layout = FieldLine(*label, rect, before, field.scroll());
        const float width = std::max(2.0f, layout.endHeight * 0.06f);
        const float inset = layout.endHeight * 0.12f;
        // After the caret's character, or just before the first one while only the placeholder
        // shows; never past the field's end.
        const float x = field.shownText().empty() ? layout.endX - width - 1.0f : std::min(layout.endX + 1.0f, rect.xMax() - width);
        // The input method's candidate window opens under the caret.
        if (snap_) {
            TextInput::SetCandidateArea({static_cast<int>(x), static_cast<int>(layout.endTop), static_cast<int>(width),
                                         static_cast<int>(layout.endHeight)});
        }
        if (!owner_.CaretVisible(field)) return;
        bool visible = true;
        const ControlStyle& s = StyleOf(field.gameObject(), visible);
        if (!visible) return;
        list_.AddRectFilled(ImVec2(x, layout.endTop + inset), ImVec2(x + width, layout.endTop + layout.endHeight - inset), Pack(s.accent));
    }

    // --- Controls ---

    void DrawToggle(const ui::Toggle& toggle, const Rect& rect, const ControlStyle& s, const Color& tint) {
        // A square box at the left end of the toggle, a little inside its height.
        const float side = std::min(rect.width, rect.height);
        const float box = side * 0.8f;
        const float x0 = rect.xMin() + (side - box) * 0.5f;
        const float y1 = rect.yMin() + (rect.height + box) * 0.5f;
        const ImVec2 a = Point(x0, y1), b = Point(x0 + box, y1 - box);
        const float rounding = box * 0.22f;
        if (toggle.isOn()) {
            list_.AddRectFilled(a, b, Pack(Multiply(s.accent, tint)), rounding);
            const ImVec2 tick[3] = {ImVec2(a.x + box * 0.24f, a.y + box * 0.52f), ImVec2(a.x + box * 0.43f, a.y + box * 0.71f),
                                    ImVec2(a.x + box * 0.77f, a.y + box * 0.31f)};
            list_.AddPolyline(tick, 3, Pack(Multiply(s.checkmark, tint)), 0, box * 0.13f);
        } else {
            list_.AddRectFilled(a, b, Pack(Multiply(s.face, tint)), rounding);
            list_.AddRect(a, b, Pack(Multiply(s.track, tint)), rounding, 0, std::max(1.0f, box * 0.09f));
        }
    }

    void DrawSlider(const ui::Slider& slider, const Rect& rect, const ControlStyle& s, const Color& tint) {
        const bool horizontal =
            slider.direction == ui::SliderDirection::LeftToRight || slider.direction == ui::SliderDirection::RightToLeft;
        const float across = horizontal ? rect.height : rect.width;
        const float thickness = across * 0.32f;
        const float radius = across * ui::Slider::kHandleRadiusShare;
        const Vector2 c = rect.center();
        Rect track = horizontal ? Rect(rect.xMin(), c.y - thickness * 0.5f, rect.width, thickness)
                                : Rect(c.x - thickness * 0.5f, rect.yMin(), thickness, rect.height);
        list_.AddRectFilled(TopLeft(track), BottomRight(track), Pack(Multiply(s.track, tint)), thickness * 0.5f);

        // The fill runs from the slider's start to the handle, which stays whole on the slider.
        // The rectangle here has y growing upward, as the slider's own rectangle does.
        const Vector2 handle = slider.HandleCentre(rect);
        const bool reversed =
            slider.direction == ui::SliderDirection::RightToLeft || slider.direction == ui::SliderDirection::TopToBottom;
        Rect fill = track;
        if (horizontal) {
            fill = reversed ? Rect::MinMaxRect(handle.x, track.yMin(), track.xMax(), track.yMax())
                            : Rect::MinMaxRect(track.xMin(), track.yMin(), handle.x, track.yMax());
        } else {
            fill = reversed ? Rect::MinMaxRect(track.xMin(), handle.y, track.xMax(), track.yMax())
                            : Rect::MinMaxRect(track.xMin(), track.yMin(), track.xMax(), handle.y);
        }
        if (slider.normalizedValue() > 0.0f) {
            list_.AddRectFilled(TopLeft(fill), BottomRight(fill), Pack(Multiply(s.accent, tint)), thickness * 0.5f);
        }

        const ImVec2 centre = Point(handle.x, handle.y);
        // A soft shadow lifts the handle off the track.
        list_.AddCircleFilled(ImVec2(centre.x, centre.y + radius * 0.1f), radius * 1.02f, IM_COL32(0, 0, 0, 40));
        list_.AddCircleFilled(centre, radius, Pack(Multiply(s.face, tint)));
        list_.AddCircle(centre, radius * 0.92f, Pack(Multiply(s.accent, tint)), 0, std::max(1.0f, radius * 0.16f));
    }

    UiRenderer& owner_;
    ImDrawList& list_;
    GLuint fontTexture_;
    GLuint glyphTexture_;
    const ControlStyle& style_;
    float flipHeight_;
    float pixelScale_;
    bool snap_;
};

// Clip space from a screen-space list: x 0..width left to right, y 0..height top to bottom.
Matrix4x4 ScreenToClip(int width, int height) {
    Matrix4x4 m;
    m.m[0] = 2.0f / static_cast<float>(width);
    m.m[5] = -2.0f / static_cast<float>(height);
    m.m[12] = -1.0f;
    m.m[13] = 1.0f;
    return m;
}

}  // namespace

UiRenderer::UiRenderer() {
    // Created through the engine, the 3D renderer comes first in the module order, so the
    // interface is drawn over the scene every frame.
    (void)Engine::Current().Module<Renderer>();
    // Fields measure their text as it is drawn, to place the caret and scroll.
    if (FontLibrary::Shared()) ui::TextMetrics::SetMeasures({&MeasureLine, &MeasureWrapped});
}

UiRenderer::~UiRenderer() = default;

bool UiRenderer::EnsureGpu() {
    if (gpu_) return true;
    if (gpuFailed_ || !GraphicsAvailable()) return false;
    FontLibrary* fonts = FontLibrary::Shared();
    if (!fonts) {
        gpuFailed_ = true;
        return false;
    }
    auto gpu = std::make_unique<Gpu>();
    if (!gpu->gl.Ensure()) {
        gpuFailed_ = true;
        return false;
    }
    ImFontAtlas& atlas = fonts->atlas();
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    // Coverage only, a quarter of the memory of colour: the swizzle reads it as white with
    // that alpha, which is what the shader expects of every texture.
    atlas.GetTexDataAsAlpha8(&pixels, &width, &height);
    glGenTextures(1, &gpu->fontTexture);
    glBindTexture(GL_TEXTURE_2D, gpu->fontTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Every renderer has its own texture name; the atlas' id only has to match the one our
    // lists start with, which is checked when text is added.
    atlas.SetTexID(TextureId(gpu->fontTexture));

    ImDrawListSharedData& shared = gpu->shared;
    shared.TexUvWhitePixel = atlas.TexUvWhitePixel;
    shared.TexUvLines = atlas.TexUvLines;
    shared.Font = fonts->Pick(false, 18.0f);
    shared.FontSize = 18.0f;
    shared.CurveTessellationTol = 1.25f;
    shared.SetCircleTessellationMaxError(0.3f);
    shared.InitialFlags = ImDrawListFlags_AntiAliasedLines | ImDrawListFlags_AntiAliasedFill | ImDrawListFlags_AllowVtxOffset;
    gpu->UploadGlyphs();
    gpu_ = std::move(gpu);
    return true;
}

bool UiRenderer::CaretVisible(const ui::InputField& field) {
    const double now = Time::unscaledTime();
    if (caretField_.Get() != &field) {
        caretField_ = const_cast<ui::InputField*>(&field);
        caretSince_ = now;
    }
    return std::fmod(now - caretSince_, 1.0) < 0.5;
}

void UiRenderer::Render() {
    if (!GraphicsAvailable()) return;
    Draw(target.get());
}

bool UiRenderer::Draw(const RenderTexture* into) {
    drawCalls_ = 0;
    if (!EnsureGpu()) return false;
    int width = Screen::width(), height = Screen::height();
    if (into) {
        if (!into->Bind()) return false;
        width = into->width();
        height = into->height();
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width, height);
    }
    if (width <= 0 || height <= 0) return false;

    Gpu& g = *gpu_;
    // The atlas is shared by every renderer in the process; point it at this one's copy.
    FontLibrary::Shared()->atlas().SetTexID(TextureId(g.fontTexture));
    Renderer* scene = Engine::Current().FindModule<Renderer>();

    for (Canvas* canvas : CanvasesInDrawOrder()) {
        ImDrawList& list = g.list;
        list._ResetForNewFrame();
        list.PushClipRect(ImVec2(0, 0), ImVec2(static_cast<float>(width), static_cast<float>(height)));
        list.PushTextureID(TextureId(g.fontTexture));
        Matrix4x4 toClip;
        bool scissor = true;
        if (canvas->worldSpace) {
            Camera* camera = canvas->eventCamera();
            if (!camera || !scene) continue;
            const RenderView view = scene->ViewOf(*camera);
            const Transform& t = canvas->transform();
            // Pixels one canvas unit covers at the canvas' distance, to pick sharp glyphs.
            const float distance = std::max(Vector3::Distance(camera->transform().position(), t.position()), 1e-3f);
            const float viewHeight = 2.0f * distance * std::tan(camera->fieldOfView * 0.5f * kPi / 180.0f);
            const float pixelsPerUnit = static_cast<float>(height) / viewHeight * std::fabs(t.lossyScale().y);
            // Anti-aliased edges are one pixel wide, not one canvas unit.
            list._FringeScale = pixelsPerUnit > 0.0f ? 1.0f / pixelsPerUnit : 1.0f;
            list.PushClipRect(ImVec2(-1e7f, -1e7f), ImVec2(1e7f, 1e7f));
            Painter(*this, list, g.fontTexture, g.glyphTexture, 0.0f, pixelsPerUnit, false).Walk(canvas->gameObject());
            toClip = view.projection * view.worldToCamera * t.localToWorldMatrix() * Matrix4x4::Scale({1.0f, -1.0f, 1.0f});
            scissor = false;
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LEQUAL);
        } else {
            list._FringeScale = 1.0f;
            Painter(*this, list, g.fontTexture, g.glyphTexture, static_cast<float>(height), 1.0f, true).Walk(canvas->gameObject());
            toClip = ScreenToClip(width, height);
            glDisable(GL_DEPTH_TEST);
        }
        // Glyphs met for the first time while painting go up before the list is drawn.
        g.UploadGlyphs();
        drawCalls_ += g.gl.Draw(list, toClip, scissor, height);
    }
    glDisable(GL_DEPTH_TEST);
    return true;
}

}  // namespace engine::ui_draw
