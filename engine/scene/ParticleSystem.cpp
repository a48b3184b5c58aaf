/*
 * Simulates and draws particle effects, and converts their definitions to and from property lists.
 * A definition enters through fromPlist(), which checks it, or directly through
 * createWithDefinition(); initWithDefinition() then settles the emission rate, the seed and the
 * texture. Once the node has entered the running scene, update() emits new particles, ages and
 * moves the live ones and drops the dead, and draw() paints what is left. Randomness comes from
 * the system's own generator state, so the order of draws in emit() is part of how an effect looks
 * for a given seed.
 */
#include "engine/scene/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/render/TextureCache.h"

namespace engine {
namespace {

constexpr float kRadiansPerDegree = std::numbers::pi_v<float> / 180;
constexpr int kMaxParticles = 100000;
// Larger numbers are no sensible effect; refusing them keeps conversions defined.
constexpr double kMaxMagnitude = 1e9;

// Each system gets the next seed, so runs replay exactly.
std::uint32_t nextDefaultSeed() {
    // The counter is shared by the whole process, so a system's default seed depends on how many
    // systems took one before it. The multiplier is odd, so seeds do not repeat until the 32-bit
    // counter wraps.
    static std::uint32_t counter = 0;
    return 0x9e3779b9u * ++counter;
}

// The picture of a particle when its definition names none: a soft white dot.
Texture* defaultDot() {
    // The dot is stored in the texture cache under this key, so later systems find it there
    // instead of building the picture again.
    static const std::string key = "particle/dot";
    TextureCache& cache = TextureCache::instance();
    if (Texture* dot = cache.textureForKey(key)) return dot;
    constexpr int kSide = 32;
    Image image(kSide, kSide);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            // The half pixel measures from pixel centres and keeps the dot symmetric: x = 0 gives
            // -0.96875 and x = 31 gives 0.96875. The four middle pixels lie about 0.044 from the
            // centre, so their alpha is 0.956 squared times 255, or 233; beyond distance 1 it is
            // 0.
            const float dx = (x + 0.5f - kSide / 2.0f) / (kSide / 2.0f);
            const float dy = (y + 0.5f - kSide / 2.0f) / (kSide / 2.0f);
            const float fall = std::max(0.0f, 1 - std::sqrt(dx * dx + dy * dy));
            const auto a = static_cast<std::uint8_t>(std::lround(fall * fall * 255));
            std::uint8_t* p = image.row(y) + x * 4;
            p[0] = p[1] = p[2] = p[3] = a;  // white, premultiplied
        }
    }
    return cache.addImage(std::move(image), key);
}

// Reads typed values from a dict and remembers only the first fault. A missing key is no fault and
// leaves the caller's default in place. Reads go on after a fault and may still fill fields, so
// the caller must test ok() before using the results. It holds references, so the root and the
// error string must outlive it.
class Reader {
public:
    Reader(const PlistValue& root, std::string& error) : root_(root), error_(error) {}
    bool ok() const { return ok_; }

