#include "game/ui/icons.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/math/vector2.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

using engine::Vector2;

namespace {

constexpr int kPixels = 96;
constexpr float kPi = 3.14159265f;

// Distances in the icon's own square: 0..1 from the bottom-left corner; a shape covers the
// points where its distance is below 0.

float Segment(Vector2 p, Vector2 a, Vector2 b, float halfWidth) {
    const Vector2 ab = b - a;
    const float t = std::clamp(Vector2::Dot(p - a, ab) / std::max(1e-6f, Vector2::Dot(ab, ab)), 0.0f, 1.0f);
    return Vector2::Distance(p, a + ab * t) - halfWidth;
}

float Triangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    // The largest signed distance to the three edges (inside negative, for a clockwise or
    // counter-clockwise triangle alike).
    const float winding = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x) > 0.0f ? 1.0f : -1.0f;
    float d = -1e9f;
    const Vector2 corners[3] = {a, b, c};
    for (int i = 0; i < 3; ++i) {
        const Vector2 e0 = corners[i], e1 = corners[(i + 1) % 3];
        const Vector2 edge = e1 - e0;
        const Vector2 normal = Vector2(edge.y, -edge.x) * (winding / std::max(1e-6f, edge.magnitude()));
        d = std::max(d, Vector2::Dot(p - e0, normal));
    }
    return d;
}

float Box(Vector2 p, Vector2 centre, Vector2 half) {
    const float dx = std::fabs(p.x - centre.x) - half.x;
    const float dy = std::fabs(p.y - centre.y) - half.y;
    return std::max(dx, dy);
}

float Ring(Vector2 p, Vector2 centre, float radius, float halfWidth, float fromDegrees, float toDegrees) {
    const Vector2 v = p - centre;
    float angle = std::atan2(v.y, v.x) * 180.0f / kPi;
    if (angle < fromDegrees) angle += 360.0f;
    if (angle >= fromDegrees && angle <= toDegrees) return std::fabs(v.magnitude() - radius) - halfWidth;
    // Beyond the arc: the distance to its nearer end.
    const auto end = [&](float degrees) {
        const float r = degrees * kPi / 180.0f;
        return Vector2::Distance(p, centre + Vector2(std::cos(r), std::sin(r)) * radius) - halfWidth;
    };
    return std::min(end(fromDegrees), end(toDegrees));
}

// An arrow from the middle toward direction (a unit vector): shaft and head.
float Arrow(Vector2 p, Vector2 direction) {
    const Vector2 c(0.5f, 0.5f);
    const Vector2 side(-direction.y, direction.x);
    const Vector2 tip = c + direction * 0.36f;
    const Vector2 base = c + direction * 0.02f;
    const float head = Triangle(p, tip, base + side * 0.26f, base - side * 0.26f);
    const float shaft = Segment(p, c - direction * 0.34f, base, 0.09f);
    return std::min(head, shaft);
}

// A three-quarter circle ending in an arrowhead, clockwise or not, seen from above.
float Turn(Vector2 p, bool clockwise) {
    const Vector2 c(0.5f, 0.47f);
    const float radius = 0.27f;
    // The arc runs from the top round to the right side; the head at its clockwise end.
    const float ring = clockwise ? Ring(p, c, radius, 0.07f, 0.0f, 250.0f) : Ring(p, c, radius, 0.07f, -70.0f, 180.0f);
    const float endDegrees = clockwise ? 0.0f : 180.0f;
    const float r = endDegrees * kPi / 180.0f;
    const Vector2 at = c + Vector2(std::cos(r), std::sin(r)) * radius;
    // The head points along the turn: down at the right end clockwise, down at the left end
    // the other way.
    const Vector2 along(0.0f, -1.0f);
    const Vector2 side(1.0f, 0.0f);
    const float head = Triangle(p, at + along * 0.17f, at + side * 0.17f, at - side * 0.17f);
    return std::min(ring, head);
}

// A flat layer with an arrow over (up) or under (down) it.
float Level(Vector2 p, bool up) {
    const float layer = Box(p, Vector2(0.5f, up ? 0.2f : 0.8f), Vector2(0.34f, 0.06f));
    const Vector2 direction(0.0f, up ? 1.0f : -1.0f);
    const Vector2 c(0.5f, up ? 0.58f : 0.42f);
    const Vector2 side(1.0f, 0.0f);
    const float head = Triangle(p, c + direction * 0.26f, c + side * 0.24f, c - side * 0.24f);
    const float shaft = Segment(p, c - direction * 0.2f, c, 0.08f);
    return std::min(layer, std::min(head, shaft));
}

