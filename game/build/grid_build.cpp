#include "game/build/grid_build.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "game/build/gates.h"
#include "game/build/placement.h"
#include "game/build/room_events.h"
#include "game/build/shared_rules.h"
#include "game/build/track_object.h"
#include "game/build/transparent_object.h"
#include "game/shell/game_manager.h"

using engine::GameObject;
using engine::Quaternion;
using engine::Random;
using engine::Vector3;

namespace {

// Nearest integer of a float quotient, widened to double first; halves go to the even side.
double RoundHalfEven(float q) { return std::nearbyint(static_cast<double>(q)); }

constexpr float kCellRadius = 0.05f;

}  // namespace

engine::Quaternion GateYaw(int side) {
    switch (side) {
        case 0: return Quaternion::Euler(0.0f, -90.0f, 0.0f);
        case 1: return Quaternion::Euler(0.0f, 90.0f, 0.0f);
        case 2: return Quaternion::Euler(0.0f, 180.0f, 0.0f);
        default: return Quaternion::Euler(0.0f, 0.0f, 0.0f);
    }
}

void GridBuild::Awake() { Instance = this; }

void GridBuild::Start() {
    GameManager* app = GameManager::Instance.Get();
    if (app && !app->saveDict.is_null() && !app->saveDict.empty()) {
        if (loadGame && loadGame(app->saveDict)) return;
        // A refused save is forgotten: the supply and the rest start as for a new game.
        app->saveDict = nullptr;
    }
    NewGame();
}

engine::Transform* GridBuild::PlacementDisplay() const { return transform().GetChild(0); }
engine::Transform* GridBuild::PlacedObjects() const { return transform().GetChild(1); }
engine::Transform* GridBuild::StackContainer() const { return transform().GetChild(2); }

void GridBuild::NewGame() {
    if (isOnline) {
        RoomEvents& room = RoomEvents::Current();
        widthCells_ = room.GridWidth();
        levelsChosen_ = room.GridLevels();
        sizeXZ = size * static_cast<float>(widthCells_);
        sizeY = high * static_cast<float>(levelsChosen_);
        CreateGrid();
        room.Emit("startGame");
    } else {
        GameManager* app = GameManager::Instance.Get();
        // A scene opened without the menu's app state builds the default size.
        widthCells_ = app ? app->CurrentXZ() : 4;
        levelsChosen_ = app ? app->CurrentY() : 1;
        sizeXZ = size * static_cast<float>(widthCells_);
        sizeY = high * static_cast<float>(levelsChosen_);
        CreateGrid();
        if (spawnStacks) spawnStacks();
        SpawnStartAndEndPoint();
        if (newSave) newSave();
    }
    SizePlanes();
}

void GridBuild::CreateGrid(int x, int y) {
    widthCells_ = x;
    levelsChosen_ = y;
    sizeXZ = size * static_cast<float>(x);
    sizeY = high * static_cast<float>(y);
    CreateGrid();
    SizePlanes();
}

void GridBuild::CreateGrid() {
    const Vector3 o = transform().position();
    const int w = widthCells_ > 0 ? widthCells_ : 0;
    for (int k = 0; k <= levelsChosen_; ++k) {
        const float y = o.y + static_cast<float>(k) * high;
        gridY.push_back(y);
        for (int i = 0; i < w; ++i) {
            const float x = o.x - sizeXZ * 0.5f + static_cast<float>(i) * size;
            for (int j = 0; j < w; ++j) {
                const float z = o.z - sizeXZ * 0.5f + static_cast<float>(j) * size;
                gridPosition.push_back(GetNearestPointOnGrid(Vector3(x, y, z)));
                hadObject.push_back(false);
            }
        }
    }
    CheckLattice();
}

void GridBuild::CheckLattice() {
    // The direct lookup assumes every stored cell sits where its index says; anything else
    // (a second build appending to the lists) falls back to the scan.
    const int w = widthCells_;
    const std::size_t levels = gridY.size();
    latticeRegular_ = w > 0 && gridPosition.size() == levels * static_cast<std::size_t>(w) * static_cast<std::size_t>(w);
    if (!latticeRegular_) return;
    const Vector3 first = gridPosition.front();
    for (std::size_t index = 0; index < gridPosition.size() && latticeRegular_; ++index) {
        const int k = static_cast<int>(index) / (w * w);
        const int i = (static_cast<int>(index) / w) % w;
        const int j = static_cast<int>(index) % w;
        const Vector3 expected(first.x + static_cast<float>(i) * size, first.y + static_cast<float>(k) * high,
                               first.z + static_cast<float>(j) * size);
        if (Vector3::Distance(expected, gridPosition[index]) > 1e-4f) latticeRegular_ = false;
    }
}

