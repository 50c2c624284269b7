#include "game/assets/catalogue.h"

#include <cstdint>

#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/mesh_collider.h"
#include "game/build/curve_bezier.h"
#include "game/build/gates.h"
#include "game/build/id_game_object.h"
#include "game/build/transparrent_object.h"

using engine::GameObject;
using engine::Vector3;

namespace catalogue {

namespace {

constexpr Vector3 kForward{0.0f, 0.0f, 1.0f};
constexpr Vector3 kRight{1.0f, 0.0f, 0.0f};
constexpr Vector3 kLeft{-1.0f, 0.0f, 0.0f};
constexpr float kLevel = 0.08f;

PieceInfo Piece(std::string name, SlotType kind, std::string tag, Vector3 entry, Vector3 entryDir, Vector3 exit, Vector3 exitDir) {
    return PieceInfo{std::move(name), kind, std::move(tag), PieceShape{entry, entryDir, exit, exitDir}};
}

GameObject& Child(GameObject& parent, const std::string& name, const Vector3& localPosition = Vector3::zero()) {
    GameObject& child = GameObject::Create(name, &parent.transform());
    child.transform().SetLocalPosition(localPosition);
    return child;
}

void AddMeshCollider(GameObject& object, const MeshData& mesh) {
    auto& collider = object.AddComponent<engine::MeshCollider>();
    std::vector<std::uint32_t> triangles(mesh.indices.begin(), mesh.indices.end());
    collider.SetMesh(mesh.vertices, std::move(triangles));
}

void AddLaneCurve(GameObject& holder, const std::string& name, const LaneCurveShape& curve) {
    GameObject& lane = Child(holder, name);
    lane.AddComponent<CurveBezier>();
    Child(lane, "Connector0", curve.first);
    Child(lane, "Connector1", curve.second);
    Child(lane, "Control", curve.control);
}

void AddLook(GameObject& root, std::shared_ptr<const MeshData> mesh, std::shared_ptr<Material> material) {
    auto& renderer = root.AddComponent<MeshRenderer>();
    renderer.mesh = std::move(mesh);
    renderer.materials = {material};
    root.AddComponent<TransparrentObject>().materialsObject = {std::move(material)};
}

std::shared_ptr<Material> MakeMaterial(std::string name, engine::Color color, bool transparent = false) {
    auto material = std::make_shared<Material>();
    material->name = std::move(name);
    material->color = color;
    material->transparent = transparent;
    return material;
}

void BuildPiece(GameObject& root, int index) {
    const PieceInfo& info = PieceInfos()[static_cast<std::size_t>(index)];
    auto& track = root.AddComponent<TrackObject>();
    track.img = "piece_" + info.name;
    track.slotType = info.slotType;
    AddLook(root, PieceMesh(index), PieceMaterial(index));
    root.AddComponent<IdGameObject>().id = index;

    GameObject& surface = Child(root, "Surface");
    if (!info.tag.empty()) surface.SetTag(info.tag);
    AddMeshCollider(surface, *PieceMesh(index));

    GameObject& lanes = Child(root, "Lanes");
    AddLaneCurve(lanes, "Lane0", LaneCurve(info.shape, 0));
    AddLaneCurve(lanes, "Lane1", LaneCurve(info.shape, 1));
}

// A gate stands on one cell and faces out of the grid along its local +z: cars leave the
// start gate toward local -z and drive into the finish gate toward local +z.
const PieceShape kStartRoad{{0.0f, 0.0f, 0.05f}, {0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, -0.05f}, {0.0f, 0.0f, -1.0f}};
const PieceShape kFinishRoad{{0.0f, 0.0f, -0.05f}, kForward, {0.0f, 0.0f, 0.05f}, kForward};

}  // namespace

const std::vector<PieceInfo>& PieceInfos() {
    static const std::vector<PieceInfo> infos = {
        Piece("Straight", SlotType::cell1, "", {0, 0, -0.05f}, kForward, {0, 0, 0.05f}, kForward),
        Piece("CurveRight", SlotType::cell1, "curverShort", {0, 0, -0.05f}, kForward, {0.05f, 0, 0}, kRight),
        Piece("StraightLong", SlotType::cell2, "", {0, 0, -0.05f}, kForward, {0, 0, 0.15f}, kForward),
        Piece("CurveLeft", SlotType::cell1, "curverShort", {0, 0, -0.05f}, kForward, {-0.05f, 0, 0}, kLeft),
        Piece("SlopeUp", SlotType::cell2s, "slopeTrack", {0, 0, -0.05f}, kForward, {0, kLevel, 0.05f}, kForward),
        Piece("CurveWideRight", SlotType::cell4c, "curveTrack", {0, 0, -0.05f}, kForward, {0.15f, 0, 0.1f}, kRight),
        Piece("CurveWideLeft", SlotType::cell4c, "curveTrack", {0.1f, 0, -0.05f}, kForward, {-0.05f, 0, 0.1f}, kLeft),
        Piece("RampUp", SlotType::cell4, "slopeTrack", {0, 0, -0.05f}, kForward, {0, kLevel, 0.15f}, kForward),
        Piece("RampDown", SlotType::cell4, "slopeTrack", {0, kLevel, -0.05f}, kForward, {0, 0, 0.15f}, kForward),
        Piece("SlopeDown", SlotType::cell2s, "slopeTrack", {0, kLevel, -0.05f}, kForward, {0, 0, 0.05f}, kForward),
        Piece("CurveLongRight", SlotType::cell2, "curveTrack", {0, 0, -0.05f}, kForward, {0.05f, 0, 0.1f}, kRight),
    };
    return infos;
}

const std::vector<TrackTemplate>& Pieces() {
    static const std::vector<TrackTemplate> pieces = [] {
        std::vector<TrackTemplate> list;
        for (int index = 0; index < kPieceCount; ++index) {
            const PieceInfo& info = PieceInfos()[static_cast<std::size_t>(index)];
            TrackTemplate entry;
            entry.prefab.name = info.name;
            entry.prefab.build = [index](GameObject& root) { BuildPiece(root, index); };
            entry.img = "piece_" + info.name;
            entry.slotType = info.slotType;
            list.push_back(std::move(entry));
        }
        return list;
    }();
    return pieces;
}

std::vector<const TrackTemplate*> PiecePointers() {
    std::vector<const TrackTemplate*> pointers;
    for (const TrackTemplate& entry : Pieces()) pointers.push_back(&entry);
    return pointers;
}

TemplateHooks& Hooks() {
    static TemplateHooks hooks{
        [](GameObject& gate) { gate.AddComponent<StartGate>(); },
        [](GameObject& gate) { gate.AddComponent<FinishGate>(); },
        [](GameObject&) {},
    };
    return hooks;
}

const engine::Prefab& StartGatePrefab() {
    static const engine::Prefab prefab{"StartGate", [](GameObject& root) {
        AddLook(root, GateMesh(), MakeMaterial("StartGate", engine::Color(0.2f, 0.8f, 0.3f)));
        root.AddComponent<IdGameObject>().id = kStartGateId;
        GameObject& gate = Child(root, "Gate");
        // Start slots: cars stand on the two lanes, facing into the grid.
        for (int lane = 0; lane < 2; ++lane) {
            const LaneCurveShape road = LaneCurve(kStartRoad, lane);
            GameObject& slot = Child(gate, lane == 0 ? "StartSlot0" : "StartSlot1", Vector3(road.first.x, 0.0f, 0.02f));
            slot.transform().SetLocalEulerAngles(Vector3(0.0f, 180.0f, 0.0f));
        }
        if (Hooks().startGate) Hooks().startGate(gate);
        AddMeshCollider(Child(root, "Body"), *GateMesh());
        Child(root, "Connector0", LaneCurve(kStartRoad, 0).second);
        Child(root, "Connector1", LaneCurve(kStartRoad, 1).second);
    }};
    return prefab;
}

const engine::Prefab& FinishGatePrefab() {
    static const engine::Prefab prefab{"FinishGate", [](GameObject& root) {
        AddLook(root, GateMesh(), MakeMaterial("FinishGate", engine::Color(0.9f, 0.9f, 0.9f)));
        root.AddComponent<IdGameObject>().id = kFinishGateId;
        GameObject& gate = Child(root, "Gate");
        Child(gate, "Arch", Vector3(0.0f, 0.065f, 0.0f));
        Child(gate, "Effect", Vector3(0.0f, 0.07f, 0.0f)).AddComponent<ParticleEffect>();
        if (Hooks().finishGate) Hooks().finishGate(gate);
        AddMeshCollider(Child(root, "Body"), *GateMesh());
        GameObject& lanes = Child(root, "Lanes");
        AddLaneCurve(lanes, "Lane0", LaneCurve(kFinishRoad, 0));
        AddLaneCurve(lanes, "Lane1", LaneCurve(kFinishRoad, 1));
    }};
    return prefab;
}

const engine::Prefab& StackPrefab() {
    static const engine::Prefab prefab{"Stack", [](GameObject& root) {
        root.AddComponent<IdGameObject>().id = kStackId;
        static const auto mesh = [] {
            auto data = std::make_shared<MeshData>();
            AppendBox(*data, Vector3(0.0f, 0.02f, 0.0f), Vector3(0.02f, 0.02f, 0.02f));
            return data;
        }();
        auto& renderer = root.AddComponent<MeshRenderer>();
        renderer.mesh = mesh;
        renderer.materials = {MakeMaterial("Stack", engine::Color::yellow())};
        GameObject& trigger = Child(root, "Trigger");
        trigger.SetTag("stack");
        auto& box = trigger.AddComponent<engine::BoxCollider>();
        box.isTrigger = true;
        box.center = Vector3(0.0f, 0.02f, 0.0f);
        box.size = Vector3(0.04f, 0.04f, 0.04f);
        if (Hooks().stack) Hooks().stack(root);
    }};
    return prefab;
}

std::shared_ptr<Material> PieceMaterial(int index) {
    static const std::vector<std::shared_ptr<Material>> materials = [] {
        std::vector<std::shared_ptr<Material>> list;
        for (int i = 0; i < kPieceCount; ++i) {
            const float shade = i < 2 ? 0.35f : (i < 5 ? 0.5f : 0.65f);
            list.push_back(MakeMaterial("Piece" + std::to_string(i), engine::Color(shade, shade, shade + 0.1f)));
        }
        return list;
    }();
    if (index < 0 || index >= kPieceCount) return nullptr;
    return materials[static_cast<std::size_t>(index)];
}

Materials CanBuildMaterials() {
    static const auto material = MakeMaterial("CanBuild", engine::Color(0.2f, 1.0f, 0.3f, 0.6f), true);
    return {material};
}

Materials CantBuildMaterials() {
    static const auto material = MakeMaterial("CantBuild", engine::Color(1.0f, 0.2f, 0.2f, 0.6f), true);
    return {material};
}

Materials SeeThroughMaterials() {
    static const auto material = MakeMaterial("SeeThrough", engine::Color(1.0f, 1.0f, 1.0f, 0.25f), true);
    return {material};
}

std::shared_ptr<Material> GridMaterial() { return MakeMaterial("Grid", engine::Color(1.0f, 1.0f, 1.0f, 0.5f), true); }

std::shared_ptr<const MeshData> PieceMesh(int index) {
    static const std::vector<std::shared_ptr<const MeshData>> meshes = [] {
        std::vector<std::shared_ptr<const MeshData>> list;
        for (const PieceInfo& info : PieceInfos()) list.push_back(std::make_shared<MeshData>(RoadMesh(info.shape)));
        return list;
    }();
    if (index < 0 || index >= kPieceCount) return nullptr;
    return meshes[static_cast<std::size_t>(index)];
}

std::shared_ptr<const MeshData> GateMesh() {
    static const auto mesh = [] {
        auto data = std::make_shared<MeshData>();
        AppendBox(*data, Vector3(0.0f, -kRoadThickness * 0.5f, 0.0f), Vector3(0.1f, kRoadThickness, 0.1f));
        for (float side : {-1.0f, 1.0f}) AppendBox(*data, Vector3(side * 0.055f, 0.035f, 0.0f), Vector3(0.01f, 0.07f, 0.01f));
        AppendBox(*data, Vector3(0.0f, 0.075f, 0.0f), Vector3(0.12f, 0.01f, 0.01f));
        return data;
    }();
    return mesh;
}

std::shared_ptr<const MeshData> PlaneMesh() {
    static const auto mesh = [] {
        auto data = std::make_shared<MeshData>();
        data->vertices = {{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}};
        data->normals = {Vector3::up(), Vector3::up(), Vector3::up(), Vector3::up()};
        data->indices = {0, 1, 2, 0, 2, 3};
        return data;
    }();
    return mesh;
}

}  // namespace catalogue