    void number(const char* key, float& out) {
        const PlistValue* v = root_.find(key);
        if (!v) return;
        // NaN is passed as the fallback so that a value without a number fails the next test. That
        // test has to come first, because NaN compared with kMaxMagnitude is false and would slip
        // through the range check.
        const double value = v->asNumber(std::nan(""));
        if (!std::isfinite(value)) return fail(key, "is not a number");
        if (std::abs(value) > kMaxMagnitude) return fail(key, "is out of range");
        out = static_cast<float>(value);
    }
    void color(const char* key, Color4F& out) {
        // The numbers go through a scratch array, so a fault in a later element leaves the whole
        // colour as it was.
        float c[4] = {out.r, out.g, out.b, out.a};
        if (!numbers(key, c, 4)) return;
        out = {c[0], c[1], c[2], c[3]};
    }
    void vector(const char* key, Vec2& out) {
        float v[2] = {out.x, out.y};
        if (numbers(key, v, 2)) out = {v[0], v[1]};
    }
    void text(const char* key, std::string& out) {
        const PlistValue* v = root_.find(key);
        if (!v) return;
        if (v->type != PlistValue::Type::String) return fail(key, "is not a string");
        out = v->string;
    }
    void flag(const char* key, bool& out) {
        const PlistValue* v = root_.find(key);
        if (!v) return;
        if (v->type != PlistValue::Type::Boolean) return fail(key, "is not true or false");
        out = v->boolean;
    }
    // Later faults are ignored, so the message names the first bad key in reading order.
    void fail(const char* key, const char* why) {
        if (!ok_) return;
        ok_ = false;
        error_ = std::string("'") + key + "' " + why;
    }

private:
    // Returns true only when all `count` elements were read. On false, `out` may be partly
    // overwritten and must not be used.
    bool numbers(const char* key, float* out, int count) {
        const PlistValue* v = root_.find(key);
        if (!v) return false;
        if (v->type != PlistValue::Type::Array || static_cast<int>(v->array.size()) != count) {
            fail(key, count == 4 ? "is not an array of 4 numbers" : "is not an array of 2 numbers");
            return false;
        }
        for (int i = 0; i < count; ++i) {
            const double value = v->array[i].asNumber(std::nan(""));
            if (!std::isfinite(value) || std::abs(value) > kMaxMagnitude) {
                fail(key, "holds a value that is not a number");
                return false;
            }
            out[i] = static_cast<float>(value);
        }
        return true;
    }

    const PlistValue& root_;
    std::string& error_;
    bool ok_ = true;
};

// The keys of one number, one colour or one vector each, as both directions
// read and write them; the others (mode, maxParticles, emissionRate,
// texture, additive, seed) have rules of their own.
constexpr std::pair<const char*, float ParticleDefinition::*> kNumbers[] = {
    {"duration", &ParticleDefinition::duration},
    {"life", &ParticleDefinition::life},
    {"lifeVariance", &ParticleDefinition::lifeVariance},
    {"angle", &ParticleDefinition::angle},
    {"angleVariance", &ParticleDefinition::angleVariance},
    {"startSize", &ParticleDefinition::startSize},
    {"startSizeVariance", &ParticleDefinition::startSizeVariance},
    {"endSize", &ParticleDefinition::endSize},
    {"endSizeVariance", &ParticleDefinition::endSizeVariance},
    {"startSpin", &ParticleDefinition::startSpin},
    {"startSpinVariance", &ParticleDefinition::startSpinVariance},
    {"endSpin", &ParticleDefinition::endSpin},
    {"endSpinVariance", &ParticleDefinition::endSpinVariance},
    {"speed", &ParticleDefinition::speed},
    {"speedVariance", &ParticleDefinition::speedVariance},
    {"radialAcceleration", &ParticleDefinition::radialAcceleration},
    {"radialAccelerationVariance", &ParticleDefinition::radialAccelerationVariance},
    {"tangentialAcceleration", &ParticleDefinition::tangentialAcceleration},
    {"tangentialAccelerationVariance", &ParticleDefinition::tangentialAccelerationVariance},
    {"startRadius", &ParticleDefinition::startRadius},
    {"startRadiusVariance", &ParticleDefinition::startRadiusVariance},
    {"endRadius", &ParticleDefinition::endRadius},
    {"endRadiusVariance", &ParticleDefinition::endRadiusVariance},
    {"rotatePerSecond", &ParticleDefinition::rotatePerSecond},
    {"rotatePerSecondVariance", &ParticleDefinition::rotatePerSecondVariance},
};
// Stored in the plist as arrays of four numbers in the order r, g, b, a.
constexpr std::pair<const char*, Color4F ParticleDefinition::*> kColors[] = {
    {"startColor", &ParticleDefinition::startColor},
    {"startColorVariance", &ParticleDefinition::startColorVariance},
    {"endColor", &ParticleDefinition::endColor},
    {"endColorVariance", &ParticleDefinition::endColorVariance},
};
constexpr std::pair<const char*, Vec2 ParticleDefinition::*> kVectors[] = {
    {"positionVariance", &ParticleDefinition::positionVariance},
    {"gravity", &ParticleDefinition::gravity},
};

