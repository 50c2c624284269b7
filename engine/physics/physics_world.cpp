#include "engine/physics/physics_world.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/world_state.h"

namespace engine {

using physics_internal::BodyEntry;
using physics_internal::ColliderEntry;
using physics_internal::FromBt;
using physics_internal::FromBtLength;
using physics_internal::kBulletScale;
using physics_internal::kSubsteps;
using physics_internal::ObjectTag;
using physics_internal::PairKey;
using physics_internal::PairRecord;
using physics_internal::ShapeParts;
using physics_internal::ToBt;
using physics_internal::ToBtLength;
using physics_internal::WorldState;

namespace {

// Margins in world units. Boxes keep theirs inside the box; meshes grow by theirs.
constexpr float kBoxMargin = 0.002f;
constexpr float kMeshMargin = 0.001f;
constexpr float kSmallestExtent = 1e-5f;
constexpr float kSmallestMass = 1e-7f;
// Bullet multiplies the two sides' friction: two default surfaces meet with 0.6.
const float kFriction = std::sqrt(0.6f);

using Kind = ColliderGeometry::Kind;

ObjectTag* TagOf(const btCollisionObject* object) {
    return object ? static_cast<ObjectTag*>(object->getUserPointer()) : nullptr;
}

Vector3 Abs(const Vector3& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

float MinComponent(const Vector3& v) { return std::min(v.x, std::min(v.y, v.z)); }
float MaxComponent(const Vector3& v) { return std::max(v.x, std::max(v.y, v.z)); }

// True when the object or one of its ancestors waits for destruction at the end of the frame.
bool IsGoingAway(const GameObject& object) {
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        if (t->gameObject().IsDestroyPending()) return true;
    }
    return false;
}

// Engine drag (per second, 1 / (1 + drag * dt) per step) as Bullet's damping, which scales
// velocity by (1 - damping)^dt.
float DampingFor(float drag) {
    if (!(drag > 0.0f)) return 0.0f;
    const float dt = Engine::kFixedDeltaTime;
    const float perStep = 1.0f / (1.0f + drag * dt);
    return std::clamp(1.0f - std::pow(perStep, 1.0f / dt), 0.0f, 1.0f);
}

// Where the shape sits relative to the body: the chain of local poses from the collider's
// object up to the body's object, then the body's own scale. Built from local values only so
// that moving the body never changes it.
void RelativePose(const Transform& bodyTransform, const Transform& child, const Vector3& localPoint,
                  Vector3& position, Quaternion& rotation) {
    Vector3 p = localPoint;
    Quaternion r = Quaternion::identity();
    for (const Transform* t = &child; t && t != &bodyTransform; t = t->parent()) {
        p = t->localPosition() + t->localRotation() * Vector3::Scale(t->localScale(), p);
        r = t->localRotation() * r;
    }
    position = Vector3::Scale(bodyTransform.lossyScale(), p);
    rotation = r;
}

bool SameShape(const physics_internal::BuiltShape& built, const Collider::Geometry& g, const Vector3& scale,
               bool trigger) {
    if (!built.valid || built.kind != g.kind || built.scale != scale || built.trigger != trigger) return false;
    switch (g.kind) {
        case Kind::Box:
            return built.center == g.center && built.size == g.size;
        case Kind::Sphere:
            return built.center == g.center && built.radius == g.radius;
        case Kind::Mesh:
        case Kind::ConvexMesh:
            return built.meshVersion == g.meshVersion && built.oneSided == g.oneSided;
    }
    return false;
}

std::unique_ptr<ShapeParts> BuildShape(ColliderEntry& entry, const Collider::Geometry& g, const Vector3& scale) {
    auto parts = std::make_unique<ShapeParts>();
    switch (g.kind) {
        case Kind::Box: {
            Vector3 half = Abs(Vector3::Scale(g.size, scale)) * 0.5f;
            half = Vector3::Max(half, Vector3(kSmallestExtent, kSmallestExtent, kSmallestExtent));
            auto box = std::make_unique<btBoxShape>(ToBtLength(half));
            // btBoxShape keeps its outer size when the margin changes.
            box->setMargin(std::min(kBoxMargin, 0.2f * MinComponent(half)) * kBulletScale);
            // Faces let Bullet clip whole contact patches against boxes and triangles, so a
            // resting box gets its four corners at once instead of one point per step.
            box->initializePolyhedralFeatures();
            entry.halfExtents = half;
            parts->shape = std::move(box);
            break;
        }
        case Kind::Sphere: {
            const float r = std::max(std::fabs(g.radius) * MaxComponent(Abs(scale)), kSmallestExtent);
            parts->shape = std::make_unique<btSphereShape>(r * kBulletScale);
            entry.radius = r;
            break;
        }
        case Kind::Mesh: {
            const auto& vertices = *g.vertices;
            const auto& triangles = *g.triangles;
            if (triangles.size() < 3) return nullptr;
            parts->meshVertices.reserve(vertices.size() * 3);
            for (const Vector3& v : vertices) {
                const Vector3 s = Vector3::Scale(v, scale);
                const btVector3 b = ToBtLength(s);
                parts->meshVertices.insert(parts->meshVertices.end(), {b.x(), b.y(), b.z()});
            }
            parts->meshIndices.assign(triangles.begin(), triangles.end());
            parts->meshInterface = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(parts->meshIndices.size() / 3), parts->meshIndices.data(), 3 * static_cast<int>(sizeof(int)),
                static_cast<int>(vertices.size()), parts->meshVertices.data(), 3 * static_cast<int>(sizeof(btScalar)));
            auto mesh = std::make_unique<btBvhTriangleMeshShape>(parts->meshInterface.get(), true);
            mesh->setMargin(kMeshMargin * kBulletScale);
            parts->edgeInfo = std::make_unique<btTriangleInfoMap>();
            btGenerateInternalEdgeInfo(mesh.get(), parts->edgeInfo.get());
            parts->shape = std::move(mesh);
            break;
        }
        case Kind::ConvexMesh: {
            const auto& vertices = *g.vertices;
            const auto& triangles = *g.triangles;
            if (triangles.size() < 3) return nullptr;
            auto hull = std::make_unique<btConvexHullShape>();
            for (std::uint32_t index : triangles) hull->addPoint(ToBtLength(Vector3::Scale(vertices[index], scale)), false);
            hull->recalcLocalAabb();
            hull->initializePolyhedralFeatures();
            hull->setMargin(kMeshMargin * kBulletScale);
            parts->shape = std::move(hull);
            break;
        }
    }
    return parts;
}

btTransform MakeTransform(const Vector3& position, const Quaternion& rotation) {
    return btTransform(ToBt(rotation.normalized()), ToBtLength(position));
}

// Shape centre and rotation in the world, from the collider's transform.
void WorldPose(const Collider& collider, const Collider::Geometry& g, Vector3& position, Quaternion& rotation) {
    const bool centred = g.kind == Kind::Box || g.kind == Kind::Sphere;
    position = collider.transform().TransformPoint(centred ? g.center : Vector3::zero());
    rotation = collider.transform().rotation();
}

// Makes a manifold point inert: far apart, it pushes nothing in this step, and the manifold
// drops it at its next refresh (which measures the distance again from the two local points).
void DropContact(btManifoldPoint& point, const btCollisionObjectWrapper* mesh) {
    constexpr btScalar kFarApart = 1.0f;  // Bullet units, far beyond any contact threshold
    point.m_distance1 = kFarApart;
    point.m_positionWorldOnB = point.m_positionWorldOnA - point.m_normalWorldOnB * kFarApart;
    point.m_localPointB = mesh->getWorldTransform().invXform(point.m_positionWorldOnB);
}

// Called by Bullet for every new contact with a mesh. Bullet always puts the mesh second in
// its manifolds. Contacts near an edge shared by two triangles get the triangle's own normal
// instead of one tilted across the edge; and a contact whose normal is within a few degrees
// of the triangle's takes the triangle's exactly: the separating axis of a slightly rocking
// box is its own tilted face, whose sideways part would walk a resting car across a floor.
// A one-sided mesh drops contacts on the back of its triangles.
bool AdjustMeshContact(btManifoldPoint& point, const btCollisionObjectWrapper* object0, int, int,
                       const btCollisionObjectWrapper* object1, int part1, int index1) {
    if (object1->getCollisionShape()->getShapeType() != TRIANGLE_SHAPE_PROXYTYPE) return false;
    btAdjustInternalEdgeContacts(point, object1, object0, part1, index1);
    const auto* triangle = static_cast<const btTriangleShape*>(object1->getCollisionShape());
    btVector3 face;
    triangle->calcNormal(face);
    face = object1->getWorldTransform().getBasis() * face;
    if (face.dot(point.m_normalWorldOnB) < 0) {
        const ObjectTag* tag = TagOf(object1->getCollisionObject());
        if (tag && tag->oneSided) {
            DropContact(point, object1);
            return false;
        }
        face = -face;
    }
    constexpr btScalar kSnapCosine = 0.99f;  // about 8 degrees
    if (face.dot(point.m_normalWorldOnB) > kSnapCosine) point.m_normalWorldOnB = face;
    return false;
}

}  // namespace

