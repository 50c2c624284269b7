#pragma once

// Internal to engine/physics: the Bullet objects behind the components. Not for game code.

#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/physics/collider_geometry.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_registry.h"
#include "engine/physics/rigidbody_constraints.h"

namespace engine {
class Collider;
class GameObject;
class Rigidbody;
class Transform;
}

namespace engine::physics_internal {

struct BodyEntry;
struct ColliderEntry;

// Bullet's tolerances (GJK, penetration, contact thresholds) are absolute and suit bodies about
// one unit across; our cars are 0.05. Bullet therefore works in a space scaled up by this
// factor: lengths, velocities, gravity and forces are multiplied by it on the way in, torques
// by its square. A power of two, so that the scaling itself is exact.
inline constexpr float kBulletScale = 16.0f;

// Lengths, positions, velocities, accelerations and forces.
inline btVector3 ToBtLength(const Vector3& v) { return {v.x * kBulletScale, v.y * kBulletScale, v.z * kBulletScale}; }
inline Vector3 FromBtLength(const btVector3& v) {
    return {v.x() / kBulletScale, v.y() / kBulletScale, v.z() / kBulletScale};
}
// Directions, normals and angular velocities, which the scale leaves alone.
inline btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
// Bullet's quaternion algebra is the same as ours; only the picture's handedness differs.
inline btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

// What a Bullet collision object stands for; stored as its user pointer.
struct ObjectTag {
    // The collider of an object that holds exactly one (static colliders and triggers).
    ColliderEntry* collider = nullptr;
    // The body the object belongs to; null for static colliders.
    BodyEntry* body = nullptr;
    // No contact response: reports overlaps only.
    bool trigger = false;
    // A triangle mesh that drops contacts on the back of its triangles.
    bool oneSided = false;
};

// The shape as last built, to tell when the collider or its scale changed.
struct BuiltShape {
    ColliderGeometry::Kind kind = ColliderGeometry::Kind::Box;
    Vector3 center;
    Vector3 size;
    float radius = 0.0f;
    std::uint64_t meshVersion = 0;
    bool oneSided = false;
    Vector3 scale;
    bool trigger = false;
    bool valid = false;
};

// A Bullet shape with the mesh data it points into.
struct ShapeParts {
    std::unique_ptr<btCollisionShape> shape;
    // Which triangle edges are shared, so that contacts on a flat floor made of several
    // triangles keep the floor's normal.
    std::unique_ptr<btTriangleInfoMap> edgeInfo;
    std::unique_ptr<btTriangleIndexVertexArray> meshInterface;
    std::vector<btScalar> meshVertices;
    std::vector<int> meshIndices;
};

// One registered collider.
struct ColliderEntry {
    // The world it signed in with.
    PhysicsRegistry* world = nullptr;
    Collider* collider = nullptr;
    std::uint64_t id = 0;
    // The body it is part of (compound child or trigger that follows the body); null: static.
    BodyEntry* owner = nullptr;
    BuiltShape built;
    // Null when the geometry is empty (a mesh without triangles).
    std::unique_ptr<ShapeParts> parts;
    // Box half extents and sphere radius after scale, for exact ray tests.
    Vector3 halfExtents;
    float radius = 0.0f;
    // Its own collision object, for static colliders and for triggers (which never join a
    // compound). Null for compound children.
    std::unique_ptr<btCollisionObject> object;
    ObjectTag tag;
    // Last pose pushed into the standalone object (shape centre and rotation), and the
    // transform's change stamp it was taken at.
    std::uint64_t poseStamp = 0;
    Vector3 lastPosition;
    Quaternion lastRotation;
    // Pose of the shape in the owner's frame (compound children).
    Vector3 relPosition;
    Quaternion relRotation;
    // Index in the owner's compound; -1 when not a child.
    int childIndex = -1;
    bool dirty = true;
    // The transform's change stamp and the world's body set (WorldState::bodiesVersion) when
    // owner and built.scale were found: neither can change while both stay the same.
    std::uint64_t placeStamp = 0;
    std::uint64_t placeBodies = 0;
    // The collider's transform and its ancestors up to the root as of the last placement,
    // and where this entry sits in each one's WorldState::below list.
    const Transform* transform = nullptr;
    std::vector<const Transform*> chain;
    std::vector<std::size_t> belowSlots;
    // One of the chain changed since the last sync: owner, scale and pose must be looked at.
    bool moved = false;
    // Place in WorldState::order.
    std::size_t orderIndex = 0;
};

// One registered rigidbody.
struct BodyEntry {
    // The world it signed in with.
    PhysicsRegistry* world = nullptr;
    Rigidbody* rb = nullptr;
    std::uint64_t id = 0;
    std::unique_ptr<btRigidBody> body;
    // Several children: a compound in the object's frame. One convex child is used directly,
    // with the body placed at the child's pose, so that Bullet can sweep it (continuous
    // collision needs a convex shape) and its centre of mass is the shape's centre.
    std::unique_ptr<btCompoundShape> compound;
    bool direct = false;
    // Bullet's body pose relative to the object's pose (identity unless direct).
    btTransform centerOffset = btTransform::getIdentity();
    btEmptyShape empty;
    // Compound children in child-index order.
    std::vector<ColliderEntry*> children;
    ObjectTag tag;
    bool inWorld = false;
    bool dirty = true;
    // Settings as applied to Bullet.
    float appliedMass = -1.0f;
    float appliedDrag = -1.0f;
    float appliedAngularDrag = -1.0f;
    bool appliedKinematic = false;
    bool appliedGravity = false;
    RigidbodyConstraints appliedConstraints = RigidbodyConstraints::None;
    // The transform's pose when it was last synchronised with Bullet.
    Vector3 lastPosition;
    Quaternion lastRotation;
    // Bullet's pose after the last write-back, to skip writing an unchanged pose.
    btTransform lastBulletPose = btTransform::getIdentity();
    // MovePosition/MoveRotation asked for a sweep (kinematic) or teleport (dynamic).
    bool moveRequested = false;
    // Velocity before the step, for the relative velocity of contacts.
    Vector3 preStepVelocity;
};

// A pair of colliders in contact, keyed by their instance ids (smaller first).
struct PairRecord {
    Ref<Collider> a;
    Ref<Collider> b;
    bool trigger = false;
    // Contacts seen from a (normals point from b towards a).
    std::vector<ContactPoint> contacts;
    // Velocity of b minus velocity of a.
    Vector3 relativeVelocity;
    // Each side was told of the start, so it is owed the end.
    bool enteredA = false;
    bool enteredB = false;
    // The substep whose contacts are kept.
    int substep = -1;
};
using PairKey = std::pair<std::uint64_t, std::uint64_t>;

// Admits broadphase pairs by the game's rules (see PhysicsWorld).
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
};