float Distance(IconKind kind, Vector2 p) {
    const float d = 0.70710678f;
    switch (kind) {
        case IconKind::MoveUp: return Arrow(p, {0.0f, 1.0f});
        case IconKind::MoveDown: return Arrow(p, {0.0f, -1.0f});
        case IconKind::MoveLeft: return Arrow(p, {-1.0f, 0.0f});
        case IconKind::MoveRight: return Arrow(p, {1.0f, 0.0f});
        case IconKind::MoveUpLeft: return Arrow(p, {-d, d});
        case IconKind::MoveUpRight: return Arrow(p, {d, d});
        case IconKind::MoveDownLeft: return Arrow(p, {-d, -d});
        case IconKind::MoveDownRight: return Arrow(p, {d, -d});
        case IconKind::TurnClockwise: return Turn(p, true);
        case IconKind::TurnCounterClockwise: return Turn(p, false);
        case IconKind::LevelUp: return Level(p, true);
        case IconKind::LevelDown: return Level(p, false);
        case IconKind::Apply: return std::min(Segment(p, {0.18f, 0.52f}, {0.42f, 0.28f}, 0.08f), Segment(p, {0.42f, 0.28f}, {0.84f, 0.74f}, 0.08f));
        case IconKind::Cancel: return std::min(Segment(p, {0.22f, 0.22f}, {0.78f, 0.78f}, 0.08f), Segment(p, {0.22f, 0.78f}, {0.78f, 0.22f}, 0.08f));
        case IconKind::Remove: {
            // A bin: lid with handle, body with two grooves cut out.
            const float lid = std::min(Box(p, {0.5f, 0.78f}, {0.32f, 0.045f}), Box(p, {0.5f, 0.86f}, {0.1f, 0.05f}));
            float body = Box(p, {0.5f, 0.43f}, {0.24f, 0.28f});
            for (float x : {0.41f, 0.59f}) body = std::max(body, -Box(p, {x, 0.43f}, {0.03f, 0.19f}));
            return std::min(lid, body);
        }
        case IconKind::Reroll: {
            // A die showing five, its pips cut out.
            float die = Box(p, {0.5f, 0.5f}, {0.32f, 0.32f});
            const std::array<Vector2, 5> pips{{{0.34f, 0.34f}, {0.66f, 0.34f}, {0.5f, 0.5f}, {0.34f, 0.66f}, {0.66f, 0.66f}}};
            for (const Vector2& pip : pips) die = std::max(die, 0.065f - Vector2::Distance(p, pip));
            return die;
        }
        case IconKind::Pause: return std::min(Box(p, {0.36f, 0.5f}, {0.08f, 0.28f}), Box(p, {0.64f, 0.5f}, {0.08f, 0.28f}));
        case IconKind::Start: return Triangle(p, {0.3f, 0.2f}, {0.3f, 0.8f}, {0.82f, 0.5f});
        case IconKind::FreeLook: {
            // An eye: the outline of two arcs and the pupil.
            const float upper = Ring(p, {0.5f, 0.2f}, 0.42f, 0.045f, 45.0f, 135.0f);
            const float lower = Ring(p, {0.5f, 0.8f}, 0.42f, 0.045f, 225.0f, 315.0f);
            return std::min(std::min(upper, lower), Vector2::Distance(p, {0.5f, 0.5f}) - 0.12f);
        }
        case IconKind::ResetView: {
            // A frame's four corners round a dot: back to the framed view.
            float corners = 1e9f;
            for (float sx : {-1.0f, 1.0f}) {
                for (float sy : {-1.0f, 1.0f}) {
                    const Vector2 at(0.5f + sx * 0.3f, 0.5f + sy * 0.3f);
                    corners = std::min(corners, Segment(p, at, at - Vector2(sx * 0.16f, 0.0f), 0.05f));
                    corners = std::min(corners, Segment(p, at, at - Vector2(0.0f, sy * 0.16f), 0.05f));
                }
            }
            return std::min(corners, Vector2::Distance(p, {0.5f, 0.5f}) - 0.1f);
        }
    }
    return 1.0f;
}

std::shared_ptr<engine::Texture2D> Paint(IconKind kind) {
    auto texture = std::make_shared<engine::Texture2D>(kPixels, kPixels);
    texture->name = "Icon";
    texture->wrapMode = engine::TextureWrapMode::Clamp;
    // Painted when first drawn: a game without a window draws none.
    texture->PaintOnFirstUse([kind](engine::Texture2D& picture) {
        std::vector<engine::Color> pixels(static_cast<std::size_t>(kPixels * kPixels));
        const float pixel = 1.0f / kPixels;
        for (int y = 0; y < kPixels; ++y) {
            for (int x = 0; x < kPixels; ++x) {
                const Vector2 p((static_cast<float>(x) + 0.5f) * pixel, (static_cast<float>(y) + 0.5f) * pixel);
                // Coverage over one pixel's width of edge.
                const float cover = std::clamp(0.5f - Distance(kind, p) / pixel, 0.0f, 1.0f);
                pixels[static_cast<std::size_t>(y * kPixels + x)] = engine::Color(1.0f, 1.0f, 1.0f, cover);
            }
        }
        picture.SetPixels(pixels);
        picture.Apply();
    });
    return texture;
}

}  // namespace

std::shared_ptr<engine::Texture2D> IconPicture(IconKind kind) {
    static std::array<std::shared_ptr<engine::Texture2D>, static_cast<std::size_t>(IconKind::ResetView) + 1> made;
    auto& picture = made[static_cast<std::size_t>(kind)];
    if (!picture) picture = Paint(kind);
    return picture;
}

engine::GameObject& AddIcon(engine::GameObject& control, IconKind kind, float x, float y, float width, float height) {
    engine::GameObject& icon = engine::GameObject::Create("Icon", &control.transform());
    auto& rect = icon.AddComponent<engine::ui::RectTransform>();
    rect.anchorMin = Vector2(x, y);
    rect.anchorMax = Vector2(x + width, y + height);
    rect.sizeDelta = Vector2(0.0f, 0.0f);
    auto& image = icon.AddComponent<engine::ui::Image>();
    image.sprite = IconPicture(kind);
    image.raycastTarget = false;
    return icon;
}
