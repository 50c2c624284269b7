#pragma once

#include <nlohmann/json.hpp>

#include "engine/core/component.h"

// Retry on the results panel: the document of the track is taken as the race starts (the
// pieces, gates, cars, supply and stacks as the player built them), and Retry opens that
// same track again through the app state, as opening a save does. Nothing is stored.
class RetryTrack : public engine::Component {
public:
    static inline engine::Ref<RetryTrack> Instance;

    // The track as the race started; null before.
    nlohmann::ordered_json document;

    void Awake() override;

    // Takes the document of the track as it stands (the race start).
    void TakeTrack();
    // Opens the game scene again on the taken track; nothing without one.
    void OnButtonRetry();
};
