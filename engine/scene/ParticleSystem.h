#pragma once
// Particle effects (fireworks, exploding rings) from definition files.
//
// A definition is a property list whose root dict holds any of these keys
// (missing keys take the defaults of ParticleDefinition):
//   mode                  string "gravity" (default) or "radial"
//   duration              real, seconds of emission; -1 emits forever
//   maxParticles          integer, alive at once
//   emissionRate          real, particles per second (default maxParticles / life)
//   life, lifeVariance    real, seconds
//   angle, angleVariance  real, degrees; 0 points right, counter-clockwise
//   startSize, startSizeVariance, endSize, endSizeVariance
//                         real, units across; endSize -1 keeps the start size
//   startSpin, startSpinVariance, endSpin, endSpinVariance
//                         real, degrees (clockwise, like node rotation)
//   startColor, startColorVariance, endColor, endColorVariance
//                         array of 4 reals r, g, b, a in 0..1 (straight alpha)
//   positionVariance      array of 2 reals x, y: emission area half-extents
//   texture               string, a resource path; empty draws a soft dot
//   additive              true/false: particles add light instead of covering
//   seed                  integer, the random sequence (default: one per system)
// gravity mode:
//   speed, speedVariance  real, units per second along the angle
//   gravity               array of 2 reals, units per second squared (y up)
//   radialAcceleration, radialAccelerationVariance         away from the emitter
//   tangentialAcceleration, tangentialAccelerationVariance counter-clockwise
// radial mode (particles circle the emitter at a changing radius):
//   startRadius, startRadiusVariance, endRadius, endRadiusVariance
//                         real, units; endRadius -1 keeps the start radius
//   rotatePerSecond, rotatePerSecondVariance  real, degrees per second
//
// Particles live in the system node's space, so moving or scaling the node
// moves or scales the whole effect. Each system draws its random numbers
// from its own seeded generator, so a run replays exactly.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Geometry.h"
#include "engine/io/PropertyList.h"
#include "engine/render/Canvas.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace engine {

struct ParticleDefinition {
    enum class Mode { Gravity, Radial };

    Mode mode = Mode::Gravity;
    float duration = -1;
    int maxParticles = 100;
    float emissionRate = -1;  // -1: maxParticles / life
    float life = 1, lifeVariance = 0;
    float angle = 90, angleVariance = 0;
    float startSize = 16, startSizeVariance = 0, endSize = -1, endSizeVariance = 0;
    float startSpin = 0, startSpinVariance = 0, endSpin = 0, endSpinVariance = 0;
    Color4F startColor{1, 1, 1, 1}, startColorVariance{0, 0, 0, 0};
    Color4F endColor{1, 1, 1, 0}, endColorVariance{0, 0, 0, 0};
    Vec2 positionVariance;
    std::string texture;
    bool additive = false;
    std::int64_t seed = -1;  // -1: one per system
    // gravity mode
    float speed = 0, speedVariance = 0;
    Vec2 gravity;
    float radialAcceleration = 0, radialAccelerationVariance = 0;
    float tangentialAcceleration = 0, tangentialAccelerationVariance = 0;
    // radial mode
    float startRadius = 0, startRadiusVariance = 0, endRadius = -1, endRadiusVariance = 0;
    float rotatePerSecond = 0, rotatePerSecondVariance = 0;

    // Reads the keys above; false with `error` on a key of the wrong type or
    // an impossible value (no particles, negative life).
    static bool fromPlist(const PlistValue& root, ParticleDefinition& out, std::string& error);
    // The dict the resource generator writes.
    PlistValue toPlist() const;
};

class ParticleSystem : public Node {
public:
    struct Particle {
        Vec2 position;  // node space
        Vec2 origin;    // where it was emitted; radial particles circle it
        Vec2 velocity;
        float radialAcceleration = 0, tangentialAcceleration = 0;
        Color4F color, colorDelta;  // straight alpha, per second
        float size = 0, sizeDelta = 0;
        float rotation = 0, rotationDelta = 0;
        float timeToLive = 0;
        // radial mode
        float angle = 0, angleDelta = 0;  // radians, per second
        float radius = 0, radiusDelta = 0;
    };

    // From a definition resource. A file that cannot be read gives an
    // inactive, empty system (one line "PARTICLE: cannot load 'path': reason"),
    // so the screen goes on.
    static ParticleSystem* create(const std::string& path);
    static ParticleSystem* createWithDefinition(const ParticleDefinition& definition);

    const char* describe() const override { return "ParticleSystem"; }
    std::string picture() const override { return path_; }

    const ParticleDefinition& definition() const { return definition_; }
    const std::vector<Particle>& particles() const { return particles_; }
    std::size_t particleCount() const { return particles_.size(); }
    // Emitting (its duration has not run out and it was not stopped).
    bool isActive() const { return active_; }
    void stopSystem();
    // Starts emitting afresh, dropping the particles alive now.
    void resetSystem();
    // Takes the system off its parent once it has stopped and its last
    // particle has died.
    void setAutoRemoveOnFinish(bool remove) { autoRemoveOnFinish_ = remove; }
    bool isAutoRemoveOnFinish() const { return autoRemoveOnFinish_; }
    void setSeed(std::uint32_t seed) { random_ = seed ? seed : 1; }

    // Joining the stage (again, after a removal that cleaned it up) starts
    // the per-frame update.
    void onEnter() override;
    void update(float dt) override;
    void draw(Canvas& canvas, const Affine& nodeToCanvas) override;

protected:
    ParticleSystem() = default;
    bool initWithDefinition(const ParticleDefinition& definition, std::string path);
    ~ParticleSystem() override = default;

private:
    float random01();
    // Uniform in [-1, 1].
    float randomMinus1To1() { return random01() * 2 - 1; }
    void emit();
    void step(Particle& p, float dt) const;

    ParticleDefinition definition_;
    std::string path_;
    RefPtr<Texture> texture_;
    std::vector<Particle> particles_;
    std::uint32_t random_ = 1;
    float emitCounter_ = 0;
    float elapsed_ = 0;
    bool active_ = true;
    bool autoRemoveOnFinish_ = false;
};

}  // namespace engine
