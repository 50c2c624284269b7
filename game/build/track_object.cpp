#include "game/build/track_object.h"

#include "engine/core/game_object.h"
#include "game/build/curve_bezier.h"

CurveBezier* TrackObject::LaneCurve(int lane) const {
    engine::Transform* holder = transform().GetChild(1);
    if (!holder || lane < 0) return nullptr;
    engine::Transform* curve = holder->GetChild(static_cast<std::size_t>(lane));
    return curve ? curve->gameObject().GetComponent<CurveBezier>() : nullptr;
}

void TrackObject::ApplyLineTrack() {
    CurveBezier* lane0 = LaneCurve(0);
    CurveBezier* lane1 = LaneCurve(1);
    if (lane0) lane0->CreatePosition();
    if (lane1) lane1->CreatePosition();
    if (lane0) lane0->AddLineTrack();
    if (lane1) lane1->AddLineTrack();
}

void TrackObject::RemoveLineTrack() {
    if (CurveBezier* lane0 = LaneCurve(0)) lane0->RemoveLineTrack();
    if (CurveBezier* lane1 = LaneCurve(1)) lane1->RemoveLineTrack();
}
