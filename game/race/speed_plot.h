#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/texture2d.h"

namespace engine::ui {
class Image;
}

// Both cars' speed over the race, drawn on the results card: the player's car in yellow, the
// other car in blue, sampled every 0.2 s of race time from the start until the results open.
class SpeedPlot : public engine::Component {
public:
    // Seconds of race time between samples.
    static constexpr float kInterval = 0.2f;
    // The image the plot is drawn into (on the results card).
    engine::Ref<engine::ui::Image> plot;
    // Samples in displayed units (m/s): [0] the player's car, [1] the other car.
    std::array<std::vector<float>, 2> samples;

    void Update() override;

    // The picture of the samples, width x height pixels.
    std::shared_ptr<engine::Texture2D> Draw(int width, int height) const;

private:
    float sinceSample_ = 0.0f;
    bool drawn_ = false;
};
