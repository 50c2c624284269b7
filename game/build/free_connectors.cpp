#include "game/build/free_connectors.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/game_object.h"
#include "game/build/curve_bezier.h"

using engine::GameObject;
using engine::Vector3;

namespace {

const engine::Transform* OwnerOf(const GameObject& connector) {
    const engine::Transform* parent = connector.transform().parent();
    return parent ? parent->parent() : nullptr;
}

CurveBezier* CurveOf(const GameObject& connector) {
    const engine::Transform* parent = connector.transform().parent();
    return parent ? parent->gameObject().GetComponent<CurveBezier>() : nullptr;
}

bool Finite(const Vector3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// About this many connectors to a square; the squares cover no more than this many per connector.
constexpr double kPerSquare = 2.0;
constexpr double kMostSquaresPerConnector = 4.0;

}  // namespace

FreeConnectors::FreeConnectors(const std::vector<engine::Ref<GameObject>>& registered) {
    double maxX = -std::numeric_limits<double>::infinity(), maxZ = maxX;
    minX_ = minZ_ = std::numeric_limits<double>::infinity();
    for (std::size_t order = 0; order < registered.size(); ++order) {
        GameObject* connector = registered[order].Get();
        if (!connector) continue;
        CurveBezier* curve = CurveOf(*connector);
        if (!curve || curve->IsReadyOnLineTrack()) continue;
        const Entry entry{connector, curve, OwnerOf(*connector), connector->transform().position(), order};
        if (!Finite(entry.position)) {
            loose_.push_back(entry);
            continue;
        }
        all_.push_back(entry);
        minX_ = std::min(minX_, static_cast<double>(entry.position.x));
        minZ_ = std::min(minZ_, static_cast<double>(entry.position.z));
        maxX = std::max(maxX, static_cast<double>(entry.position.x));
        maxZ = std::max(maxZ, static_cast<double>(entry.position.z));
    }
    if (all_.empty()) return;
    const double count = static_cast<double>(all_.size());
    const double width = maxX - minX_, depth = maxZ - minZ_;
    side_ = std::max({std::sqrt(width * depth * kPerSquare / count), std::max(width, depth) / (count * kMostSquaresPerConnector), 1e-6});
    columns_ = static_cast<int>(width / side_) + 1;
    rows_ = static_cast<int>(depth / side_) + 1;
    squares_.resize(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_));
    for (const Entry& entry : all_) Bucket(entry);
}

void FreeConnectors::Bucket(const Entry& entry) {
    squares_[SquareOf(ColumnOf(entry.position.x), RowOf(entry.position.z))].push_back(entry);
}

int FreeConnectors::ColumnOf(float x) const {
    return std::clamp(static_cast<int>(std::floor((static_cast<double>(x) - minX_) / side_)), 0, columns_ - 1);
}

int FreeConnectors::RowOf(float z) const {
    return std::clamp(static_cast<int>(std::floor((static_cast<double>(z) - minZ_) / side_)), 0, rows_ - 1);
}

void FreeConnectors::Visit(std::vector<Entry>& square, const GameObject& value, const engine::Transform* owner, const Vector3& from,
                           Best& best) {
    for (std::size_t i = 0; i < square.size();) {
        const Entry& entry = square[i];
        if (entry.curve->IsReadyOnLineTrack()) {
            // Taken by an earlier step: never a candidate again.
            square[i] = square.back();
            square.pop_back();
            continue;
        }
        ++i;
        if (entry.connector == &value || entry.owner == owner) continue;
        const float d = Vector3::Distance(from, entry.position);
        const bool nearer = !best.connector ? d < std::numeric_limits<float>::infinity()
                                            : d < best.distance || (d == best.distance && entry.order < best.order);
        if (nearer) best = Best{entry.connector, entry.order, d};
    }
}

GameObject* FreeConnectors::ScanAll(const GameObject& value, const engine::Transform* owner, const Vector3& from) {
    Best best;
    std::vector<Entry> everything = all_;
    everything.insert(everything.end(), loose_.begin(), loose_.end());
    Visit(everything, value, owner, from, best);
    return best.connector;
}

GameObject* FreeConnectors::Nearest(const GameObject& value) {
    const Vector3 from = value.transform().position();
    const engine::Transform* owner = OwnerOf(value);
    // Far off or undefined positions are rare: answer them the slow, plain way.
    if (!Finite(from) || squares_.empty()) return ScanAll(value, owner, from);
    Best best;
    Visit(loose_, value, owner, from, best);
    const int column = ColumnOf(from.x), row = RowOf(from.z);
    const int lastRing = std::max({column, columns_ - 1 - column, row, rows_ - 1 - row});
    for (int ring = 0; ring <= lastRing; ++ring) {
        for (int r = row - ring; r <= row + ring; ++r) {
            if (r < 0 || r >= rows_) continue;
            const bool edgeRow = r == row - ring || r == row + ring;
            const int stride = edgeRow ? 1 : 2 * ring;
            for (int c = column - ring; c <= column + ring; c += std::max(stride, 1)) {
                if (c >= 0 && c < columns_) Visit(squares_[SquareOf(c, r)], value, owner, from, best);
            }
        }
        // Every square beyond this ring lies at least ring sides away along x or z; one ring of
        // slack more covers rounding in the distances and in the bucketing.
        if (best.connector && static_cast<double>(ring - 1) * side_ > static_cast<double>(best.distance)) break;
    }
    return best.connector;
}