// Bullet steps per game step. At 50 steps a second gravity moves a resting body by a fifth
// of a car's height per step, and small boxes sliding over a floor tip and sink; shorter
// steps keep them flat.
inline constexpr int kSubsteps = 4;
// Solver passes per Bullet step (Bullet's default is 10): enough that friction holds a box
// resting across two triangles still.
inline constexpr int kSolverIterations = 20;

// Bullet's world, with bounds brought up to date each step only for what can move by itself.
// Static colliders and triggers without a body change place only when their transform is
// moved, and the sync then updates their bounds; Bullet would otherwise recompute the bounds
// of every awake trigger in every substep.
class SteppedWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void updateAabbs() override;
};

struct WorldState {
    WorldState();
    ~WorldState();

    // Bullet's pools for contact manifolds and pair algorithms, sized for the few bodies a
    // game moves: its default of 4096 each is megabytes the world writes into when it is
    // made. Beyond the pool Bullet takes memory from the heap.
    static btDefaultCollisionConstructionInfo PoolSizes();

    // Gathers the touching pairs after each Bullet step into *touching.
    static void AfterSubstep(btDynamicsWorld* world, btScalar timeStep);
    void CollectTouching(std::map<PairKey, PairRecord>& current);

    btDefaultCollisionConfiguration configuration{PoolSizes()};
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    SteppedWorld world{&dispatcher, &broadphase, &solver, &configuration};
    PairFilter filter;
    Vector3 gravity{0.0f, -9.81f, 0.0f};

    // Ordered by instance id so that rebuilds, and with them the solver, run in a fixed order.
    std::map<std::uint64_t, std::unique_ptr<ColliderEntry>> colliders;
    // The same colliders by instance id in one array, with null where one was removed, so that
    // the sync walks them without chasing the map's nodes.
    std::vector<ColliderEntry*> order;
    std::size_t orderHoles = 0;
    // For each transform, the colliders at it or below it: a changed transform moves these.
    std::unordered_map<const Transform*, std::vector<ColliderEntry*>> below;
    // This world alone follows the transforms' change log (see Transform::TakeChanged).
    bool followsChanges() const;
    // The last sync could trust the log: it saw every change since the one before.
    bool followedLastSync = false;
    // The colliders whose placement the current sync looked at, in id order.
    std::vector<ColliderEntry*> placedScratch;
    std::map<std::uint64_t, std::unique_ptr<BodyEntry>> bodies;
    std::unordered_map<const GameObject*, BodyEntry*> bodyByObject;
    // Counts the changes to bodyByObject, starting at 1.
    std::uint64_t bodiesVersion = 1;
    // Shapes taken out of a compound that is rebuilt at the next sync.
    std::vector<std::unique_ptr<ShapeParts>> retired;
    std::map<PairKey, PairRecord> pairs;
    // Pairs touching in the game step being run, and the Bullet step within it.
    std::map<PairKey, PairRecord>* touching = nullptr;
    int substep = 0;
};

}  // namespace engine::physics_internal