int GridBuild::GetCellHasObjectByScan(const Vector3& p) const {
    for (std::size_t n = 0; n < gridPosition.size(); ++n) {
        if (Vector3::Distance(gridPosition[n], p) < kCellRadius) return static_cast<int>(n);
    }
    return 0;
}

void GridBuild::SizePlanes() {
    const Vector3 scale(sizeXZ * 0.1f, 0.1f, sizeXZ * 0.1f);
    if (GameObject* ground = plane.Get()) ground->transform().SetLocalScale(scale);
    if (gridMaterial) gridMaterial->SetTextureScale("_MainTex", engine::Vector2(sizeXZ / size, sizeXZ / size));
    if (GameObject* level = gridPlane.Get()) level->transform().SetLocalScale(scale);
}

Vector3 GridBuild::GetNearestPointOnGrid(const Vector3& p) const {
    const Vector3 o = transform().position();
    const float qx = (p.x - o.x) / size;
    const float qy = (p.y - o.y) / high;
    const float qz = (p.z - o.z) / size;
    const float nx = static_cast<float>(RoundHalfEven(qx));
    const float ny = static_cast<float>(RoundHalfEven(qy));
    const float nz = static_cast<float>(RoundHalfEven(qz));
    return Vector3(nx * size + o.x, ny * high + o.y, nz * size + o.z);
}

bool GridBuild::FootprintFits(const engine::Transform& markers) const {
    for (std::size_t m = 0; m < markers.childCount(); ++m) {
        if (CheckHadObject(markers.GetChild(m)->position())) return false;
    }
    return true;
}

int GridBuild::GetCellHasObject(const Vector3& p) const {
    // Same answer as walking gridPosition from 0 for the first point nearer than 0.05: every
    // such point lies within one cell (or level) of the rounded lattice coordinates, so only
    // that neighbourhood is tested, and the smallest matching index wins.
    const int w = widthCells_;
    const int levels = static_cast<int>(gridY.size());
    if (gridPosition.empty() || w <= 0) return 0;
    if (!latticeRegular_) return GetCellHasObjectByScan(p);
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return 0;
    const Vector3 first = gridPosition.front();
    const double ei = std::nearbyint((static_cast<double>(p.x) - first.x) / size);
    const double ek = std::nearbyint((static_cast<double>(p.y) - first.y) / high);
    const double ej = std::nearbyint((static_cast<double>(p.z) - first.z) / size);
    if (ei < -1.0 || ei > w || ej < -1.0 || ej > w || ek < -1.0 || ek > levels) return 0;
    int best = -1;
    for (int k = static_cast<int>(ek) - 1; k <= static_cast<int>(ek) + 1; ++k) {
        if (k < 0 || k >= levels) continue;
        for (int i = static_cast<int>(ei) - 1; i <= static_cast<int>(ei) + 1; ++i) {
            if (i < 0 || i >= w) continue;
            for (int j = static_cast<int>(ej) - 1; j <= static_cast<int>(ej) + 1; ++j) {
                if (j < 0 || j >= w) continue;
                const int index = k * w * w + i * w + j;
                if (best >= 0 && index >= best) continue;
                if (static_cast<std::size_t>(index) >= gridPosition.size()) continue;
                if (Vector3::Distance(gridPosition[static_cast<std::size_t>(index)], p) < kCellRadius) best = index;
            }
        }
    }
    return best >= 0 ? best : 0;
}

bool GridBuild::CheckHadObject(const Vector3& p) const {
    const Vector3 o = transform().position();
    const float minX = o.x - sizeXZ * 0.5f;
    const float maxX = o.x + sizeXZ * 0.5f;
    const float minZ = o.z - sizeXZ * 0.5f;
    const float maxZ = o.z + sizeXZ * 0.5f;
    const bool inside = p.x > minX - 0.05f && p.z > minZ - 0.05f && p.x < maxX - 0.05f && p.z < maxZ - 0.05f;
    if (!inside) return true;
    if (hadObject.empty()) return false;
    return hadObject[static_cast<std::size_t>(GetCellHasObject(p))];
}

void GridBuild::SetCellHadObject(const Vector3& p) {
    if (hadObject.empty()) return;
    hadObject[static_cast<std::size_t>(GetCellHasObject(p))] = true;
}

GameObject& GridBuild::SpawnNearestPointOnGrid(const engine::Prefab& t, const Vector3& p, const Quaternion& r) {
    const int n = GetCellHasObject(p);
    const Vector3 at = gridPosition.empty() ? p : gridPosition[static_cast<std::size_t>(n)];
    return engine::Instantiate(t, PlacedObjects(), at, r);
}

void GridBuild::MarkFootprint(const TrackObject& piece, bool taken) {
    const Placement* controller = Placement::Current();
    engine::Transform* group = controller ? controller->GetParentCellCheck(piece) : nullptr;
    if (!group || hadObject.empty()) return;
    const engine::Transform& placed = piece.transform();
    const Vector3 position = placed.position();
    const Quaternion rotation = placed.rotation();
    for (std::size_t m = 0; m < group->childCount(); ++m) {
        const Vector3 cell = position + rotation * group->GetChild(m)->localPosition();
        hadObject[static_cast<std::size_t>(GetCellHasObject(cell))] = taken;
    }
}