namespace physics_internal {

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const {
    const ObjectTag* a = TagOf(static_cast<btCollisionObject*>(proxy0->m_clientObject));
    const ObjectTag* b = TagOf(static_cast<btCollisionObject*>(proxy1->m_clientObject));
    if (!a || !b) return false;
    // Parts of one body never meet each other.
    if (a->body && a->body == b->body) return false;
    // A trigger needs a body on one side; a contact needs a dynamic body on one side.
    if (a->trigger || b->trigger) return a->body || b->body;
    return (a->body && !a->body->appliedKinematic) || (b->body && !b->body->appliedKinematic);
}

void SteppedWorld::updateAabbs() {
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject* object = m_collisionObjects[i];
        if (!object->isStaticObject() && object->isActive()) updateSingleAabb(object);
    }
}

btDefaultCollisionConstructionInfo WorldState::PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
}

WorldState::WorldState() {
    // A contact point survives until its two sides drift apart by this share of the smaller
    // body's radius: 10% instead of Bullet's 2%. With 2% a small box sliding over a floor
    // loses its points between steps and sinks in. Bullet keeps the factor in a global; the
    // game runs one world at a time.
    gContactBreakingThreshold = 0.1f;
    gContactAddedCallback = AdjustMeshContact;
    world.setGravity(ToBtLength(gravity));
    world.getPairCache()->setOverlapFilterCallback(&filter);
    // Resolve penetration without adding velocity, even for the shallow overlaps of small
    // objects; otherwise resting bodies hop.
    world.getSolverInfo().m_splitImpulse = 1;
    world.getSolverInfo().m_splitImpulsePenetrationThreshold = 0.0f;
    // Bullet skips a sweep's hit when the step's displacement towards the surface is below
    // this; its default (0.04) is more than our small bodies move in a step.
    world.getDispatchInfo().m_allowedCcdPenetration = 0.0001f * kBulletScale;
    // Separating-axis tests with face clipping for boxes and hulls against boxes, hulls and
    // triangles: whole contact patches in one step. With single GJK points a box resting on
    // a mesh floor tips over the edge between two triangles and sinks through.
    world.getDispatchInfo().m_enableSatConvex = true;
    // Clipped patches change their points from step to step where a box spans two triangles;
    // friction along two directions holds a resting box still through that churn.
    world.getSolverInfo().m_solverMode |= SOLVER_USE_2_FRICTION_DIRECTIONS;
    world.getSolverInfo().m_numIterations = kSolverIterations;
    world.setInternalTickCallback(&WorldState::AfterSubstep, this);
    // Bounds are recomputed every Bullet step only for objects that are awake. Static
    // colliders sleep and get new bounds only when game code moves them (SyncTransforms).
    world.setForceUpdateAllAabbs(false);
    Transform::FollowChanges(true);
}

bool WorldState::followsChanges() const { return Transform::changeFollowers() == 1; }

WorldState::~WorldState() {
    for (auto& [id, body] : bodies) {
        if (body->inWorld) world.removeRigidBody(body->body.get());
        body->inWorld = false;
    }
    for (auto& [id, entry] : colliders) {
        if (entry->object) world.removeCollisionObject(entry->object.get());
        entry->object.reset();
    }
    bodies.clear();
    colliders.clear();
    retired.clear();
    Transform::FollowChanges(false);
}

}  // namespace physics_internal

// ---- registration ----

PhysicsWorld::PhysicsWorld() : state_(std::make_unique<WorldState>()) {}

PhysicsWorld::~PhysicsWorld() {
    for (auto& [id, entry] : state_->colliders) entry->collider->entry_ = nullptr;
    for (auto& [id, body] : state_->bodies) body->rb->entry_ = nullptr;
    state_.reset();
}

PhysicsWorld& PhysicsWorld::Current() { return Engine::Current().Module<PhysicsWorld>(); }

