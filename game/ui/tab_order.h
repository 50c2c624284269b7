#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/input_field.h"

// Tab moves between a screen's text fields: it ends the edit of the field being edited (as
// Return does) and starts editing the next one, after the last the first; with none being
// edited it starts on the first.
class TabOrder : public engine::Component {
public:
    // The fields in the order Tab visits them.
    std::vector<engine::Ref<engine::ui::InputField>> fields;

    void Update() override;
};