void GridBuild::SetTrackObject(const engine::Prefab& obj, const Vector3& pos, const Quaternion& rot) {
    GameObject& placed = SpawnNearestPointOnGrid(obj, pos, rot);
    if (auto* piece = placed.GetComponent<TrackObject>()) {
        MarkFootprint(*piece, true);
        return;
    }
    SetCellHadObject(pos);
}

void GridBuild::RemoveTrackObject(TrackObject& trackObject) {
    MarkFootprint(trackObject, false);
    engine::Destroy(&trackObject.gameObject());
}

void GridBuild::SpawnStartAndEndPoint() {
    const int a = Random::Range(0, 4);
    int b = Random::Range(0, 4);
    while (b == a) b = Random::Range(0, 4);
    const Vector3 ps = GetNearestPointOnGrid(RandomPoint(a));
    Vector3 pe = GetNearestPointOnGrid(RandomPoint(b));
    // Two neighbouring sides meet at a corner: the finish gate could land on the start gate's
    // cell or right beside it, where no track can join them. Draw its place on that side again.
    for (int attempt = 0; attempt < kGateRedraws && GatesTooClose(ps, pe); ++attempt) {
        pe = GetNearestPointOnGrid(RandomPoint(b));
    }
    SetCellHadObject(ps);
    SetCellHadObject(pe);
    if (startPoint) {
        GameObject& start = SpawnNearestPointOnGrid(*startPoint, ps, GateYaw(a));
        // The start gate spawns the cars and registers the start connectors of the path.
        if (auto* gate = start.GetComponentInChildren<StartGate>()) gate->SpawnRandomPlayer();
    }
    if (endPoint) SpawnNearestPointOnGrid(*endPoint, pe, GateYaw(b));
}

bool GridBuild::GatesTooClose(const Vector3& start, const Vector3& finish) {
    // Snapped cells: fewer than kGateApartCells whole cells apart is closer than this.
    const float apart = size * (static_cast<float>(kGateApartCells) - 0.5f);
    return std::fabs(start.y - finish.y) < high * 0.5f && std::fabs(start.x - finish.x) < apart &&
           std::fabs(start.z - finish.z) < apart;
}

Vector3 GridBuild::RandomPoint(int side) const {
    const Vector3 o = transform().position();
    const float half = sizeXZ * 0.5f;
    auto drawY = [&] { return Random::Range(o.y, o.y + sizeY - high); };
    switch (side) {
        case 0:
        case 1: {
            const float yr = drawY();
            const float z = Random::Range(o.z - half + size, o.z + half - size);
            const float x = side == 0 ? o.x - half : o.x + half - size;
            return Vector3(x, yr, z);
        }
        case 2:
        case 3: {
            const float x = Random::Range(o.x - half + size, o.x + half - size);
            const float yr = drawY();
            const float z = side == 2 ? o.z - half : o.z + half - size;
            return Vector3(x, yr, z);
        }
        default: return Vector3(0.0f, 0.0f, 0.0f);
    }
}

GameObject& GridBuild::SpawnStartAndEndPointOnline(const engine::Prefab& temp, const Vector3& position,
                                                   const Quaternion& rotation) {
    const Vector3 q = position + transform().position();
    GameObject& spawned = SpawnNearestPointOnGrid(temp, q, rotation);
    SetCellHadObject(q);
    return spawned;
}

void GridBuild::SetActiveGridYSelect(const Vector3& trans) {
    for (float level : gridY) {
        if (std::fabs(trans.y - level) < 0.025f) {
            if (GameObject* plane = gridPlane.Get()) {
                Vector3 at = plane->transform().position();
                at.y = level;
                plane->transform().SetPosition(at);
            }
        }
    }
    SetTransparentObjects(trans.y);
}

void GridBuild::SetTransparentObjects(float h) {
    engine::Transform* placed = PlacedObjects();
    if (!placed) return;
    for (std::size_t i = 0; i < placed->childCount(); ++i) {
        GameObject& child = placed->GetChild(i)->gameObject();
        auto* look = child.GetComponent<TransparentObject>();
        if (!look) continue;
        look->IsTransparentObject(!(h - child.transform().position().y > -0.01f));
    }
}

void GridBuild::ReturnColorObjects() {
    engine::Transform* placed = PlacedObjects();
    if (!placed) return;
    for (std::size_t i = 0; i < placed->childCount(); ++i) {
        if (auto* look = placed->GetChild(i)->gameObject().GetComponent<TransparentObject>()) look->IsTransparentObject(false);
    }
}
