// Cost of one fixed step and of a screen ray on a full-size track: a 20 x 20 grid of mesh
// pieces, rails, stack triggers and two cars driven along a circle as the race drives them.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace {

using engine::GameObject;
using engine::Vector3;

// One cell's floor: 2 x 2 quads, 8 triangles, 0.1 wide.
void AddPiece(const Vector3& at) {
    GameObject& piece = GameObject::Create("piece");
    piece.SetTag("track");
    piece.transform().SetPosition(at);
    std::vector<Vector3> vertices;
    std::vector<std::uint32_t> triangles;
    for (int i = 0; i <= 2; ++i) {
        for (int j = 0; j <= 2; ++j) vertices.push_back({-0.05f + 0.05f * i, 0, -0.05f + 0.05f * j});
    }
    for (std::uint32_t i = 0; i < 2; ++i) {
        for (std::uint32_t j = 0; j < 2; ++j) {
            const std::uint32_t a = i * 3 + j, b = a + 3, c = b + 1, d = a + 1;
            triangles.insert(triangles.end(), {a, c, b, a, d, c});
        }
    }
    piece.AddComponent<engine::MeshCollider>().SetMesh(vertices, triangles);
}

struct Track {
    engine::Engine engine;
    std::vector<engine::Rigidbody*> cars;
    float angle = 0;

    Track() {
        for (int x = 0; x < 20; ++x) {
            for (int z = 0; z < 20; ++z) AddPiece({0.1f * x - 1.0f, 0, 0.1f * z - 1.0f});
        }
        for (int i = 0; i < 100; ++i) {
            GameObject& rail = GameObject::Create("rail");
            rail.transform().SetPosition({0.1f * (i % 20) - 1.0f, 0.01f, (i / 20) * 0.4f - 0.8f});
            rail.AddComponent<engine::BoxCollider>().size = {0.1f, 0.02f, 0.005f};
        }
        for (int i = 0; i < 24; ++i) {
            GameObject& stack = GameObject::Create("stack");
            stack.transform().SetPosition({0.3f * (i % 6) - 0.8f, 0.02f, 0.3f * (i / 6) - 0.5f});
            auto& box = stack.AddComponent<engine::BoxCollider>();
            box.size = {0.03f, 0.03f, 0.03f};
            box.isTrigger = true;
        }
        for (int i = 0; i < 2; ++i) {
            GameObject& car = GameObject::Create("car");
            car.SetTag("Player");
            car.transform().SetPosition({0.5f + 0.05f * i, 0.0f, 0});
            auto& ball = car.AddComponent<engine::SphereCollider>();
            ball.radius = 0.012f;
            ball.center = {0, 0.011f, 0};
            auto& body = car.AddComponent<engine::Rigidbody>();
            body.constraints = engine::RigidbodyConstraints::FreezeRotation;
            cars.push_back(&body);
        }
        engine.StepFrames(10, 0.02f);
    }

    void Frame() {
        angle += 0.02f * 0.3f / 0.5f;
        for (engine::Rigidbody* car : cars) {
            const Vector3 p = car->position();
            car->MovePosition({std::cos(angle) * 0.5f, p.y, std::sin(angle) * 0.5f});
        }
        engine.Step(0.02f);
    }
};

void BM_FixedStepOnAFullTrack(benchmark::State& state) {
    Track track;
    for (auto _ : state) track.Frame();
    state.SetLabel("400 mesh pieces, 100 boxes, 24 triggers, 2 cars; one frame = one fixed step");
}
BENCHMARK(BM_FixedStepOnAFullTrack)->Unit(benchmark::kMicrosecond);

// The part of every step and query that checks the scene for changes.
void BM_SyncWithNothingMoved(benchmark::State& state) {
    Track track;
    auto& world = engine::PhysicsWorld::Current();
    for (auto _ : state) world.SyncTransforms();
}
BENCHMARK(BM_SyncWithNothingMoved)->Unit(benchmark::kMicrosecond);

void BM_RayDownOntoTheTrack(benchmark::State& state) {
    Track track;
    int i = 0;
    for (auto _ : state) {
        engine::RaycastHit hit;
        const float x = 0.037f * (i % 50) - 0.9f;
        const float z = 0.029f * (i / 50 % 50) - 0.7f;
        benchmark::DoNotOptimize(engine::Physics::Raycast(engine::Ray({x, 2, z}, {0.1f, -1, 0.05f}), hit));
        ++i;
    }
}
BENCHMARK(BM_RayDownOntoTheTrack)->Unit(benchmark::kMicrosecond);

}  // namespace
