#include "game/assets/catalogue.h"

#include <cstdint>

#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/primitives.h"
#include "game/build/curve_bezier.h"
#include "game/build/gates.h"
#include "game/build/id_game_object.h"
#include "game/build/transparent_object.h"

using engine::Color;
using engine::GameObject;
using engine::Material;
using engine::Vector3;

namespace catalogue {

namespace {

constexpr Vector3 kForward{0.0f, 0.0f, 1.0f};
constexpr Vector3 kRight{1.0f, 0.0f, 0.0f};
constexpr Vector3 kLeft{-1.0f, 0.0f, 0.0f};
constexpr float kLevel = 0.08f;

// Body colours by kind of piece: straights blue, tight curves red, wide curves purple,
// climbing pieces orange, descending pieces teal.
constexpr Color kStraightBlue{0.20f, 0.50f, 1.00f, 1.0f};
constexpr Color kCurveRed{0.95f, 0.25f, 0.25f, 1.0f};
constexpr Color kWidePurple{0.65f, 0.30f, 0.95f, 1.0f};
constexpr Color kClimbOrange{1.00f, 0.60f, 0.10f, 1.0f};
constexpr Color kDescendTeal{0.10f, 0.80f, 0.70f, 1.0f};
constexpr Color kRoadGrey{0.25f, 0.25f, 0.27f, 1.0f};

PieceInfo Piece(std::string name, SlotType kind, std::string tag, Vector3 entry, Vector3 entryDir, Vector3 exit, Vector3 exitDir,
                Color color) {
    return PieceInfo{std::move(name), kind, std::move(tag), PieceShape{entry, entryDir, exit, exitDir}, color};
}

GameObject& Child(GameObject& parent, const std::string& name, const Vector3& localPosition = Vector3::zero()) {
    GameObject& child = GameObject::Create(name, &parent.transform());
    child.transform().SetLocalPosition(localPosition);
    return child;
}

// The collider is the road as it is drawn, its top only: the driving surface with the stripes,
// two triangles a row. The slab's end faces would meet the next piece's end faces in the
// joint, and a car's ball pressed onto the road catches on their edges there and stops dead;
// every triangle more is one more the ball is tested against each physics step. Solid from
// above only: a car coming up a slope touches the edge of the next piece's road from below
// it at a crest, and that contact would hold the car back on the top.
void AddRoadCollider(GameObject& object, const SurfaceShape& top) {
    auto& collider = object.AddComponent<engine::MeshCollider>();
    collider.oneSided = true;
    collider.SetMesh(top.vertices, top.triangles);
}

// A gate's collider: the top of its slab (level with the roads it joins, for the same reason),
// its posts and its arch.
void GateCollider(GameObject& object) {
    static const auto mesh = [] {
        MeshBuilder builder;
        const float h = kRoadHalfWidth;
        builder.AddQuad(Vector3(-h, 0.0f, -h), Vector3(-h, 0.0f, h), Vector3(h, 0.0f, h), Vector3(h, 0.0f, -h), Vector3::up());
        for (float side : {-1.0f, 1.0f}) builder.AddBox(Vector3(side * 0.055f, 0.035f, 0.0f), Vector3(0.01f, 0.07f, 0.01f));
        builder.AddBox(Vector3(0.0f, 0.075f, 0.0f), Vector3(0.12f, 0.01f, 0.01f));
        return builder.Build("GateCollider");
    }();
    object.AddComponent<engine::MeshCollider>().SetMesh(mesh->vertices(), mesh->triangles());
}

void AddLaneCurve(GameObject& holder, const std::string& name, const LaneCurveShape& curve) {
    GameObject& lane = Child(holder, name);
    lane.AddComponent<CurveBezier>();
    Child(lane, "Connector0", curve.first);
    Child(lane, "Connector1", curve.second);
    Child(lane, "Control", curve.control);
}

void AddLook(GameObject& root, std::shared_ptr<engine::Mesh> mesh, const Materials& materials) {
    auto& renderer = root.AddComponent<engine::MeshRenderer>();
    renderer.mesh = std::move(mesh);
    renderer.sharedMaterials = materials;
    root.AddComponent<TransparentObject>().materialsObject = materials;
}

std::shared_ptr<Material> MakeMaterial(std::string name, Color color, bool transparent = false) {
    auto material = std::make_shared<Material>(std::move(name), color);
    if (transparent) material->renderMode = engine::RenderMode::Transparent;
    return material;
}

const std::shared_ptr<Material>& RoadMaterial() {
    static const auto material = MakeMaterial("Road", kRoadGrey);
    return material;
}

const std::shared_ptr<Material>& StripeMaterial() {
    static const auto material = MakeMaterial("Stripe", Color::white());
    return material;
}

void BuildPiece(GameObject& root, int index) {
    const PieceInfo& info = PieceInfos()[static_cast<std::size_t>(index)];
    auto& track = root.AddComponent<TrackObject>();
    track.img = PiecePictureOf(index);
    track.slotType = info.slotType;
    AddLook(root, PieceLookMesh(index), PieceMaterials(index));
    root.AddComponent<IdGameObject>().id = index;

    GameObject& surface = Child(root, "Surface");
    if (!info.tag.empty()) surface.SetTag(info.tag);
    AddRoadCollider(surface, *PieceTop(index));

    GameObject& lanes = Child(root, "Lanes");
    AddLaneCurve(lanes, "Lane0", LaneCurve(info.shape, 0));
    AddLaneCurve(lanes, "Lane1", LaneCurve(info.shape, 1));
}

// A gate stands on one cell and faces out of the grid along its local +z: cars leave the
// start gate toward local -z and drive into the finish gate toward local +z.
const PieceShape kStartRoad{{0.0f, 0.0f, 0.05f}, {0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, -0.05f}, {0.0f, 0.0f, -1.0f}};
const PieceShape kFinishRoad{{0.0f, 0.0f, -0.05f}, kForward, {0.0f, 0.0f, 0.05f}, kForward};

Materials GateMaterials(const char* name, Color color) { return {RoadMaterial(), MakeMaterial(name, color)}; }

}  // namespace

const std::vector<PieceInfo>& PieceInfos() {
    static const std::vector<PieceInfo> infos = {
        Piece("Straight", SlotType::cell1, "", {0, 0, -0.05f}, kForward, {0, 0, 0.05f}, kForward, kStraightBlue),
        Piece("CurveRight", SlotType::cell1, "curverShort", {0, 0, -0.05f}, kForward, {0.05f, 0, 0}, kRight, kCurveRed),
        Piece("StraightLong", SlotType::cell2, "", {0, 0, -0.05f}, kForward, {0, 0, 0.15f}, kForward, kStraightBlue),
        Piece("CurveLeft", SlotType::cell1, "curverShort", {0, 0, -0.05f}, kForward, {-0.05f, 0, 0}, kLeft, kCurveRed),
        Piece("SlopeUp", SlotType::cell2s, "slopeTrack", {0, 0, -0.05f}, kForward, {0, kLevel, 0.05f}, kForward, kClimbOrange),
        Piece("CurveWideRight", SlotType::cell4c, "curveTrack", {0, 0, -0.05f}, kForward, {0.15f, 0, 0.1f}, kRight, kWidePurple),
        Piece("CurveWideLeft", SlotType::cell4c, "curveTrack", {0.1f, 0, -0.05f}, kForward, {-0.05f, 0, 0.1f}, kLeft, kWidePurple),
        Piece("RampUp", SlotType::cell4, "slopeTrack", {0, 0, -0.05f}, kForward, {0, kLevel, 0.15f}, kForward, kClimbOrange),
        Piece("RampDown", SlotType::cell4, "slopeTrack", {0, kLevel, -0.05f}, kForward, {0, 0, 0.15f}, kForward, kDescendTeal),
        Piece("SlopeDown", SlotType::cell2s, "slopeTrack", {0, kLevel, -0.05f}, kForward, {0, 0, 0.05f}, kForward, kDescendTeal),
        Piece("CurveLongRight", SlotType::cell2, "curveTrack", {0, 0, -0.05f}, kForward, {0.05f, 0, 0.1f}, kRight, kWidePurple),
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
            entry.img = PiecePictureOf(index);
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
        static const Materials looks = GateMaterials("StartGate", Color(0.15f, 0.85f, 0.30f));
        AddLook(root, GateMesh(), looks);
        root.AddComponent<IdGameObject>().id = kStartGateId;
        GameObject& gate = Child(root, "Gate");
        // Start slots: cars stand on the two lanes, facing into the grid.
        for (int lane = 0; lane < 2; ++lane) {
            const LaneCurveShape road = LaneCurve(kStartRoad, lane);
            GameObject& slot = Child(gate, lane == 0 ? "StartSlot0" : "StartSlot1", Vector3(road.first.x, 0.0f, 0.02f));
            slot.transform().SetLocalEulerAngles(Vector3(0.0f, 180.0f, 0.0f));
        }
        if (Hooks().startGate) Hooks().startGate(gate);
        GateCollider(Child(root, "Body"));
        Child(root, "Connector0", LaneCurve(kStartRoad, 0).second);
        Child(root, "Connector1", LaneCurve(kStartRoad, 1).second);
    }};
    return prefab;
}

