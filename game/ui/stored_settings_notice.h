#pragma once

#include "engine/core/component.h"

// Tells the player, once, when the stored settings were found damaged at start: what could be
// read was kept, the rest is gone (the log and the kept-aside file say which).
class StoredSettingsNotice : public engine::Component {
public:
    // The popup's text.
    static constexpr const char* kText = "Some settings could not be read. Everything that could be read was kept.";

    void Start() override;
};