PhysicsRegistry& PhysicsRegistry::Current() { return PhysicsWorld::Current(); }

Vector3 PhysicsWorld::Gravity() const { return state_->gravity; }

void PhysicsWorld::SetGravity(const Vector3& value) {
    state_->gravity = value;
    state_->world.setGravity(ToBtLength(value));
    // Bodies keep their own gravity; the next sync hands them the new one.
    for (auto& [id, body] : state_->bodies) body->appliedGravity = !body->rb->useGravity;
}

namespace {

// Takes the collider's shape out of the simulation: its own object is removed at once; a
// compound child is dropped when its body's compound is rebuilt at the next sync.
void Detach(WorldState& s, ColliderEntry& entry) {
    if (entry.object) {
        s.world.removeCollisionObject(entry.object.get());
        entry.object.reset();
    }
    if (entry.childIndex >= 0) {
        if (entry.owner) entry.owner->dirty = true;
        entry.childIndex = -1;
        // The old compound still points at the shape until the rebuild.
        if (entry.parts) s.retired.push_back(std::move(entry.parts));
    }
}

// Drops the holes of WorldState::order.
void CompactOrder(WorldState& s) {
    s.order.erase(std::remove(s.order.begin(), s.order.end(), nullptr), s.order.end());
    s.orderHoles = 0;
    for (std::size_t i = 0; i < s.order.size(); ++i) s.order[i]->orderIndex = i;
}

// Keeps WorldState::order sorted by instance id. New colliders have the largest id; one
// switched on again goes back to its place.
void AddToOrder(WorldState& s, ColliderEntry& entry) {
    if (!s.order.empty() && !s.order.back()) CompactOrder(s);
    if (s.order.empty() || s.order.back()->id < entry.id) {
        entry.orderIndex = s.order.size();
        s.order.push_back(&entry);
        return;
    }
    CompactOrder(s);
    const auto at = std::lower_bound(s.order.begin(), s.order.end(), entry.id,
                                     [](const ColliderEntry* e, std::uint64_t id) { return e->id < id; });
    s.order.insert(at, &entry);
    for (std::size_t i = 0; i < s.order.size(); ++i) s.order[i]->orderIndex = i;
}

void RemoveFromOrder(WorldState& s, ColliderEntry& entry) {
    s.order[entry.orderIndex] = nullptr;
    // Compact once holes are most of the array.
    if (++s.orderHoles * 2 > s.order.size()) CompactOrder(s);
}

// Takes the entry out of the lists of the transforms it was below.
void Unindex(WorldState& s, ColliderEntry& entry) {
    for (std::size_t i = 0; i < entry.chain.size(); ++i) {
        const Transform* t = entry.chain[i];
        auto it = s.below.find(t);
        if (it == s.below.end()) continue;
        auto& list = it->second;
        const std::size_t slot = entry.belowSlots[i];
        ColliderEntry* last = list.back();
        list[slot] = last;
        list.pop_back();
        if (last != &entry) {
            for (std::size_t j = 0; j < last->chain.size(); ++j) {
                if (last->chain[j] == t) last->belowSlots[j] = slot;
            }
        }
        if (list.empty()) s.below.erase(it);
    }
    entry.chain.clear();
    entry.belowSlots.clear();
}

// Lists the entry below its transform and each ancestor, when that chain changed.
void Reindex(WorldState& s, ColliderEntry& entry) {
    std::size_t depth = 0;
    bool same = true;
    for (const Transform* t = entry.transform; t; t = t->parent(), ++depth) {
        if (depth >= entry.chain.size() || entry.chain[depth] != t) same = false;
    }
    if (same && depth == entry.chain.size()) return;
    Unindex(s, entry);
    for (const Transform* t = entry.transform; t; t = t->parent()) {
        auto& list = s.below[t];
        entry.chain.push_back(t);
        entry.belowSlots.push_back(list.size());
        list.push_back(&entry);
    }
}

// Marks the colliders that a changed transform may have moved. True when the log could be
// trusted; otherwise every collider is looked at.
bool MarkMoved(WorldState& s) {
    const std::vector<const Transform*> changed = Transform::TakeChanged();
    const bool trusted = s.followsChanges() && s.followedLastSync;
    s.followedLastSync = s.followsChanges();
    if (!trusted) return false;
    for (const Transform* t : changed) {
        auto it = s.below.find(t);
        if (it == s.below.end()) continue;
        for (ColliderEntry* e : it->second) e->moved = true;
    }
    return true;
}

}  // namespace

void PhysicsWorld::AddCollider(Collider& collider) {
    if (collider.entry_) return;
    auto entry = std::make_unique<ColliderEntry>();
    entry->world = this;
    entry->collider = &collider;
    entry->id = collider.InstanceId();
    entry->tag.collider = entry.get();
    entry->transform = &collider.transform();
    collider.entry_ = entry.get();
    AddToOrder(*state_, *entry);
    state_->colliders.emplace(entry->id, std::move(entry));
}

void PhysicsWorld::RemoveCollider(Collider& collider) {
    ColliderEntry* entry = collider.entry_;
    if (!entry) return;
    Detach(*state_, *entry);
    Unindex(*state_, *entry);
    RemoveFromOrder(*state_, *entry);
    collider.entry_ = nullptr;
    state_->colliders.erase(entry->id);
}