PlistValue realValue(float value) { return PlistValue::fromReal(value); }

PlistValue arrayOf(std::initializer_list<float> values) {
    PlistValue array;
    array.type = PlistValue::Type::Array;
    for (float v : values) array.array.push_back(realValue(v));
    return array;
}

Color4F plus(Color4F a, Color4F b, float k) {
    return {a.r + b.r * k, a.g + b.g * k, a.b + b.b * k, a.a + b.a * k};
}

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

// Resets `out` first, so keys missing from the plist take the definition's defaults and nothing
// survives from an earlier load. After a false return `out` may be half filled; create() uses a
// fresh definition in that case.
bool ParticleDefinition::fromPlist(const PlistValue& root, ParticleDefinition& out,
                                   std::string& error) {
    out = ParticleDefinition();
    if (root.type != PlistValue::Type::Dict) {
        error = "the root is not a dict";
        return false;
    }
    Reader r(root, error);
    std::string mode = "gravity";
    r.text("mode", mode);
    if (mode == "radial") {
        out.mode = Mode::Radial;
    } else if (mode != "gravity") {
        r.fail("mode", "is neither \"gravity\" nor \"radial\"");
    }
    // Read as a float through the common number path and checked before the cast: 0.5 is refused,
    // 2.7 becomes 2, and the limit of 100000 is exact in a float.
    float maxParticles = static_cast<float>(out.maxParticles);
    r.number("maxParticles", maxParticles);
    r.number("emissionRate", out.emissionRate);
    for (const auto& [key, field] : kNumbers) r.number(key, out.*field);
    for (const auto& [key, field] : kColors) r.color(key, out.*field);
    for (const auto& [key, field] : kVectors) r.vector(key, out.*field);
    r.text("texture", out.texture);
    r.flag("additive", out.additive);
    float seed = -1;
    r.number("seed", seed);
    if (!r.ok()) return false;
    if (maxParticles < 1 || maxParticles > kMaxParticles) {
        error = "'maxParticles' must be 1 to " + std::to_string(kMaxParticles);
        return false;
    }
    // A life of 0 is accepted only with an explicit rate, because a negative rate asks for one
    // derived by dividing by life.
    if (out.life < 0 || out.lifeVariance < 0 || (out.life == 0 && out.emissionRate < 0)) {
        error = "'life' must be positive";
        return false;
    }
    out.maxParticles = static_cast<int>(maxParticles);
    out.seed = seed >= 0 ? static_cast<std::int64_t>(seed) : -1;
    return true;
}

// Writes the keys that fromPlist() reads, using the same tables, so a field added to a table is
// both loaded and saved. A negative emissionRate or seed means "not set" and is left out.
PlistValue ParticleDefinition::toPlist() const {
    PlistValue root;
    root.type = PlistValue::Type::Dict;
    auto& d = root.dict;
    d["mode"] = PlistValue::fromString(mode == Mode::Radial ? "radial" : "gravity");
    d["maxParticles"] = PlistValue::fromInteger(maxParticles);
    if (emissionRate >= 0) d["emissionRate"] = realValue(emissionRate);
    for (const auto& [key, field] : kNumbers) d[key] = realValue(this->*field);
    for (const auto& [key, field] : kColors) {
        const Color4F& c = this->*field;
        d[key] = arrayOf({c.r, c.g, c.b, c.a});
    }
    for (const auto& [key, field] : kVectors)
        d[key] = arrayOf({(this->*field).x, (this->*field).y});
    d["texture"] = PlistValue::fromString(texture);
    d["additive"] = PlistValue::fromBool(additive);
    if (seed >= 0) d["seed"] = PlistValue::fromInteger(seed);
    return root;
}

