#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/prefab.h"
#include "engine/render/texture2d.h"

// Footprint kinds: which cells a piece covers around its own cell.
enum class SlotType : int {
    cell1 = 0,
    cell2 = 1,
    cell4 = 2,
    cell4c = 3,
    cell2s = 4,
};

class CurveBezier;

// Makes a template a track piece: its footprint kind and its picture for the supply slots.
// The piece's second child holds its two lane curves.
class TrackObject : public engine::Component {
public:
    // Picture shown on a supply slot.
    std::shared_ptr<engine::Texture2D> img;
    // Footprint kind.
    SlotType slotType = SlotType::cell1;

    // Samples both lane curves where the piece stands now and registers their connectors.
    void ApplyLineTrack();
    // Takes both lane curves out of the path again.
    void RemoveLineTrack();

    // Lane curve 0 or 1 (the lane holder's children); null when missing.
    CurveBezier* LaneCurve(int lane) const;
};

// A piece template as the supply and the placement controller hold it: the recipe plus what
// they read from the template without building it.
struct TrackTemplate {
    engine::Prefab prefab;
    // The values the recipe puts on the piece's TrackObject.
    std::shared_ptr<engine::Texture2D> img;
    SlotType slotType = SlotType::cell1;
};
