#include "game/ui/item_ui.h"

#include "engine/math/mathf.h"

using namespace engine;

void ItemUI::LerpLocalPos(float time) const {
    GameObject* card = obj.Get();
    if (!card) return;  // the list was refilled in the middle of a move
    const float t = Mathf::Clamp01(time);
    Transform& transform = card->transform();
    const Vector3 position = transform.localPosition();
    const Vector3 scale = transform.localScale();
    transform.SetLocalPosition(position + (nextLocalPos - position) * t);
    transform.SetLocalScale(scale + (nextLocalScale - scale) * t);
}