// Does not return null on a bad file: the caller gets an inactive system that emits nothing. If it
// removes itself on finish, its first update under a parent does so.
ParticleSystem* ParticleSystem::create(const std::string& path) {
    PlistValue root;
    ParticleDefinition definition;
    std::string error;
    auto* system = new ParticleSystem();
    if (!loadPropertyList(path, root, error) ||
        !ParticleDefinition::fromPlist(root, definition, error)) {
        // FileUtils and the plist reader name the file; the line names it once.
        error = FileUtils::faultOf(error);
        // Once per file, like textures: the score screen sets off 101 bursts.
        static std::set<std::string> reported;
        // insert() reports true only for a path not seen before, which limits the log to one line
        // per path.
        if (reported.insert(path).second)
            log::error("PARTICLE", "cannot load '" + path + "': " + error);
        system->initWithDefinition(ParticleDefinition(), path);
        system->active_ = false;
    } else {
        system->initWithDefinition(definition, path);
    }
    system->autorelease();
    return system;
}

ParticleSystem* ParticleSystem::createWithDefinition(const ParticleDefinition& definition) {
    auto* system = new ParticleSystem();
    system->initWithDefinition(definition, {});
    system->autorelease();
    return system;
}

bool ParticleSystem::initWithDefinition(const ParticleDefinition& definition, std::string path) {
    init();
    definition_ = definition;
    // Definitions passed to createWithDefinition() have not been through fromPlist(), so the limit
    // is enforced here too.
    definition_.maxParticles = std::clamp(definition_.maxParticles, 1, kMaxParticles);
    // A negative rate is replaced by the one that keeps about maxParticles alive: 100 particles
    // with a life of 2 seconds give 50 per second. A life of 0 gives rate 0 rather than a division
    // by zero.
    if (definition_.emissionRate < 0) {
        definition_.emissionRate =
            definition_.life > 0 ? definition_.maxParticles / definition_.life : 0;
    }
    path_ = std::move(path);
    setSeed(definition_.seed >= 0 ? static_cast<std::uint32_t>(definition_.seed)
                                  : nextDefaultSeed());
    if (!definition_.texture.empty())
        texture_ = TextureCache::instance().addImage(definition_.texture);
    // Covers both a definition that names no texture and one whose texture did not load.
    if (!texture_) texture_ = defaultDot();
    // Reserves at most 4096 places up front; a larger system lets the vector grow when it needs
    // to.
    particles_.reserve(static_cast<std::size_t>(std::min(definition_.maxParticles, 4096)));
    return true;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

float ParticleSystem::random01() {
    // xorshift32: tiny, fast, and the same on every host.
    random_ ^= random_ << 13;
    random_ ^= random_ >> 17;
    random_ ^= random_ << 5;
    // The top 24 bits fit a float exactly, so the result is at least 0 and stays below 1: the
    // largest is 16777215 / 16777216.
    return static_cast<float>(random_ >> 8) / static_cast<float>(1u << 24);
}

// Ends emission only. Particles already alive keep moving in update() until their time runs out.
void ParticleSystem::stopSystem() {
    active_ = false;
    elapsed_ = definition_.duration;
    emitCounter_ = 0;
}

// Starts emission again from an empty system. The random state is not rewound, so the new run
// differs from the previous one.
void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    particles_.clear();
}

