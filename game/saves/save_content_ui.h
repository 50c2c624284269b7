#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine::ui {
class Button;
class Image;
class RectTransform;
class Text;
}

// One card of the save list: the save's picture and time, a button that opens it in the game
// scene and one that deletes it. Its first child's first child's first child carries the time
// text, which the list sorts by.
class SaveContentUI : public engine::Component {
public:
    engine::Ref<engine::ui::Button> btnLoad;
    engine::Ref<engine::ui::Image> saveImage;
    engine::Ref<engine::ui::Text> timeText;
    engine::Ref<engine::ui::Button> btnDelete;
    // Copies the save's track code to the clipboard.
    engine::Ref<engine::ui::Button> btnShare;
    // The save this card shows.
    nlohmann::ordered_json saveDict;

    // Fills the card from one document and wires both buttons; the collection is stored
    // under saveKey.
    void SetContent(const std::string& saveKey, const nlohmann::ordered_json& saveDict);
    // Opens the save in the game scene (once).
    void OnBtnLoad();
    // The first press asks (the button reads "Sure?"); the second removes the save from the
    // stored collection and the card from the list.
    void OnBtnDelete();
    void OnBtnShare();
    void LateUpdate() override;

private:
    // The picture's rectangle when it is on a screen-space canvas, else null.
    const engine::ui::RectTransform* PictureArea() const;
    bool OnScreen() const;
    void ShowPicture();
    void ShowTimeAndWireButtons();

    std::string saveKey_;
    // The save has a picture that is not decoded yet.
    bool pictureWaiting_ = false;
    // The delete button has asked once.
    bool deleteAsked_ = false;
};
