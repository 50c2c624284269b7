#include "game/build/show_and_hide.h"

#include "engine/core/game_object.h"

void ShowAndHide::OnButtonShowObjects() {
    for (const auto& object : showObjects) {
        if (object) object->SetActive(true);
    }
    for (const auto& object : hideObjects) {
        if (object) object->SetActive(false);
    }
    isShow_ = true;
}

void ShowAndHide::OnButtonHideObjects() {
    for (const auto& object : showObjects) {
        if (object) object->SetActive(false);
    }
    for (const auto& object : hideObjects) {
        if (object) object->SetActive(true);
    }
    isShow_ = false;
}