// Creates one particle in the node's own space. Adding, removing or moving a random draw changes
// every later value for a fixed seed. The braced lists evaluate from left to right, which keeps
// the draws inside them in a defined order.
void ParticleSystem::emit() {
    const ParticleDefinition& d = definition_;
    Particle p;
    p.timeToLive = std::max(0.0f, d.life + d.lifeVariance * randomMinus1To1());
    p.origin = {d.positionVariance.x * randomMinus1To1(), d.positionVariance.y * randomMinus1To1()};
    p.position = p.origin;

    const Color4F& start = d.startColor;
    Color4F startColor{clamp01(start.r + d.startColorVariance.r * randomMinus1To1()),
                       clamp01(start.g + d.startColorVariance.g * randomMinus1To1()),
                       clamp01(start.b + d.startColorVariance.b * randomMinus1To1()),
                       clamp01(start.a + d.startColorVariance.a * randomMinus1To1())};
    Color4F endColor{clamp01(d.endColor.r + d.endColorVariance.r * randomMinus1To1()),
                     clamp01(d.endColor.g + d.endColorVariance.g * randomMinus1To1()),
                     clamp01(d.endColor.b + d.endColorVariance.b * randomMinus1To1()),
                     clamp01(d.endColor.a + d.endColorVariance.a * randomMinus1To1())};
    // Turns a total change into a rate per second: alpha going from 1 to 0 over 2 seconds gives
    // -0.5. A particle with no lifetime gets rate 0 instead of a division by zero, and update()
    // drops it in the call that emitted it.
    const float perSecond = p.timeToLive > 0 ? 1 / p.timeToLive : 0;
    p.color = startColor;
    p.colorDelta = {
        (endColor.r - startColor.r) * perSecond, (endColor.g - startColor.g) * perSecond,
        (endColor.b - startColor.b) * perSecond, (endColor.a - startColor.a) * perSecond};

    p.size = std::max(0.0f, d.startSize + d.startSizeVariance * randomMinus1To1());
    // A negative endSize means the particle keeps its start size. No random number is drawn then,
    // so the choice also shifts the draws that follow.
    const float endSize =
        d.endSize < 0 ? p.size : std::max(0.0f, d.endSize + d.endSizeVariance * randomMinus1To1());
    p.sizeDelta = (endSize - p.size) * perSecond;
    p.rotation = d.startSpin + d.startSpinVariance * randomMinus1To1();
    const float endSpin = d.endSpin + d.endSpinVariance * randomMinus1To1();
    p.rotationDelta = (endSpin - p.rotation) * perSecond;

    // Angles count anticlockwise from the x axis with y up, so 90 degrees sends a particle
    // straight up.
    const float angle = (d.angle + d.angleVariance * randomMinus1To1()) * kRadiansPerDegree;
    if (d.mode == ParticleDefinition::Mode::Gravity) {
        const float speed = d.speed + d.speedVariance * randomMinus1To1();
        p.velocity = Vec2(std::cos(angle), std::sin(angle)) * speed;
        p.radialAcceleration =
            d.radialAcceleration + d.radialAccelerationVariance * randomMinus1To1();
        p.tangentialAcceleration =
            d.tangentialAcceleration + d.tangentialAccelerationVariance * randomMinus1To1();
    } else {
        p.radius = d.startRadius + d.startRadiusVariance * randomMinus1To1();
        // As with endSize, a negative endRadius keeps the start radius and skips a draw.
        const float endRadius =
            d.endRadius < 0 ? p.radius : d.endRadius + d.endRadiusVariance * randomMinus1To1();
        p.radiusDelta = (endRadius - p.radius) * perSecond;
        p.angle = angle;
        p.angleDelta =
            (d.rotatePerSecond + d.rotatePerSecondVariance * randomMinus1To1()) * kRadiansPerDegree;
        p.position = p.origin + Vec2(std::cos(angle), std::sin(angle)) * p.radius;
    }
    particles_.push_back(p);
}

void ParticleSystem::step(Particle& p, float dt) const {
    if (definition_.mode == ParticleDefinition::Mode::Gravity) {
        Vec2 radial;
        // The distance is taken from the node's origin, not from where the particle started. At
        // distance 0 there is no direction, and the test avoids dividing by zero.
        const float distance = p.position.length();
        if (distance > 0) radial = p.position / distance;
        // The radial direction turned a quarter anticlockwise: (1, 0) becomes (0, 1).
        const Vec2 tangential(-radial.y, radial.x);
        const Vec2 acceleration = radial * p.radialAcceleration +
                                  tangential * p.tangentialAcceleration + definition_.gravity;
        // Velocity changes before position, so this step's acceleration already affects this
        // step's movement.
        p.velocity += acceleration * dt;
        p.position += p.velocity * dt;
    } else {
        p.angle += p.angleDelta * dt;
        p.radius += p.radiusDelta * dt;
        // Position is recomputed from the angle and radius each time, so errors in it do not build
        // up.
        p.position = p.origin + Vec2(std::cos(p.angle), std::sin(p.angle)) * p.radius;
    }
    p.color = plus(p.color, p.colorDelta, dt);
    p.size = std::max(0.0f, p.size + p.sizeDelta * dt);
    p.rotation += p.rotationDelta * dt;
}

