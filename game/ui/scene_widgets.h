#pragma once

#include <functional>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

// The interface layout helpers every screen is built with (the scenes, the save cards and
// button, the look-test canvas): placing and stretching rectangles, panels, labels and
// buttons, and the menus' bright palette.
namespace scene_widgets {

// The menus' palette.
namespace palette {
inline constexpr engine::Color kSky{0.53f, 0.78f, 0.96f, 1.0f};
inline constexpr engine::Color kInk{0.16f, 0.20f, 0.28f, 1.0f};
inline constexpr engine::Color kSoft{0.50f, 0.56f, 0.65f, 1.0f};
inline constexpr engine::Color kCard{1.0f, 1.0f, 1.0f, 0.97f};
inline constexpr engine::Color kCardShade{0.05f, 0.12f, 0.25f, 0.16f};
inline constexpr engine::Color kField{0.93f, 0.95f, 0.98f, 1.0f};
inline constexpr engine::Color kAccent{0.15f, 0.55f, 1.0f, 1.0f};
inline constexpr engine::Color kAccentDark{0.10f, 0.40f, 0.80f, 1.0f};
inline constexpr engine::Color kGo{1.0f, 0.62f, 0.12f, 1.0f};
inline constexpr engine::Color kGoDark{0.86f, 0.45f, 0.05f, 1.0f};
inline constexpr engine::Color kApply{0.18f, 0.74f, 0.38f, 1.0f};
inline constexpr engine::Color kApplyDark{0.12f, 0.58f, 0.28f, 1.0f};
inline constexpr engine::Color kCancel{0.80f, 0.84f, 0.90f, 1.0f};
inline constexpr engine::Color kCancelDark{0.66f, 0.71f, 0.79f, 1.0f};
inline constexpr engine::Color kDim{0.04f, 0.09f, 0.18f, 0.45f};
}  // namespace palette

// Where an element sits inside its parent: the anchor point (shares of the parent's size),
// the element's own pivot, its offset from the anchor and its size, in canvas units.
struct Place {
    engine::Vector2 anchor{0.5f, 0.5f};
    engine::Vector2 pivot{0.5f, 0.5f};
    engine::Vector2 position;
    engine::Vector2 size{100.0f, 100.0f};
};

engine::GameObject& Child(engine::GameObject& parent, const std::string& name);

// Lays object out at place.
engine::ui::RectTransform& Lay(engine::GameObject& object, const Place& place);
// Lays object out over its whole parent, less the given margins (left, bottom, right, top).
engine::ui::RectTransform& Stretch(engine::GameObject& object, float left = 0.0f, float bottom = 0.0f, float right = 0.0f,
                                   float top = 0.0f);
// A child laid out at place.
engine::GameObject& Placed(engine::GameObject& parent, const std::string& name, const Place& place);
// A child covering its parent, less margin on every side.
engine::GameObject& Filling(engine::GameObject& parent, const std::string& name, float margin = 0.0f);

// A plain or rounded rectangle in color on object.
engine::ui::Image& Panel(engine::GameObject& object, const engine::Color& color, float radius = 0.0f);
// Text on object itself; it lets the pointer through.
engine::ui::Text& Write(engine::GameObject& object, const std::string& text, int fontSize, const engine::Color& color,
                        engine::ui::TextAnchor alignment, bool bold = false);
// A label covering its parent (less margin); it lets the pointer through.
engine::ui::Text& Label(engine::GameObject& parent, const std::string& name, const std::string& text, int fontSize,
                        const engine::Color& color, engine::ui::TextAnchor alignment, bool bold = false, float margin = 0.0f);
// The game screen's caption: white bold text centred over its parent.
engine::ui::Text& Caption(engine::GameObject& parent, const std::string& name, const std::string& text, int fontSize);
// A caption at place inside parent.
engine::ui::Text& PlacedCaption(engine::GameObject& parent, const std::string& name, const Place& place, const std::string& text,
                                int fontSize);
// A label with a soft shadow drop units under it, for texts drawn straight over the sky: a
// holder covering parent, the shadow and then the text in it.
void ShadowedLabel(engine::GameObject& parent, const std::string& name, const std::string& text, int fontSize, float drop);
// A white rounded card on a soft shadow drop units lower and spread units larger; returns the
// card.
engine::GameObject& Card(engine::GameObject& parent, const std::string& name, const Place& place, float radius = 40.0f,
                         float drop = 8.0f, float spread = 0.0f);
// A text entry field in the menus' field look: plain text (tags are shown as typed), at most
// limit characters, hint as its placeholder.
engine::ui::InputField& Field(engine::GameObject& parent, const std::string& name, const Place& place, const std::string& hint,
                              int limit);
// A flat button in one colour with a caption (none when empty) and an action (none when empty).
engine::ui::Button& FlatButton(engine::GameObject& parent, const std::string& name, const Place& place, const engine::Color& color,
                               const std::string& caption, int fontSize = 36, std::function<void()> action = {});
// A raised rounded button: a darker copy under it gives it depth, a white bold caption on it.
// The button's own object is the upper face; the click sound (AudioPlayButton) plays on it.
engine::ui::Button& RaisedButton(engine::GameObject& parent, const std::string& name, const Place& place, const engine::Color& face,
                                 const engine::Color& edge, const std::string& caption, int fontSize,
                                 const engine::Color& captionColor = engine::Color::white());
// Gives a button the click sound, played by AudioPlayButton on every press.
void AddClickSound(engine::ui::Button& button);
// Makes a card being created in a carousel's container selectable by a tap (ToggleCard): its
// own toggle, drawn as nothing, in the container's toggle group. open (on the card or under
// it, added before the toggle) acts only while the card is the selected one, so that a tap on
// a card beside it brings that card to the middle instead.
void SelectableCard(engine::GameObject& card, engine::ui::Button& open);

// A listener that calls method on target while target lives.
template <typename T>
std::function<void()> Call(T* target, void (T::*method)()) {
    engine::Ref<T> ref(target);
    return [ref, method] {
        if (T* live = ref.Get()) (live->*method)();
    };
}

}  // namespace scene_widgets
