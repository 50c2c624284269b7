#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
}

// Shows one set of interface objects while hiding another, and back.
class ShowAndHide : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> showObjects;
    std::vector<engine::Ref<engine::GameObject>> hideObjects;

    bool isShow() const { return isShow_; }

    void Start() override { OnButtonShowObjects(); }
    void OnButtonShowObjects();
    void OnButtonHideObjects();

private:
    bool isShow_ = false;
};
