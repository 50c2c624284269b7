#include "game/race/car_prefab.h"

#include <memory>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/sphere_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/primitives.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/clips.h"
#include "game/race/car_ai.h"
#include "game/race/car_materials.h"
#include "game/race/car_progress.h"
#include "game/race/car_race_log.h"
#include "game/race/name_label.h"

using engine::GameObject;
using engine::Vector3;

namespace race {

namespace {

GameObject& Part(GameObject& parent, const char* name, const Vector3& localPosition) {
    GameObject& part = GameObject::Create(name, &parent.transform());
    part.transform().SetLocalPosition(localPosition);
    return part;
}

engine::MeshRenderer& Look(GameObject& part, const Vector3& scale, const char* material, const engine::Color& color) {
    part.transform().SetLocalScale(scale);
    return part.AddComponent<engine::MeshRenderer>(engine::primitives::Cube(), std::make_shared<engine::Material>(material, color));
}

void Exhaust(GameObject& part) {
    // Points backwards out of the tail.
    part.transform().SetLocalEulerAngles(Vector3(0.0f, 180.0f, 0.0f));
    auto& effect = part.AddComponent<engine::ParticleSystem>();
    effect.playOnAwake = false;
    effect.loop = true;
    effect.startLifetime = 0.3f;
    effect.startSpeed = 0.05f;
    effect.startSize = 0.004f;
    effect.emissionRate = 30.0f;
    effect.coneAngle = 15.0f;
    effect.startColor = engine::Color(0.8f, 0.8f, 0.8f, 0.6f);
}

// The name tag over the car: a small world-space canvas (the driver turns it to face the
// way the camera looks, NameLabel keeps it readable from afar), a dark plate and the name on
// it in its first child. Hidden until a
// room names the cars. It takes no pointer: taps go through it to the view and the buttons.
void BuildLabel(GameObject& label) {
    auto& canvas = label.AddComponent<engine::ui::Canvas>();
    canvas.worldSpace = true;
    canvas.size = kLabelSize;
    auto& size = label.AddComponent<NameLabel>();
    size.baseScale = kLabelScale;
    size.canvasWidth = kLabelSize.x;
    size.canvasHeight = kLabelSize.y;
    size.lift = kCarHeight * 1.5f;
    label.transform().SetLocalScale(Vector3(kLabelScale, kLabelScale, kLabelScale));
    auto& plate = label.AddComponent<engine::ui::Image>();
    plate.color = engine::Color(0.08f, 0.1f, 0.16f, 0.78f);
    plate.raycastTarget = false;

    GameObject& name = Part(label, "Text", Vector3::zero());
    auto& rect = name.AddComponent<engine::ui::RectTransform>();
    rect.anchorMin = engine::Vector2(0.0f, 0.0f);
    rect.anchorMax = engine::Vector2(1.0f, 1.0f);
    rect.sizeDelta = engine::Vector2(0.0f, 0.0f);
    auto& text = name.AddComponent<engine::ui::Text>();
    text.alignment = engine::ui::TextAnchor::MiddleCenter;
    text.fontSize = kLabelFontSize;
    text.bold = true;
    text.color = engine::Color::white();
    text.raycastTarget = false;
    label.SetActive(false);
}

void Build(GameObject& root) {
    root.SetTag("Player");

    // The origin rides kCarClearance above the road; the model stands on the road.
    const float ground = -kCarClearance;
    const float wheelY = ground + kCarHeight * 0.25f;
    for (const float z : {kCarLength * 0.3f, -kCarLength * 0.3f}) {
        GameObject& wheel = Part(root, z > 0.0f ? "Wheel0" : "Wheel1", Vector3(0.0f, wheelY, z));
        // One axle each: a flat bar across the car, spun about x.
        Look(GameObject::Create("Tyres", &wheel.transform()), Vector3(kCarWidth * 1.05f, kCarHeight * 0.5f, kCarHeight * 0.5f),
             "Tyre", engine::Color(0.1f, 0.1f, 0.1f));
    }
    Exhaust(Part(root, "Effect0", Vector3(-kCarWidth * 0.25f, wheelY, -kCarLength * 0.5f)));
    Exhaust(Part(root, "Effect1", Vector3(kCarWidth * 0.25f, wheelY, -kCarLength * 0.5f)));
    Part(root, "Front", Vector3(0.0f, ground + kCarHeight * 0.5f, kFrontMarker));

    GameObject& label = Part(root, "Label", Vector3(0.0f, ground + kCarHeight * 2.5f, 0.0f));
    BuildLabel(label);

    GameObject& body = Part(root, "Body", Vector3(0.0f, ground + kCarHeight * 0.5f, 0.0f));
    auto& bodyLook = Look(body, Vector3(kCarWidth, kCarHeight * 0.6f, kCarLength), "CarPaint", engine::Color::white());
    GameObject& cabin = Part(root, "Cabin", Vector3(0.0f, ground + kCarHeight * 0.95f, -kCarLength * 0.1f));
    auto& cabinLook = Look(cabin, Vector3(kCarWidth * 0.8f, kCarHeight * 0.4f, kCarLength * 0.45f), "Window",
                           engine::Color(0.15f, 0.2f, 0.3f));

    // A ball under the car's middle: turning the car about its origin hardly moves the ball, so
    // the driver's pitch towards lane points never props the car up on a corner of its body.
    // The origin rides a little above the bottom of the ball: a car resting on a surface at
    // height 0 must not read as fallen off the map.
    auto& collider = root.AddComponent<engine::SphereCollider>();
    collider.radius = kCarRadius;
    collider.center = Vector3(0.0f, kCarRadius - kCarClearance, 0.0f);

    auto& body3d = root.AddComponent<engine::Rigidbody>();
    body3d.mass = kCarMass;
    body3d.drag = kCarDrag;
    body3d.angularDrag = kCarAngularDrag;
    // The driver sets the heading every frame; contacts must not tip the car over.
    body3d.constraints = engine::RigidbodyConstraints::FreezeRotation;

    auto& sound = root.AddComponent<engine::AudioSource>();
    // One hum for every car: synthesised once.
    static const engine::AudioClipPtr hum = engine::Synth::EngineHum();
    sound.clip = hum;
    sound.loop = true;
    // The hum starts with the race, not when the car is placed on its slot.
    sound.playOnAwake = false;

    auto& paint = root.AddComponent<CarMaterials>();
    paint.body = {&bodyLook, &cabinLook};

    auto& driver = root.AddComponent<CarAI>();
    driver.canvasUI = &label;
    driver.angleAbleLooking = kLookCone;
    root.AddComponent<CarProgress>();
    root.AddComponent<CarRaceLog>();
}

}  // namespace

const engine::Prefab& CarPrefab() {
    static const engine::Prefab prefab{"Car", Build};
    return prefab;
}

}  // namespace race
