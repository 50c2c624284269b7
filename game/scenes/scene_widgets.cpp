#include "game/scenes/scene_widgets.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/clips.h"
#include "engine/ui_draw/control_look.h"
#include "game/shell/audio_play_button.h"

using engine::Color;
using engine::GameObject;
namespace ui = engine::ui;

namespace scene_widgets {

GameObject& Child(GameObject& parent, const std::string& name) { return GameObject::Create(name, &parent.transform()); }

GameObject& Placed(GameObject& parent, const std::string& name, const Place& place) {
    GameObject& object = Child(parent, name);
    auto& rect = object.AddComponent<ui::RectTransform>();
    rect.anchorMin = rect.anchorMax = place.anchor;
    rect.pivot = place.pivot;
    rect.anchoredPosition = place.position;
    rect.sizeDelta = place.size;
    return object;
}

GameObject& Filling(GameObject& parent, const std::string& name, float margin) {
    GameObject& object = Child(parent, name);
    auto& rect = object.AddComponent<ui::RectTransform>();
    rect.anchorMin = {0.0f, 0.0f};
    rect.anchorMax = {1.0f, 1.0f};
    rect.sizeDelta = {-2.0f * margin, -2.0f * margin};
    return object;
}

ui::Image& Panel(GameObject& object, const Color& color, float radius) {
    auto& image = object.AddComponent<ui::Image>();
    image.color = color;
    if (radius > 0.0f) object.AddComponent<engine::ui_draw::RoundedCorners>().radius = radius;
    return image;
}

ui::Text& Label(GameObject& parent, const std::string& name, const std::string& text, int fontSize, const Color& color,
                ui::TextAnchor alignment, bool bold, float margin) {
    auto& label = Filling(parent, name, margin).AddComponent<ui::Text>();
    label.text = text;
    label.fontSize = fontSize;
    label.color = color;
    label.alignment = alignment;
    label.bold = bold;
    label.raycastTarget = false;
    return label;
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

}  // namespace scene_widgets
