#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/vector3.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine
class CurveBezier;

// The lane walk's look-up of the nearest free connector. The registered connectors' world
// positions are taken once and bucketed by their square in the ground plane, so each step of
// the walk looks at the squares around it, ring by ring, instead of at every connector. It
// answers exactly as a scan of all connectors in registration order would: the smallest
// distance wins, and of equally near connectors the one registered first.
class FreeConnectors {
public:
    // Connectors without a curve (the start gate's) or of an already taken curve are never
    // candidates and are left out.
    explicit FreeConnectors(const std::vector<engine::Ref<engine::GameObject>>& registered);

    // The nearest connector of a free curve to value that is neither value itself nor of
    // value's owner (the grandparent); none when there is none. Does not take its curve.
    engine::GameObject* Nearest(const engine::GameObject& value);

private:
    struct Entry {
        engine::GameObject* connector;
        CurveBezier* curve;
        const engine::Transform* owner;
        engine::Vector3 position;
        std::size_t order;
    };
    // The nearest so far, copied: the squares drop taken entries while they are looked at.
    struct Best {
        engine::GameObject* connector = nullptr;
        std::size_t order = 0;
        float distance = 0.0f;
    };

    void Bucket(const Entry& entry);
    std::size_t SquareOf(int column, int row) const { return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(column); }
    int ColumnOf(float x) const;
    int RowOf(float z) const;
    // Looks at the live entries of one square, dropping those whose curve has been taken.
    void Visit(std::vector<Entry>& square, const engine::GameObject& value, const engine::Transform* owner, const engine::Vector3& from,
               Best& best);
    engine::GameObject* ScanAll(const engine::GameObject& value, const engine::Transform* owner, const engine::Vector3& from);

    std::vector<Entry> all_;
    // Entries whose position is not finite: looked at on every step.
    std::vector<Entry> loose_;
    std::vector<std::vector<Entry>> squares_;
    double minX_ = 0.0;
    double minZ_ = 0.0;
    double side_ = 1.0;
    int columns_ = 0;
    int rows_ = 0;
};
