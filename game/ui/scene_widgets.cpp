#include "game/ui/scene_widgets.h"

#include <utility>

#include "engine/audio/audio_source.h"
#include "engine/audio/clips.h"
#include "engine/ui/toggle.h"
#include "engine/ui_draw/control_look.h"
#include "game/shell/audio_play_button.h"
#include "game/ui/toggle_card.h"

using engine::Color;
using engine::GameObject;
using engine::Vector2;
namespace ui = engine::ui;

namespace scene_widgets {

GameObject& Child(GameObject& parent, const std::string& name) { return GameObject::Create(name, &parent.transform()); }

ui::RectTransform& Lay(GameObject& object, const Place& place) {
    auto& rect = object.AddComponent<ui::RectTransform>();
    rect.anchorMin = rect.anchorMax = place.anchor;
    rect.pivot = place.pivot;
    rect.anchoredPosition = place.position;
    rect.sizeDelta = place.size;
    return rect;
}

ui::RectTransform& Stretch(GameObject& object, float left, float bottom, float right, float top) {
    auto& rect = object.AddComponent<ui::RectTransform>();
    rect.anchorMin = Vector2(0.0f, 0.0f);
    rect.anchorMax = Vector2(1.0f, 1.0f);
    rect.pivot = Vector2(0.5f, 0.5f);
    rect.anchoredPosition = Vector2((left - right) * 0.5f, (bottom - top) * 0.5f);
    rect.sizeDelta = Vector2(-(left + right), -(bottom + top));
    return rect;
}

GameObject& Placed(GameObject& parent, const std::string& name, const Place& place) {
    GameObject& object = Child(parent, name);
    Lay(object, place);
    return object;
}

GameObject& Filling(GameObject& parent, const std::string& name, float margin) {
    GameObject& object = Child(parent, name);
    Stretch(object, margin, margin, margin, margin);
    return object;
}

ui::Image& Panel(GameObject& object, const Color& color, float radius) {
    auto& image = object.AddComponent<ui::Image>();
    image.color = color;
    if (radius > 0.0f) object.AddComponent<engine::ui_draw::RoundedCorners>().radius = radius;
    return image;
}

ui::Text& Write(GameObject& object, const std::string& text, int fontSize, const Color& color, ui::TextAnchor alignment, bool bold) {
    auto& label = object.AddComponent<ui::Text>();
    label.text = text;
    label.fontSize = fontSize;
    label.color = color;
    label.alignment = alignment;
    label.bold = bold;
    label.raycastTarget = false;
    return label;
}

ui::Text& Label(GameObject& parent, const std::string& name, const std::string& text, int fontSize, const Color& color,
                ui::TextAnchor alignment, bool bold, float margin) {
    return Write(Filling(parent, name, margin), text, fontSize, color, alignment, bold);
}

ui::Text& Caption(GameObject& parent, const std::string& name, const std::string& text, int fontSize) {
    return Label(parent, name, text, fontSize, Color::white(), ui::TextAnchor::MiddleCenter, true);
}

ui::Text& PlacedCaption(GameObject& parent, const std::string& name, const Place& place, const std::string& text, int fontSize) {
    return Write(Placed(parent, name, place), text, fontSize, Color::white(), ui::TextAnchor::MiddleCenter, true);
}

void ShadowedLabel(GameObject& parent, const std::string& name, const std::string& text, int fontSize, float drop) {
    GameObject& holder = Filling(parent, name);
    Label(holder, "Shadow", text, fontSize, palette::kCardShade, ui::TextAnchor::MiddleCenter)
        .GetComponent<ui::RectTransform>()
        ->anchoredPosition = Vector2(0.0f, -drop);
    Label(holder, "Text", text, fontSize, Color::white(), ui::TextAnchor::MiddleCenter);
}

GameObject& Card(GameObject& parent, const std::string& name, const Place& place, float radius, float drop, float spread) {
    Place shade = place;
    shade.position.y -= drop;
    shade.size += Vector2(spread, spread);
    Panel(Placed(parent, name + "Shadow", shade), palette::kCardShade, radius + 6.0f).raycastTarget = false;
    GameObject& card = Placed(parent, name, place);
    Panel(card, palette::kCard, radius);
    return card;
}

ui::InputField& Field(GameObject& parent, const std::string& name, const Place& place, const std::string& hint, int limit) {
    GameObject& object = Placed(parent, name, place);
    Panel(object, palette::kField, 26.0f);
    auto& field = object.AddComponent<ui::InputField>();
    field.contentType = ui::ContentType::Standard;
    field.characterLimit = limit;
    field.textComponent = &Label(object, "Text", "", 40, palette::kInk, ui::TextAnchor::MiddleLeft, true, 24.0f);
    field.textComponent->richText = false;
    field.placeholder = &Label(object, "Placeholder", hint, 40, palette::kSoft, ui::TextAnchor::MiddleLeft, false, 24.0f);
    return field;
}

ui::Button& FlatButton(GameObject& parent, const std::string& name, const Place& place, const Color& color, const std::string& caption,
                       int fontSize, std::function<void()> action) {
    GameObject& object = Placed(parent, name, place);
    Panel(object, color);
    auto& button = object.AddComponent<ui::Button>();
    if (action) button.onClick.AddListener(std::move(action));
    if (!caption.empty()) Caption(object, "Label", caption, fontSize);
    return button;
}

void AddClickSound(ui::Button& button) {
    GameObject& object = button.gameObject();
    auto& source = object.AddComponent<engine::AudioSource>();
    source.clip = engine::Synth::Click();
    source.playOnAwake = false;
    auto& player = object.AddComponent<AudioPlayButton>();
    button.onClick.AddListener(Call(&player, &AudioPlayButton::PlayAudioUI));
}

ui::Button& RaisedButton(GameObject& parent, const std::string& name, const Place& place, const Color& face, const Color& edge,
                         const std::string& caption, int fontSize, const Color& captionColor) {
    const float radius = place.size.y * 0.3f;
    // The darker copy is an earlier sibling, so the face is drawn over it.
    Place under = place;
    under.position.y -= 10.0f;
    auto& shade = Panel(Placed(parent, name + "Edge", under), edge, radius);
    shade.raycastTarget = false;
    GameObject& object = Placed(parent, name, place);
    Panel(object, face, radius);
    auto& button = object.AddComponent<ui::Button>();
    if (!caption.empty()) Label(object, "Label", caption, fontSize, captionColor, ui::TextAnchor::MiddleCenter, true);
    AddClickSound(button);
    return button;
}

void SelectableCard(GameObject& card, ui::Button& open) {
    auto& toggle = card.AddComponent<ui::Toggle>();
    card.AddComponent<engine::ui_draw::ControlLook>().visible = false;
    if (engine::Transform* container = card.transform().parent()) {
        if (auto* group = container->gameObject().GetComponent<ui::ToggleGroup>()) toggle.SetGroup(group);
    }
    card.AddComponent<ToggleCard>();
    // A disabled button lets the tap through to the card's toggle. On a tap that turns the
    // toggle on, open was passed over already (it comes first), so that tap only selects.
    open.SetEnabled(false);
    engine::Ref<ui::Button> button(&open);
    toggle.onValueChanged.AddListener([button](bool on) {
        if (ui::Button* live = button.Get()) live->SetEnabled(on);
    });
}

}  // namespace scene_widgets
