#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace engine {
namespace {

std::vector<ParticleSystem*>& Registry() {
    static std::vector<ParticleSystem*> all;
    return all;
}

constexpr float kGravity = 9.81f;
constexpr float kDegToRad = 3.14159265358979f / 180.0f;

}  // namespace

ParticleSystem::ParticleSystem() { Registry().push_back(this); }

ParticleSystem::~ParticleSystem() {
    auto& all = Registry();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

const std::vector<ParticleSystem*>& ParticleSystem::All() { return Registry(); }

void ParticleSystem::Awake() {
    if (playOnAwake) Play();
}

void ParticleSystem::Update() {
    if (Engine::Current().options().simulateParticles) Simulate(Time::deltaTime());
}

void ParticleSystem::Play() {
    if (!seeded_) {
        random_.seed(randomSeed);
        seeded_ = true;
    }
    playing_ = true;
    emitting_ = true;
    cycleTime_ = 0.0f;
    emitDebt_ = 0.0f;
    Emit(burstCount);
}

void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    emitting_ = false;
    if (clear) particles_.clear();
}

void ParticleSystem::Emit(int count) {
    if (count <= 0) return;
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const Transform& t = transform();
    const Vector3 origin = t.position();
    const Vector3 forward = t.forward(), right = t.right(), up = t.up();
    const float spread = std::clamp(coneAngle, 0.0f, 180.0f) * kDegToRad;
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        // Uniform over the cone's cap: cos of the angle drawn evenly between cos(spread) and 1.
        const float cosAngle = 1.0f - unit(random_) * (1.0f - std::cos(spread));
        const float sinAngle = std::sqrt(std::max(0.0f, 1.0f - cosAngle * cosAngle));
        const float around = unit(random_) * 2.0f * 3.14159265358979f;
        const Vector3 direction = forward * cosAngle + (right * std::cos(around) + up * std::sin(around)) * sinAngle;
        Particle p;
        p.position = origin;
        p.velocity = direction * startSpeed;
        p.size = startSize;
        p.lifetime = std::max(startLifetime, 1e-4f);
        p.color = startColor;
        particles_.push_back(p);
    }
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0.0f) return;
    // Age and move the living first, so particles born in this step start at the emitter.
    const Vector3 gravity = Vector3::down() * (kGravity * gravityModifier);
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        p.color = Color::Lerp(startColor, endColor, p.age / p.lifetime);
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());

    if (emitting_) {
        float emitTime = dt;
        cycleTime_ += dt;
        if (cycleTime_ >= duration) {
            if (loop) {
                cycleTime_ = duration > 0.0f ? std::fmod(cycleTime_, duration) : 0.0f;
            } else {
                // Only the part of the step inside the cycle emits.
                emitTime = std::max(0.0f, dt - (cycleTime_ - duration));
                cycleTime_ = duration;
                emitting_ = false;
            }
        }
        emitDebt_ += std::max(emissionRate, 0.0f) * emitTime;
        const int count = static_cast<int>(std::floor(emitDebt_));
        emitDebt_ -= static_cast<float>(count);
        Emit(count);
    }
    if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

}  // namespace engine