const engine::Prefab& FinishGatePrefab() {
    static const engine::Prefab prefab{"FinishGate", [](GameObject& root) {
        static const Materials looks = GateMaterials("FinishGate", Color(0.95f, 0.20f, 0.20f));
        AddLook(root, GateMesh(), looks);
        root.AddComponent<IdGameObject>().id = kFinishGateId;
        GameObject& gate = Child(root, "Gate");
        Child(gate, "Arch", Vector3(0.0f, 0.065f, 0.0f));
        // Confetti over the arch when the first car arrives; the race code starts it.
        GameObject& effectObject = Child(gate, "Effect", Vector3(0.0f, 0.07f, 0.0f));
        effectObject.transform().SetLocalEulerAngles(Vector3(-90.0f, 0.0f, 0.0f));
        auto& effect = effectObject.AddComponent<engine::ParticleSystem>();
        effect.playOnAwake = false;
        effect.startSpeed = 0.15f;
        effect.startSize = 0.008f;
        effect.startLifetime = 1.2f;
        effect.emissionRate = 40.0f;
        effect.gravityModifier = 0.01f;
        effect.coneAngle = 35.0f;
        effect.startColor = Color::yellow();
        effect.endColor = Color(1.0f, 0.3f, 0.3f, 0.0f);
        if (Hooks().finishGate) Hooks().finishGate(gate);
        GateCollider(Child(root, "Body"));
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
            MeshBuilder builder;
            builder.AddBox(Vector3(0.0f, 0.02f, 0.0f), Vector3(0.02f, 0.02f, 0.02f));
            return builder.Build("Stack");
        }();
        static const auto look = MakeMaterial("Stack", Color::yellow());
        root.AddComponent<engine::MeshRenderer>(mesh, look);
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

const Materials& PieceMaterials(int index) {
    static const std::vector<Materials> looks = [] {
        std::vector<Materials> list;
        for (int i = 0; i < kPieceCount; ++i) {
            const PieceInfo& info = PieceInfos()[static_cast<std::size_t>(i)];
            list.push_back({RoadMaterial(), StripeMaterial(), MakeMaterial(info.name, info.color)});
        }
        return list;
    }();
    static const Materials none;
    if (index < 0 || index >= kPieceCount) return none;
    return looks[static_cast<std::size_t>(index)];
}

std::shared_ptr<engine::Mesh> PieceLookMesh(int index) {
    static const std::vector<std::shared_ptr<engine::Mesh>> meshes = [] {
        std::vector<std::shared_ptr<engine::Mesh>> list;
        for (const PieceInfo& info : PieceInfos()) list.push_back(RoadMesh(info.shape, info.name, LookRows(info.shape)));
        return list;
    }();
    if (index < 0 || index >= kPieceCount) return nullptr;
    return meshes[static_cast<std::size_t>(index)];
}

const SurfaceShape* PieceTop(int index) {
    static const std::vector<SurfaceShape> tops = [] {
        std::vector<SurfaceShape> list;
        for (const PieceInfo& info : PieceInfos()) list.push_back(RoadTop(info.shape, TopRows(info.shape)));
        return list;
    }();
    if (index < 0 || index >= kPieceCount) return nullptr;
    return &tops[static_cast<std::size_t>(index)];
}

std::shared_ptr<engine::Texture2D> PiecePictureOf(int index) {
    static const std::vector<std::shared_ptr<engine::Texture2D>> pictures = [] {
        std::vector<std::shared_ptr<engine::Texture2D>> list;
        for (const PieceInfo& info : PieceInfos()) {
            list.push_back(PiecePicture(info.shape, info.slotType, info.color, 64));
            list.back()->name = "piece_" + info.name;
        }
        return list;
    }();
    if (index < 0 || index >= kPieceCount) return nullptr;
    return pictures[static_cast<std::size_t>(index)];
}

std::shared_ptr<engine::Mesh> GateMesh() {
    static const auto mesh = [] {
        MeshBuilder builder;
        builder.SetPart(0);
        builder.AddBox(Vector3(0.0f, -kRoadThickness * 0.5f, 0.0f), Vector3(0.1f, kRoadThickness, 0.1f));
        builder.SetPart(1);
        for (float side : {-1.0f, 1.0f}) builder.AddBox(Vector3(side * 0.055f, 0.035f, 0.0f), Vector3(0.01f, 0.07f, 0.01f));
        builder.AddBox(Vector3(0.0f, 0.075f, 0.0f), Vector3(0.12f, 0.01f, 0.01f));
        return builder.Build("Gate");
    }();
    return mesh;
}

std::shared_ptr<Material> CanBuildMaterial() { return MakeMaterial("CanBuild", Color(0.2f, 1.0f, 0.3f, 0.6f), true); }

std::shared_ptr<Material> CantBuildMaterial() { return MakeMaterial("CantBuild", Color(1.0f, 0.2f, 0.2f, 0.6f), true); }

Materials CanBuildLook() {
    return {MakeMaterial("CanBuildRoad", Color(0.20f, 0.34f, 0.24f, 0.85f), true), MakeMaterial("CanBuildStripe", Color(1.0f, 1.0f, 1.0f, 0.9f), true),
            MakeMaterial("CanBuild", Color(0.2f, 1.0f, 0.3f, 0.75f), true)};
}

Materials CantBuildLook() {
    return {MakeMaterial("CantBuildRoad", Color(0.58f, 0.12f, 0.12f, 0.85f), true), MakeMaterial("CantBuildStripe", Color(1.0f, 1.0f, 1.0f, 0.9f), true),
            MakeMaterial("CantBuild", Color(1.0f, 0.2f, 0.2f, 0.75f), true)};
}

std::shared_ptr<engine::Mesh> DrivingArrowMesh() {
    static const auto mesh = [] {
        // Two arms meeting at the tip (0, 0, 0); clockwise seen from above.
        const float w = 0.022f, l = 0.018f, t = 0.009f;
        MeshBuilder builder;
        builder.AddQuad(Vector3(-w, 0.0f, -l), Vector3(-w, 0.0f, -l + t), Vector3(0.0f, 0.0f, t), Vector3(0.0f, 0.0f, 0.0f), Vector3::up());
        builder.AddQuad(Vector3(0.0f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, t), Vector3(w, 0.0f, -l + t), Vector3(w, 0.0f, -l), Vector3::up());
        return builder.Build("DrivingArrow");
    }();
    return mesh;
}

std::shared_ptr<Material> DrivingArrowMaterial() { return MakeMaterial("DrivingArrow", Color(1.0f, 0.86f, 0.1f, 1.0f)); }

std::shared_ptr<Material> SeeThroughMaterial() { return MakeMaterial("SeeThrough", Color(1.0f, 1.0f, 1.0f, 0.25f), true); }

std::shared_ptr<engine::Texture2D> GridTexture(int pixels) {
    auto texture = std::make_shared<engine::Texture2D>(pixels, pixels, engine::TextureFormat::RGBA32, true);
    texture->name = "GridCell";
    texture->wrapMode = engine::TextureWrapMode::Repeat;
    // Painted when first drawn: a game without a window draws none.
    texture->PaintOnFirstUse([](engine::Texture2D& picture) {
        const int pixels = picture.width();
        // The line runs along the low edges only: tiled, every cell is framed by one line.
        const int line = pixels / 32 > 0 ? pixels / 32 : 1;
        const Color cell(1.0f, 1.0f, 1.0f, 0.3f);
        const Color edge(0.45f, 0.55f, 0.68f, 1.0f);
        for (int y = 0; y < pixels; ++y) {
            for (int x = 0; x < pixels; ++x) picture.SetPixel(x, y, x < line || y < line ? edge : cell);
        }
        picture.Apply();
    });
    return texture;
}

std::shared_ptr<Material> GridMaterial() {
    auto material = MakeMaterial("Grid", Color::white(), true);
    material->mainTexture = GridTexture();
    // The grid reads the same from every angle, in light or shadow.
    material->lit = false;
    material->cullBackFaces = false;
    return material;
}

std::shared_ptr<Material> GroundMaterial() { return MakeMaterial("Ground", Color(0.35f, 0.62f, 0.32f)); }

std::shared_ptr<engine::Mesh> GridPlaneMesh() {
    static const auto mesh = [] {
        // Under the grid's scale of 0.1 in y, the plane sits 0.002 below its level.
        constexpr float y = -0.02f;
        MeshBuilder builder;
        builder.AddQuad(Vector3(-5, y, -5), Vector3(-5, y, 5), Vector3(5, y, 5), Vector3(5, y, -5), Vector3::up());
        return builder.Build("GridPlane");
    }();
    return mesh;
}

}  // namespace catalogue
