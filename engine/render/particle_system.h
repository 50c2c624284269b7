#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/color.h"
#include "engine/math/vector3.h"
#include "engine/render/material.h"

namespace engine {

// A simple effect of many small camera-facing squares, simulated on the CPU each frame in
// world space (moving the emitter leaves its particles behind). Particles leave the object's
// position in a cone around its forward axis, fly straight (with optional gravity), fade
// out over their lifetime and die. The simulation needs no graphics context.
class ParticleSystem : public Component {
public:
    ParticleSystem();
    ~ParticleSystem() override;

    // Seconds of one emission cycle; a system that does not loop stops emitting after it.
    float duration = 1.0f;
    bool loop = true;
    // Starts playing when the object comes alive.
    bool playOnAwake = true;
    // Seconds each particle lives.
    float startLifetime = 1.0f;
    // Units per second along the emission direction.
    float startSpeed = 1.0f;
    // Edge length of the square, in world units.
    float startSize = 0.05f;
    Color startColor = Color::white();
    // Colour a particle reaches at the end of its life (alpha 0 fades it out).
    Color endColor = Color(1.0f, 1.0f, 1.0f, 0.0f);
    // Particles per second while playing.
    float emissionRate = 10.0f;
    // Particles emitted at once when playing starts.
    int burstCount = 0;
    // No particle is emitted while this many are alive.
    int maxParticles = 200;
    // Multiplies the world's gravity (9.81 down) acting on each particle.
    float gravityModifier = 0.0f;
    // Half-angle of the emission cone, in degrees (0: straight along forward).
    float coneAngle = 25.0f;
    // Seeds the system's own random source, so effects never disturb the game's draws.
    std::uint32_t randomSeed = 1;
    // Look of the squares; null gives plain additive-free alpha blending of the colours.
    std::shared_ptr<Material> material;

    struct Particle {
        Vector3 position;
        Vector3 velocity;
        float size = 0.0f;
        float age = 0.0f;
        float lifetime = 1.0f;
        // Current colour (between startColor and endColor by age).
        Color color;
    };

    // Starts (or restarts the cycle of) emission.
    void Play();
    // Stops emitting; living particles fly on until they die unless clear is true.
    void Stop(bool clear = false);
    // Removes every particle.
    void Clear() { particles_.clear(); }
    // From Play until Stop, or until a system that does not loop has finished its cycle and
    // its last particle died.
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    // Seconds into the current cycle.
    float time() const { return cycleTime_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }

    // Advances the simulation by dt seconds (Update calls it with the frame's scaled time).
    void Simulate(float dt);

    void Awake() override;
    void Update() override;

    static const std::vector<ParticleSystem*>& All();

private:
    void Emit(int count);

    std::vector<Particle> particles_;
    bool playing_ = false;
    bool emitting_ = false;
    float cycleTime_ = 0.0f;
    // Fraction of a particle owed by the emission rate from earlier steps.
    float emitDebt_ = 0.0f;
    std::mt19937 random_;
    bool seeded_ = false;
};

}  // namespace engine