void PhysicsWorld::AddBody(Rigidbody& rb) {
    if (rb.entry_) return;
    auto entry = std::make_unique<BodyEntry>();
    entry->world = this;
    entry->rb = &rb;
    entry->id = rb.InstanceId();
    entry->tag.body = entry.get();
    btRigidBody::btRigidBodyConstructionInfo info(std::max(rb.mass, kSmallestMass), nullptr, &entry->empty,
                                                  btVector3(1, 1, 1));
    entry->body = std::make_unique<btRigidBody>(info);
    btRigidBody& body = *entry->body;
    body.setUserPointer(&entry->tag);
    body.setFriction(kFriction);
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setLinearVelocity(ToBtLength(rb.velocity_));
    body.setAngularVelocity(ToBt(rb.angularVelocity_));
    body.applyCentralForce(ToBtLength(rb.force_));
    body.applyTorque(ToBtLength(rb.torque_) * kBulletScale);
    rb.force_ = Vector3::zero();
    rb.torque_ = Vector3::zero();
    body.forceActivationState(rb.sleeping_ ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
    state_->bodyByObject.emplace(&rb.gameObject(), entry.get());
    ++state_->bodiesVersion;
    rb.entry_ = entry.get();
    state_->bodies.emplace(entry->id, std::move(entry));
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
    BodyEntry* entry = rb.entry_;
    if (!entry) return;
    WorldState& s = *state_;
    btRigidBody& body = *entry->body;
    rb.velocity_ = FromBtLength(body.getLinearVelocity());
    rb.angularVelocity_ = FromBt(body.getAngularVelocity());
    rb.sleeping_ = body.getActivationState() == ISLAND_SLEEPING;
    if (entry->inWorld) s.world.removeRigidBody(&body);
    entry->inWorld = false;
    // Its colliders stay behind as static colliders from the next sync on.
    for (auto& [id, c] : s.colliders) {
        if (c->owner != entry) continue;
        if (c->object) {
            s.world.removeCollisionObject(c->object.get());
            c->object.reset();
        }
        c->childIndex = -1;
        c->owner = nullptr;
        c->dirty = true;
    }
    auto it = s.bodyByObject.find(&rb.gameObject());
    if (it != s.bodyByObject.end() && it->second == entry) {
        s.bodyByObject.erase(it);
        for (auto& [id, other] : s.bodies) {
            if (other.get() != entry && &other->rb->gameObject() == &rb.gameObject()) {
                s.bodyByObject.emplace(&rb.gameObject(), other.get());
                break;
            }
        }
    }
    ++s.bodiesVersion;
    rb.entry_ = nullptr;
    s.bodies.erase(entry->id);
}

// ---- keeping Bullet in step with the scene ----

namespace {

BodyEntry* FindOwner(WorldState& s, const Collider& collider) {
    for (const Transform* t = &collider.transform(); t; t = t->parent()) {
        auto it = s.bodyByObject.find(&t->gameObject());
        if (it != s.bodyByObject.end()) return it->second;
    }
    return nullptr;
}

void ApplyBodySettings(WorldState& s, BodyEntry& b) {
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    const bool kinematic = rb.isKinematic;
    if (b.appliedMass != rb.mass || b.appliedKinematic != kinematic || b.dirty) {
        if (kinematic) {
            body.setMassProps(0, btVector3(0, 0, 0));
            // setMassProps marks a massless body static; a kinematic one must stay in the list
            // of moving bodies so that Bullet derives its velocity from its moves.
            body.setCollisionFlags((body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                   btCollisionObject::CF_KINEMATIC_OBJECT);
        } else {
            const float mass = std::max(rb.mass, kSmallestMass);
            btVector3 inertia(mass, mass, mass);
            if (!b.children.empty()) body.getCollisionShape()->calculateLocalInertia(mass, inertia);
            body.setMassProps(mass, inertia);
            body.setCollisionFlags(body.getCollisionFlags() &
                                   ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT));
        }
        body.updateInertiaTensor();
        b.appliedMass = rb.mass;
        b.appliedKinematic = kinematic;
        // Mass changes reset Bullet's inverse mass per axis: apply the factors again.
        b.appliedConstraints = static_cast<RigidbodyConstraints>(~0u);
    }
    if (b.appliedDrag != rb.drag || b.appliedAngularDrag != rb.angularDrag) {
        body.setDamping(DampingFor(rb.drag), DampingFor(rb.angularDrag));
        b.appliedDrag = rb.drag;
        b.appliedAngularDrag = rb.angularDrag;
    }
    if (b.appliedGravity != rb.useGravity) {
        body.setGravity(rb.useGravity ? ToBtLength(s.gravity) : btVector3(0, 0, 0));
        b.appliedGravity = rb.useGravity;
    }
    if (b.appliedConstraints != rb.constraints) {
        using C = RigidbodyConstraints;
        auto keep = [&](C flag) { return HasConstraint(rb.constraints, flag) ? btScalar(0) : btScalar(1); };
        body.setLinearFactor({keep(C::FreezePositionX), keep(C::FreezePositionY), keep(C::FreezePositionZ)});
        body.setAngularFactor({keep(C::FreezeRotationX), keep(C::FreezeRotationY), keep(C::FreezeRotationZ)});
        b.appliedConstraints = rb.constraints;
    }
}

// Fast small bodies would pass through thin track parts in one step: sweep them.
void ApplyContinuousCollision(BodyEntry& b) {
    btRigidBody& body = *b.body;
    btVector3 lo, hi;
    body.getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
    const float smallest = MinComponent(FromBt(hi - lo));  // in Bullet's units, as the settings below
    if (b.rb->isKinematic || !(smallest > 0.0f) || b.children.empty()) {
        body.setCcdMotionThreshold(0);
        body.setCcdSweptSphereRadius(0);
        return;
    }
    body.setCcdMotionThreshold(0.5f * smallest);
    // The sphere stays inside the shape, so a sweep stops with the shape just touching.
    body.setCcdSweptSphereRadius(0.45f * smallest);
}

void RebuildBody(WorldState& s, BodyEntry& b) {
    btRigidBody& body = *b.body;
    if (b.inWorld) s.world.removeRigidBody(&body);
    b.inWorld = false;

    b.children.clear();
    auto compound = std::make_unique<btCompoundShape>(false);
    const Transform& bodyTransform = b.rb->transform();
    for (auto& [id, c] : s.colliders) {
        if (c->owner != &b || c->collider->isTrigger || !c->parts) continue;
        const Collider::Geometry g = c->collider->geometry();
        const bool centred = g.kind == Kind::Box || g.kind == Kind::Sphere;
        RelativePose(bodyTransform, c->collider->transform(), centred ? g.center : Vector3::zero(), c->relPosition,
                     c->relRotation);
        compound->addChildShape(MakeTransform(c->relPosition, c->relRotation), c->parts->shape.get());
        c->childIndex = static_cast<int>(b.children.size());
        b.children.push_back(c.get());
    }
    b.direct = b.children.size() == 1 && b.children.front()->parts->shape->isConvex();
    b.centerOffset = b.direct ? MakeTransform(b.children.front()->relPosition, b.children.front()->relRotation)
                              : btTransform::getIdentity();
    if (b.direct) {
        body.setCollisionShape(b.children.front()->parts->shape.get());
    } else {
        body.setCollisionShape(b.children.empty() ? static_cast<btCollisionShape*>(&b.empty) : compound.get());
    }
    b.compound = std::move(compound);

    ApplyBodySettings(s, b);
    ApplyContinuousCollision(b);

    const Vector3 position = bodyTransform.position();
    const Quaternion rotation = bodyTransform.rotation();
    const btTransform pose = MakeTransform(position, rotation) * b.centerOffset;
    body.setWorldTransform(pose);
    body.setInterpolationWorldTransform(pose);
    body.updateInertiaTensor();
    b.lastPosition = position;
    b.lastRotation = rotation;
    b.lastBulletPose = pose;
    b.moveRequested = false;

    s.world.addRigidBody(&body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    b.inWorld = true;
    b.dirty = false;
}

}  // namespace

void PhysicsWorld::SyncTransforms() {
    WorldState& s = *state_;

    // Colliders: which body they belong to, and whether their shape must be rebuilt. The owner
    // and the scale follow from the hierarchy and the registered bodies alone: a collider none
    // of whose transforms changed (the transforms' change log) keeps both, as does one whose
    // world change stamp stayed the same.
    const bool trusted = MarkMoved(s);
    std::vector<ColliderEntry*>& placed = s.placedScratch;
    placed.clear();
    for (ColliderEntry* e : s.order) {
        if (!e) continue;
        Collider& collider = *e->collider;
        BodyEntry* owner = e->owner;
        Vector3 scale = e->built.scale;
        if (!trusted || e->moved || !e->built.valid || s.bodiesVersion != e->placeBodies) {
            e->moved = false;
            const std::uint64_t stamp = e->transform->worldChangeStamp();
            const bool kept = e->built.valid && stamp == e->placeStamp && s.bodiesVersion == e->placeBodies;
            if (!kept) {
                owner = FindOwner(s, collider);
                scale = e->transform->lossyScale();
            }
            e->placeStamp = stamp;
            e->placeBodies = s.bodiesVersion;
            Reindex(s, *e);
            placed.push_back(e);
        }
        const Collider::Geometry g = collider.geometry();
        const bool trigger = collider.isTrigger;
        const bool shapeChanged = !SameShape(e->built, g, scale, trigger);
        if (!e->dirty && !shapeChanged && owner == e->owner) continue;

        Detach(s, *e);
        if (e->owner && e->owner != owner) e->owner->dirty = true;
        if (shapeChanged || !e->parts) {
            e->parts = BuildShape(*e, g, scale);
            e->built = {g.kind, g.center, g.size, g.radius, g.meshVersion, g.oneSided, scale, trigger, true};
        }
        e->owner = owner;
        e->tag.body = owner;
        e->tag.trigger = trigger;
        e->tag.oneSided = g.oneSided;
        e->dirty = false;
        if (!e->parts) continue;
        if (owner && !trigger) {
            owner->dirty = true;
            continue;
        }
        // Static colliders and triggers get their own object.
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(e->parts->shape.get());
        object->setUserPointer(&e->tag);
        int flags = owner ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
        if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        if (g.kind == Kind::Mesh) flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
        object->setCollisionFlags(flags);
        // A static collider never moves by itself: it sleeps, so Bullet leaves its bounds
        // alone. Triggers stay awake, so that what rests inside one stays inside it.
        object->forceActivationState(owner || trigger ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        object->setFriction(kFriction);
        e->poseStamp = collider.transform().worldChangeStamp();
        WorldPose(collider, g, e->lastPosition, e->lastRotation);
        const btTransform pose = MakeTransform(e->lastPosition, e->lastRotation);
        object->setWorldTransform(pose);
        object->setInterpolationWorldTransform(pose);
        s.world.addCollisionObject(object.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        e->object = std::move(object);
    }

    // Bodies: compound children moved within the body, then rebuilds and settings.
    for (auto& [id, b] : s.bodies) {
        if (!b->dirty) {
            const Transform& bodyTransform = b->rb->transform();
            for (ColliderEntry* c : b->children) {
                const Collider::Geometry g = c->collider->geometry();
                const bool centred = g.kind == Kind::Box || g.kind == Kind::Sphere;
                Vector3 position;
                Quaternion rotation;
                RelativePose(bodyTransform, c->collider->transform(), centred ? g.center : Vector3::zero(), position,
                             rotation);
                if (position != c->relPosition || rotation != c->relRotation) b->dirty = true;
            }
        }
        if (b->dirty || b->appliedKinematic != b->rb->isKinematic) {
            b->dirty = true;
            RebuildBody(s, *b);
        } else {
            const float previousMass = b->appliedMass;
            ApplyBodySettings(s, *b);
            if (previousMass != b->appliedMass) ApplyContinuousCollision(*b);
        }
    }

    // Poses moved by game code.
    for (auto& [id, b] : s.bodies) {
        Rigidbody& rb = *b->rb;
        btRigidBody& body = *b->body;
        const Vector3 position = rb.transform().position();
        const Quaternion rotation = rb.transform().rotation();
        if (b->moveRequested || position != b->lastPosition || rotation != b->lastRotation) {
            const btTransform pose = MakeTransform(position, rotation) * b->centerOffset;
            body.setWorldTransform(pose);
            // A kinematic MovePosition sweeps: Bullet takes its velocity from the old pose.
            if (!(rb.isKinematic && b->moveRequested)) body.setInterpolationWorldTransform(pose);
            body.updateInertiaTensor();
            s.world.updateSingleAabb(&body);
            // A body put somewhere else wakes up.
            rb.sleeping_ = false;
            b->lastPosition = position;
            b->lastRotation = rotation;
            b->lastBulletPose = pose;
            b->moveRequested = false;
        }
        // Bodies never fall asleep on their own; one put to sleep stays so until touched.
        const int state = body.getActivationState();
        if (rb.sleeping_ && state != ISLAND_SLEEPING) rb.sleeping_ = false;
        if (!rb.sleeping_ && state != DISABLE_DEACTIVATION) body.forceActivationState(DISABLE_DEACTIVATION);
        // Velocities given by game code must respect the frozen axes too.
        if (rb.constraints != RigidbodyConstraints::None) {
            body.setLinearVelocity(body.getLinearVelocity() * body.getLinearFactor());
            body.setAngularVelocity(body.getAngularVelocity() * body.getAngularFactor());
        }
        b->preStepVelocity = FromBtLength(body.getLinearVelocity());
    }
    // Standalone objects whose transforms changed. Nothing above has moved a transform since
    // the stamps were taken at the top; the others keep the pose they were given.
    for (ColliderEntry* e : placed) {
        if (!e->object) continue;
        const std::uint64_t stamp = e->placeStamp;
        if (stamp == e->poseStamp) continue;
        e->poseStamp = stamp;
        Vector3 position;
        Quaternion rotation;
        WorldPose(*e->collider, e->collider->geometry(), position, rotation);
        if (position == e->lastPosition && rotation == e->lastRotation) continue;
        const btTransform pose = MakeTransform(position, rotation);
        e->object->setWorldTransform(pose);
        e->object->setInterpolationWorldTransform(pose);
        s.world.updateSingleAabb(e->object.get());
        e->lastPosition = position;
        e->lastRotation = rotation;
    }

    s.retired.clear();
}

// ---- the step ----

namespace {

// The collider a contact point belongs to: the object's own, or the compound child it names.
ColliderEntry* ResolveCollider(const ObjectTag* tag, int childIndex) {
    if (!tag) return nullptr;
    if (tag->collider) return tag->collider;
    if (!tag->body) return nullptr;
    const auto& children = tag->body->children;
    if (childIndex >= 0 && childIndex < static_cast<int>(children.size())) return children[childIndex];
    return children.size() == 1 ? children.front() : nullptr;
}

Vector3 VelocityOf(const ColliderEntry& entry) {
    return entry.owner ? entry.owner->preStepVelocity : Vector3::zero();
}

}  // namespace

namespace {

// One collision object of the world as Restart puts it back.
struct Placed {
    btCollisionObject* object;
    btRigidBody* body;
    std::uint64_t id;
};

// The order Restart puts objects back in: static ones first, then bodies, each by where they
// stand and what shape they have, so that two scenes holding the same things in the same
// places (a race and the replay of its record) order them alike whatever order they were made
// in. Only objects alike in all of it fall back to their instance ids.
bool PutBackBefore(const Placed& a, const Placed& b) {
    if ((a.body != nullptr) != (b.body != nullptr)) return a.body == nullptr;
    const btVector3& pa = a.object->getWorldTransform().getOrigin();
    const btVector3& pb = b.object->getWorldTransform().getOrigin();
    for (int axis = 0; axis < 3; ++axis) {
        if (pa[axis] != pb[axis]) return pa[axis] < pb[axis];
    }
    const int shapeA = a.object->getCollisionShape()->getShapeType();
    const int shapeB = b.object->getCollisionShape()->getShapeType();
    if (shapeA != shapeB) return shapeA < shapeB;
    btVector3 minA, maxA, minB, maxB;
    a.object->getCollisionShape()->getAabb(a.object->getWorldTransform(), minA, maxA);
    b.object->getCollisionShape()->getAabb(b.object->getWorldTransform(), minB, maxB);
    for (int axis = 0; axis < 3; ++axis) {
        if (minA[axis] != minB[axis]) return minA[axis] < minB[axis];
        if (maxA[axis] != maxB[axis]) return maxA[axis] < maxB[axis];
    }
    return a.id < b.id;
}

}  // namespace

void PhysicsWorld::Restart() {
    WorldState& s = *state_;
    SyncTransforms();
    std::vector<Placed> placed;
    for (auto& [id, e] : s.colliders) {
        if (e->object) placed.push_back({e->object.get(), nullptr, id});
    }
    for (auto& [id, b] : s.bodies) {
        if (b->inWorld) placed.push_back({b->body.get(), b->body.get(), id});
    }
    for (const Placed& p : placed) {
        if (p.body) {
            s.world.removeRigidBody(p.body);
        } else {
            s.world.removeCollisionObject(p.object);
        }
    }
    // Only an empty broadphase resets its trees, counters and proxy ids.
    s.broadphase.resetPool(&s.dispatcher);
    // Every pair touching after the next step starts anew, whatever touched before.
    s.pairs.clear();
    std::sort(placed.begin(), placed.end(), PutBackBefore);
    for (const Placed& p : placed) {
        if (p.body) {
            s.world.addRigidBody(p.body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        } else {
            s.world.addCollisionObject(p.object, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        }
    }
}

void PhysicsWorld::FixedStep(float dt) {
    WorldState& s = *state_;
    SyncTransforms();
    // One step of the game is kSubsteps fixed Bullet steps; contacts touching in any of them
    // count for this step.
    std::map<PairKey, PairRecord> touching;
    s.touching = &touching;
    s.world.stepSimulation(dt, kSubsteps, dt / static_cast<float>(kSubsteps));
    s.touching = nullptr;

    // Moving bodies hand their pose back to their transforms.
    for (auto& [id, b] : s.bodies) {
        if (!b->inWorld || b->rb->isKinematic) continue;
        const btTransform& pose = b->body->getWorldTransform();
        if (pose.getOrigin() == b->lastBulletPose.getOrigin() && pose.getBasis() == b->lastBulletPose.getBasis()) continue;
        Transform& transform = b->rb->transform();
        const btTransform objectPose = pose * b->centerOffset.inverse();
        transform.SetPositionAndRotation(FromBtLength(objectPose.getOrigin()), FromBt(objectPose.getRotation()));
        b->lastPosition = transform.position();
        b->lastRotation = transform.rotation();
        b->lastBulletPose = pose;
    }
    DispatchContacts(std::move(touching));
}

namespace physics_internal {

void WorldState::AfterSubstep(btDynamicsWorld* world, btScalar) {
    auto* state = static_cast<WorldState*>(world->getWorldUserInfo());
    if (state->touching) state->CollectTouching(*state->touching);
}

void WorldState::CollectTouching(std::map<PairKey, PairRecord>& current) {
    WorldState& s = *this;
    const int manifolds = s.dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* manifold = s.dispatcher.getManifoldByIndexInternal(i);
        const ObjectTag* tag0 = TagOf(manifold->getBody0());
        const ObjectTag* tag1 = TagOf(manifold->getBody1());
        if (!tag0 || !tag1) continue;
        for (int j = 0; j < manifold->getNumContacts(); ++j) {
            const btManifoldPoint& point = manifold->getContactPoint(j);
            ColliderEntry* e0 = ResolveCollider(tag0, point.m_index0);
            ColliderEntry* e1 = ResolveCollider(tag1, point.m_index1);
            if (!e0 || !e1 || e0 == e1) continue;
            const bool swapped = e0->id > e1->id;
            const PairKey key = swapped ? PairKey{e1->id, e0->id} : PairKey{e0->id, e1->id};
            const bool wasTouching = s.pairs.count(key) || current.count(key);
            const float limit = wasTouching ? PhysicsWorld::kKeepDistance : PhysicsWorld::kTouchDistance;
            if (point.getDistance() / kBulletScale > limit) continue;

            ColliderEntry* a = swapped ? e1 : e0;
            ColliderEntry* b = swapped ? e0 : e1;
            auto [it, inserted] = current.try_emplace(key);
            PairRecord& record = it->second;
            if (inserted) {
                record.a = a->collider;
                record.b = b->collider;
                record.trigger = tag0->trigger || tag1->trigger;
                record.relativeVelocity = VelocityOf(*b) - VelocityOf(*a);
            }
            // The contacts of the last substep that touched.
            if (record.substep != substep) {
                record.substep = substep;
                record.contacts.clear();
            }
            // Bullet's normal points from body1 towards body0.
            const Vector3 normal = FromBt(point.m_normalWorldOnB);
            ContactPoint contact;
            contact.point = (FromBtLength(point.getPositionWorldOnA()) + FromBtLength(point.getPositionWorldOnB())) * 0.5f;
            contact.normal = swapped ? -normal : normal;
            contact.separation = point.getDistance() / kBulletScale;
            record.contacts.push_back(contact);
        }
    }
    ++substep;
}

}  // namespace physics_internal

void PhysicsWorld::DispatchContacts(std::map<physics_internal::PairKey, physics_internal::PairRecord> current) {
    WorldState& s = *state_;
    s.substep = 0;

    struct Event {
        PairKey key;
        PairRecord record;
        bool enter;
    };
    std::vector<Event> events;
    for (const auto& [key, record] : current) {
        auto previous = s.pairs.find(key);
        if (previous == s.pairs.end()) {
            events.push_back({key, record, true});
        } else {
            current[key].enteredA = previous->second.enteredA;
            current[key].enteredB = previous->second.enteredB;
        }
    }
    for (const auto& [key, record] : s.pairs) {
        if (!current.count(key)) events.push_back({key, record, false});
    }
    // Starts, then ends, each in the order of the world's objects (Restart sets that order by
    // place and shape), not of instance ids: a race and the replay of its record made their
    // objects in other orders, and a car that meets a curve and a stack in one step must be
    // told of them in one order in both.
    const auto placeOf = [&s](std::uint64_t id) -> std::uint64_t {
        const auto it = s.colliders.find(id);
        if (it == s.colliders.end()) return ~std::uint64_t{0};
        const ColliderEntry& e = *it->second;
        const btCollisionObject* object = e.object ? e.object.get() : e.owner ? e.owner->body.get() : nullptr;
        if (!object) return ~std::uint64_t{0};
        return (static_cast<std::uint64_t>(object->getWorldArrayIndex()) << 16) | static_cast<std::uint64_t>(e.childIndex + 1);
    };
    std::stable_sort(events.begin(), events.end(), [&placeOf](const Event& a, const Event& b) {
        if (a.enter != b.enter) return a.enter;
        const std::uint64_t a0 = placeOf(a.key.first), a1 = placeOf(a.key.second);
        const std::uint64_t b0 = placeOf(b.key.first), b1 = placeOf(b.key.second);
        return std::make_pair(std::min(a0, a1), std::max(a0, a1)) < std::make_pair(std::min(b0, b1), std::max(b0, b1));
    });
    s.pairs = std::move(current);

    // Game code runs from here on and may destroy, disable or add anything: every step
    // below looks its objects up again.
    auto deliver = [](Collider& receiver, const Ref<Collider>& otherRef, const PairRecord& record, bool enter,
                      bool fromA) {
        std::vector<GameObject*> objects{&receiver.gameObject()};
        if (Rigidbody* rb = receiver.attachedRigidbody(); rb && &rb->gameObject() != objects.front()) {
            objects.push_back(&rb->gameObject());
        }
        std::vector<Ref<Component>> targets;
        for (GameObject* object : objects) {
            for (Component* c : object->GetComponents<Component>()) targets.emplace_back(c);
        }
        for (const Ref<Component>& ref : targets) {
            Component* target = ref.Get();
            Collider* other = otherRef.Get();
            if (!target || !other || !target->isActiveAndEnabled() || IsGoingAway(target->gameObject())) continue;
            if (record.trigger) {
                if (enter) {
                    target->OnTriggerEnter(*other);
                } else {
                    target->OnTriggerExit(*other);
                }
                continue;
            }
            Collision collision;
            collision.collider = other;
            collision.rigidbody = other->attachedRigidbody();
            collision.gameObject = collision.rigidbody ? &collision.rigidbody->gameObject() : &other->gameObject();
            collision.relativeVelocity = fromA ? record.relativeVelocity : -record.relativeVelocity;
            if (enter) {
                collision.contacts = record.contacts;
                if (!fromA) {
                    for (ContactPoint& contact : collision.contacts) contact.normal = -contact.normal;
                }
                target->OnCollisionEnter(collision);
            } else {
                target->OnCollisionExit(collision);
            }
        }
    };

    for (const Event& event : events) {
        for (const bool sideA : {true, false}) {
            Collider* receiver = (sideA ? event.record.a : event.record.b).Get();
            Collider* other = (sideA ? event.record.b : event.record.a).Get();
            // A side that is gone or going away ends the pair silently.
            if (!receiver || !other || IsGoingAway(receiver->gameObject()) || IsGoingAway(other->gameObject())) continue;
            if (event.enter) {
                // An earlier callback of this step may have switched either collider off: a
                // pickup touched by two cars at once is then collected only once.
                if (!receiver->entry_ || !other->entry_) continue;
                auto record = s.pairs.find(event.key);
                if (record == s.pairs.end()) continue;
                (sideA ? record->second.enteredA : record->second.enteredB) = true;
            } else if (!(sideA ? event.record.enteredA : event.record.enteredB)) {
                continue;
            }
            deliver(*receiver, sideA ? event.record.b : event.record.a, event.record, event.enter, sideA);
        }
    }
}

// ---- ray casts ----

namespace {

// Gathers the objects whose bounds the ray crosses; the exact tests follow per collider.
struct CandidateCollector : btCollisionWorld::RayResultCallback {
    mutable std::vector<const btCollisionObject*> objects;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        objects.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return false;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult&, bool) override { return 1; }
};

struct ClosestShapeHit : btCollisionWorld::RayResultCallback {
    btVector3 normal;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        m_closestHitFraction = result.m_hitFraction;
        m_collisionObject = result.m_collisionObject;
        normal = normalInWorldSpace ? result.m_hitNormalLocal
                                    : m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        return result.m_hitFraction;
    }
};

// Slab test in the box's own frame. From Real-Time Collision Detection, 5.3.3.
bool RayBox(const Vector3& origin, const Vector3& direction, const Vector3& half, float& t, Vector3& normal) {
    float tMin = -Mathf::Infinity;
    float tMax = Mathf::Infinity;
    int hitAxis = -1;
    float hitSign = 0.0f;
    for (int axis = 0; axis < 3; ++axis) {
        const float o = origin[axis];
        const float d = direction[axis];
        if (std::fabs(d) < 1e-12f) {
            if (o < -half[axis] || o > half[axis]) return false;
            continue;
        }
        float t1 = (-half[axis] - o) / d;
        float t2 = (half[axis] - o) / d;
        float sign = -1.0f;
        if (t1 > t2) {
            std::swap(t1, t2);
            sign = 1.0f;
        }
        if (t1 > tMin) {
            tMin = t1;
            hitAxis = axis;
            hitSign = sign;
        }
        tMax = std::min(tMax, t2);
        if (tMin > tMax) return false;
    }
    // Starting inside (or with the box behind) is no hit.
    if (hitAxis < 0 || tMin < 0.0f) return false;
    t = tMin;
    normal = Vector3::zero();
    normal[hitAxis] = hitSign;
    return true;
}

bool RaySphere(const Vector3& origin, const Vector3& direction, float radius, float& t) {
    // origin is relative to the centre; direction has unit length.
    const float b = Vector3::Dot(origin, direction);
    const float c = Vector3::Dot(origin, origin) - radius * radius;
    if (c <= 0.0f) return false;  // inside
    const float discriminant = b * b - c;
    if (discriminant < 0.0f || b > 0.0f) return false;
    t = -b - std::sqrt(discriminant);
    return t >= 0.0f;
}

// Far end of the ray inside the world's bounds, so that Bullet's hit fractions keep their
// precision for an unbounded ray; negative when the ray misses the world.
float ClipToWorld(btDbvtBroadphase& broadphase, const Ray& ray, float maxDistance) {
    btVector3 lo, hi;
    broadphase.getBroadphaseAabb(lo, hi);
    const Vector3 half = (FromBtLength(hi) - FromBtLength(lo)) * 0.5f + Vector3(0.01f, 0.01f, 0.01f);
    const Vector3 centre = (FromBtLength(hi) + FromBtLength(lo)) * 0.5f;
    float tMin = 0.0f;
    float tMax = maxDistance;
    for (int axis = 0; axis < 3; ++axis) {
        const float o = ray.origin[axis] - centre[axis];
        const float d = ray.direction[axis];
        if (std::fabs(d) < 1e-12f) {
            if (std::fabs(o) > half[axis]) return -1.0f;
            continue;
        }
        float t1 = (-half[axis] - o) / d;
        float t2 = (half[axis] - o) / d;
        if (t1 > t2) std::swap(t1, t2);
        tMin = std::max(tMin, t1);
        tMax = std::min(tMax, t2);
        if (tMin > tMax) return -1.0f;
    }
    return tMax;
}

bool RayCollider(const ColliderEntry& entry, const btCollisionObject* object, const btTransform& pose, const Ray& ray,
                 const btVector3& from, const btVector3& to, float length, RaycastHit& hit) {
    const Quaternion rotation = FromBt(pose.getRotation());
    const Quaternion inverse = Quaternion::Inverse(rotation);
    const Vector3 centre = FromBtLength(pose.getOrigin());
    float t = 0.0f;
    Vector3 normal;
    switch (entry.built.kind) {
        case Kind::Box: {
            Vector3 localNormal;
            if (!RayBox(inverse * (ray.origin - centre), inverse * ray.direction, entry.halfExtents, t, localNormal)) return false;
            normal = rotation * localNormal;
            break;
        }
        case Kind::Sphere: {
            if (!RaySphere(ray.origin - centre, ray.direction, entry.radius, t)) return false;
            normal = (ray.GetPoint(t) - centre).normalized();
            break;
        }
        case Kind::Mesh:
        case Kind::ConvexMesh: {
            ClosestShapeHit result;
            result.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
            btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                            btTransform(btQuaternion::getIdentity(), to),
                                            const_cast<btCollisionObject*>(object), entry.parts->shape.get(), pose, result);
            if (!result.hasHit()) return false;
            t = result.m_closestHitFraction * length;
            normal = FromBt(result.normal).normalized();
            if (Vector3::Dot(normal, ray.direction) > 0.0f) normal = -normal;
            break;
        }
    }
    if (t > length) return false;
    hit.collider = entry.collider;
    hit.distance = t;
    hit.point = ray.GetPoint(t);
    hit.normal = normal;
    return true;
}

}  // namespace

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Ray& ray, float maxDistance, bool hitTriggers) {
    std::vector<RaycastHit> hits;
    WorldState& s = *state_;
    SyncTransforms();
    if (ray.direction.sqrMagnitude() < 0.5f || !(maxDistance > 0.0f)) return hits;
    if (s.world.getNumCollisionObjects() == 0) return hits;
    const float length = ClipToWorld(s.broadphase, ray, maxDistance);
    if (!(length > 0.0f)) return hits;
    const btVector3 from = ToBtLength(ray.origin);
    const btVector3 to = ToBtLength(ray.GetPoint(length));

    CandidateCollector candidates;
    s.world.rayTest(from, to, candidates);
    std::sort(candidates.objects.begin(), candidates.objects.end());
    candidates.objects.erase(std::unique(candidates.objects.begin(), candidates.objects.end()), candidates.objects.end());

    auto test = [&](const ColliderEntry& entry, const btCollisionObject* object, const btTransform& pose) {
        if (!entry.parts || (!hitTriggers && entry.collider->isTrigger)) return;
        RaycastHit hit;
        if (RayCollider(entry, object, pose, ray, from, to, length, hit)) hits.push_back(hit);
    };
    for (const btCollisionObject* object : candidates.objects) {
        const ObjectTag* tag = TagOf(object);
        if (!tag) continue;
        if (tag->collider) {
            test(*tag->collider, object, object->getWorldTransform());
            continue;
        }
        if (!tag->body) continue;
        if (tag->body->direct) {
            test(*tag->body->children.front(), object, object->getWorldTransform());
            continue;
        }
        const btCompoundShape& compound = *tag->body->compound;
        for (std::size_t i = 0; i < tag->body->children.size(); ++i) {
            const btTransform pose = object->getWorldTransform() * compound.getChildTransform(static_cast<int>(i));
            test(*tag->body->children[i], object, pose);
        }
    }
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& x, const RaycastHit& y) { return x.distance < y.distance; });
    return hits;
}

bool PhysicsWorld::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, bool hitTriggers) {
    std::vector<RaycastHit> hits = RaycastAll(ray, maxDistance, hitTriggers);
    if (hits.empty()) return false;
    hit = hits.front();
    return true;
}

}  // namespace engine