void ParticleSystem::update(float dt) {
    if (dt <= 0) return;
    if (active_ && definition_.emissionRate > 0) {
        // The fraction left over carries to the next frame: at 25 per second and dt 0.1 the
        // counter reaches 2.5, two are emitted and 0.5 stays; the next frame reaches 3 and emits
        // three.
        emitCounter_ += dt * definition_.emissionRate;
        const auto room = static_cast<std::size_t>(definition_.maxParticles);
        while (emitCounter_ >= 1 && particles_.size() < room) {
            emit();
            emitCounter_ -= 1;
        }
        // What cannot be emitted now is not saved up for later.
        if (particles_.size() >= room) emitCounter_ = std::min(emitCounter_, 1.0f);
    }
    if (active_) {
        elapsed_ += dt;
        // Checked after emission, so even a duration of 0 emits for one frame before stopping. A
        // negative duration runs until stopSystem() is called.
        if (definition_.duration >= 0 && elapsed_ >= definition_.duration) stopSystem();
    }
    // Particles emitted in this call are aged and moved by the full dt as well. Expired ones are
    // erased only afterwards, so their places become free for emission in the next update.
    for (Particle& p : particles_) {
        p.timeToLive -= dt;
        if (p.timeToLive > 0) step(p, dt);
    }
    std::erase_if(particles_, [](const Particle& p) { return p.timeToLive <= 0; });
    // Must stay the last statement: the parent's reference may be the only one, and removal can
    // then destroy this object.
    if (!active_ && particles_.empty() && autoRemoveOnFinish_ && getParent()) removeFromParent();
}

void ParticleSystem::draw(Canvas& canvas, const Affine& nodeToCanvas) {
    if (particles_.empty() || !texture_) return;
    const float opacity = getDisplayedOpacity() / 255.0f;
    if (opacity <= 0) return;
    const Color3B tint = getDisplayedColor();
    const float w = static_cast<float>(texture_->width()),
                h = static_cast<float>(texture_->height());
    const float side = std::max(w, h);
    // Guards the division by `side` below.
    if (side <= 0) return;
    const Rect source(0, 0, w, h);
    const BlendMode mode = definition_.additive ? BlendMode::Additive : BlendMode::Normal;
    for (const Particle& p : particles_) {
        const float a = clamp01(p.color.a) * opacity;
        if (a <= 0 || p.size <= 0) continue;
        // The colour is premultiplied by alpha, as the default dot's pixels are. Clamping happens
        // here because step() lets the channels drift past 0 or 1.
        const Color4F color{clamp01(p.color.r) * tint.r / 255.0f * a,
                            clamp01(p.color.g) * tint.g / 255.0f * a,
                            clamp01(p.color.b) * tint.b / 255.0f * a, a};
        // Size is the length of the picture's longer side: a 64 by 32 texture at size 16 scales by
        // 0.25 and covers 16 by 8.
        const float scale = p.size / side;
        // Applied from right to left: centre the picture on the origin, scale, rotate, move to the
        // particle, then map to the canvas. Centring first makes it spin about its middle. The
        // minus sign follows the node convention that positive degrees turn clockwise.
        const Affine place = nodeToCanvas * Affine::translation(p.position.x, p.position.y) *
                             Affine::rotation(-p.rotation * kRadiansPerDegree) *
                             Affine::scaling(scale, scale) * Affine::translation(-w / 2, -h / 2);
        canvas.drawTexture(*texture_, source, place, color, mode);
    }
}

}  // namespace engine
