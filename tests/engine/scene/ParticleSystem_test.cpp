/*
 * Runs particle effects in fixed time steps and checks how many particles live, where they fly and
 * what they paint. Two definitions, a burst under gravity and a widening ring, serve most tests;
 * they are stepped by hand through run, or by the director's main loop where stage behaviour
 * matters. Seeds are fixed, so outcomes repeat. The fixture collects log lines for the loading
 * test and puts the shared log sink, pool, texture cache and resource root back after each test.
 */
#include "engine/scene/ParticleSystem.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

// Every update advances by this step, so times in the tests turn into exact frame counts.
constexpr float kFrame = 1.0f / 60;

// A burst of sparks in every direction that falls under gravity.
ParticleDefinition firework() {
    ParticleDefinition d;
    // At 10000 per second this would allow 500 sparks, so it is maxParticles that limits the burst
    // to 150.
    d.duration = 0.05f;
    d.maxParticles = 150;
    d.emissionRate = 10000;
    d.life = 1.5f;
    // Lives range from 1.2 to 1.8 seconds. The firework test depends on both ends: no spark dies
    // before 1.2 s, and none is left after 1.8 s.
    d.lifeVariance = 0.3f;
    d.angle = 90;
    // 90 plus or minus 180 degrees is the full circle.
    d.angleVariance = 180;
    d.speed = 200;
    d.speedVariance = 50;
    d.gravity = {0, -300};
    d.startSize = 12;
    d.endSize = 2;
    d.startColor = {1, 0.8f, 0.2f, 1};
    d.endColor = {1, 0.2f, 0, 0};
    d.additive = true;
    d.seed = 7;
    return d;
}

// Particles flying out from the centre as one widening ring.
ParticleDefinition explodingRing() {
    ParticleDefinition d;
    // In this mode a particle's distance from the centre goes from startRadius to endRadius over
    // its life, instead of following from a speed and gravity.
    d.mode = ParticleDefinition::Mode::Radial;
    // The first 1/60 s frame alone would allow over 1600 particles, so all 120 appear together and
    // age as one ring.
    d.duration = 0.02f;
    d.maxParticles = 120;
    d.emissionRate = 100000;
    d.life = 1;
    d.angle = 0;
    d.angleVariance = 180;
    d.startRadius = 0;
    d.endRadius = 150;
    d.seed = 3;
    return d;
}

// Steps a system that is not on a stage. The frame count is rounded, because a float quotient just
// below a whole number would lose a frame if cut off: 0.1 s must give 6 frames, not 5.
void run(ParticleSystem& system, float seconds) {
    for (int frames = static_cast<int>(std::lround(seconds / kFrame)); frames > 0; --frames) {
        system.update(kFrame);
    }
}

class ParticleSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sink captures this fixture, so TearDown has to remove it before the fixture is
        // destroyed.
        log::setSink([this](log::Level, std::string_view subsystem, std::string_view message) {
            lines_.push_back(std::string(subsystem) + ": " + std::string(message));
        });
    }
    void TearDown() override {
        log::setSink({});
        AutoreleasePool::instance().drain();
        TextureCache::instance().removeAllTextures();
        // The resource root is process-wide, and a directory set by one test would otherwise apply
        // to the next.
        FileUtils::instance().setResourceRoot({});
    }
    std::vector<std::string> lines_;
};

TEST_F(ParticleSystemTest, AFireworkBurstsOnceThenFallsAndEnds) {
    Node* parent = Node::create();
    ParticleSystem* system = ParticleSystem::createWithDefinition(firework());
    system->setAutoRemoveOnFinish(true);
    parent->addChild(system);
    // Late enough for the 0.05 s emission to be over and early enough for every spark to be alive.
    run(*system, 0.1f);
    EXPECT_EQ(system->particleCount(), 150u);
    EXPECT_FALSE(system->isActive());
    double up = 0;
    int quadrants[4] = {};
    for (const auto& p : system->particles()) {
        up += p.velocity.y;
        // The sign of x contributes 0 or 1 and the sign of y 0 or 2, so a spark going left and
        // down counts in quadrant 3. An even spread would put about 37 in each; the limit of 15
        // leaves room for chance.
        quadrants[(p.velocity.x >= 0 ? 0 : 1) + (p.velocity.y >= 0 ? 0 : 2)]++;
    }
    for (int q : quadrants) EXPECT_GT(q, 15) << "sparks fly every way";
    // This brings the age to 0.9 s, still below the shortest life, so both velocity sums cover the
    // same 150 sparks and their difference can be divided by 150.
    run(*system, 0.8f);
    double later = 0;
    for (const auto& p : system->particles()) later += p.velocity.y;
    // Gravity has pulled every spark down by 0.8 s * 300 units/s^2.
    EXPECT_NEAR((later - up) / 150, -0.8 * 300, 10);
    // Emission ended long ago, but the system stays attached while sparks are still alive.
    EXPECT_EQ(system->getParent(), parent);
    run(*system, 1.2f);  // longest life: 1.8 s
    EXPECT_EQ(system->particleCount(), 0u);
    EXPECT_EQ(system->getParent(), nullptr);
}

TEST_F(ParticleSystemTest, OnStageTheFrameLoopRunsItAndTakesItOffWhenDone) {
    Director& director = Director::instance();
    // The director is a singleton; the reset gives this test a fresh start whatever ran before it.
    director.reset();
    Scene* scene = Scene::create();
    director.runWithScene(scene);
    director.mainLoop(kFrame);
    // The main loop drains the autorelease pool and the scene lets go of a finished system, so
    // only this reference keeps it readable to the end.
    RefPtr<ParticleSystem> system = ParticleSystem::createWithDefinition(explodingRing());
    system->setAutoRemoveOnFinish(true);
    scene->addChild(system.get());
    // Half a second, which is half of the ring's life.
    for (int i = 0; i < 30; ++i) director.mainLoop(kFrame);
    EXPECT_EQ(system->particleCount(), 120u);
    director.pause();  // a paused engine holds its effects still
    // A copy, so that later movement of the particle cannot change the value compared against.
    const Vec2 held = system->particles()[0].position;
    for (int i = 0; i < 30; ++i) director.mainLoop(kFrame);
    EXPECT_EQ(system->particles()[0].position, held);
    director.resume();
    // With the 30 frames before the pause this makes 70, about 1.17 s, past the one-second life.
    // The paused frames do not count.
    for (int i = 0; i < 40; ++i) director.mainLoop(kFrame);
    EXPECT_EQ(system->getParent(), nullptr);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    // Put back on stage and restarted, it runs again.
    system->resetSystem();
    scene->addChild(system.get());
    for (int i = 0; i < 10; ++i) director.mainLoop(kFrame);
    EXPECT_EQ(system->particleCount(), 120u);
    director.reset();
}

TEST_F(ParticleSystemTest, AnExplodingRingWidensEvenlyInEveryDirection) {
    ParticleSystem* system = ParticleSystem::createWithDefinition(explodingRing());
    run(*system, 0.5f);
    ASSERT_EQ(system->particleCount(), 120u);
    int quadrants[4] = {};
    for (const auto& p : system->particles()) {
        // Halfway through their life, all sit halfway out, within a frame's travel.
        EXPECT_NEAR(p.position.length(), 75, 4);
        quadrants[(p.position.x >= 0 ? 0 : 1) + (p.position.y >= 0 ? 0 : 2)]++;
    }
    for (int q : quadrants) EXPECT_GT(q, 15);
}

TEST_F(ParticleSystemTest, TheSameSeedReplaysTheSameEffect) {
    ParticleSystem* a = ParticleSystem::createWithDefinition(firework());
    ParticleSystem* b = ParticleSystem::createWithDefinition(firework());
    ParticleDefinition other = firework();
    other.seed = 8;
    ParticleSystem* c = ParticleSystem::createWithDefinition(other);
    for (ParticleSystem* s : {a, b, c}) run(*s, 0.5f);
    // The loop below indexes the other lists by a's count. At 0.5 s each system is full at 150 and
    // no spark has reached its shortest life.
    ASSERT_EQ(a->particleCount(), b->particleCount());
    bool differs = false;
    for (std::size_t i = 0; i < a->particleCount(); ++i) {
        EXPECT_EQ(a->particles()[i].position, b->particles()[i].position);
        // One differing position is enough to show that the seed matters; some particles may
        // coincide.
        differs |= !(a->particles()[i].position == c->particles()[i].position);
    }
    EXPECT_TRUE(differs);
}

TEST_F(ParticleSystemTest, EmissionRateAndEndlessDuration) {
    ParticleDefinition d;
    // A negative duration means emission without end, as the check after 21 seconds confirms.
    d.duration = -1;
    d.maxParticles = 1000;
    d.emissionRate = 30;
    d.life = 2;
    ParticleSystem* system = ParticleSystem::createWithDefinition(d);
    run(*system, 1.0f);
    EXPECT_NEAR(static_cast<double>(system->particleCount()), 30, 1);
    run(*system, 20.0f);
    EXPECT_TRUE(system->isActive());
    // After two seconds as many particles die as are born, so the count settles at 30 * 2 = 60,
    // far below the limit of 1000.
    EXPECT_NEAR(static_cast<double>(system->particleCount()), 60, 2);  // rate x life
    // Stopping ends emission only. Living particles run out their two seconds, so 2.1 s leaves
    // none.
    system->stopSystem();
    run(*system, 2.1f);
    EXPECT_EQ(system->particleCount(), 0u);
    system->resetSystem();
    run(*system, 1.0f);
    EXPECT_GT(system->particleCount(), 20u);
}

TEST_F(ParticleSystemTest, AdditiveParticlesAddLightNormalOnesCover) {
    for (bool additive : {true, false}) {
        ParticleDefinition d;
        d.duration = 0.01f;
        // Limits the effect to a single particle, so the pixel values below come from one blend
        // and not from several overlapping ones.
        d.maxParticles = 1;
        d.emissionRate = 1000;
        d.life = 10;
        d.startSize = 8;
        d.startColor = {1, 0, 0, 1};
        // Equal to the start colour, so the particle's age has no influence on the pixels.
        d.endColor = {1, 0, 0, 1};
        d.additive = additive;
        ParticleSystem* system = ParticleSystem::createWithDefinition(d);
        system->setPosition(8, 8);
        run(*system, kFrame);
        ASSERT_EQ(system->particleCount(), 1u);
        Canvas canvas(16, 16);
        canvas.clear({100, 100, 100, 255});
        system->visit(canvas, Affine::identity());
        // Pixels take four bytes, hence the factor 4. The particle sits at (8, 8), so this pixel
        // lies in its core.
        const std::uint8_t* centre = canvas.image().row(8) + 8 * 4;
        EXPECT_GT(centre[0], 180) << additive;
        // Adding pure red leaves the background's green at 100. Covering replaces the background,
        // so its green falls towards 0.
        if (additive) {
            EXPECT_EQ(centre[1], 100);  // nothing taken away
        } else {
            EXPECT_LT(centre[1], 40);
        }
        const std::uint8_t* corner = canvas.image().row(0);
        EXPECT_EQ(corner[0], 100) << "an 8-unit particle stays near its centre";
    }
}

TEST_F(ParticleSystemTest, DefinitionsReadBackFromTheirPropertyList) {
    const ParticleDefinition d = explodingRing();
    ParticleDefinition back;
    PlistValue parsed;
    std::string error;
    // The definition goes through text and back, so the writer, the parser and fromPlist have to
    // agree on each field checked below.
    ASSERT_TRUE(parsePropertyList(writePropertyList(d.toPlist()), parsed, error)) << error;
    ASSERT_TRUE(ParticleDefinition::fromPlist(parsed, back, error)) << error;
    EXPECT_EQ(back.mode, ParticleDefinition::Mode::Radial);
    EXPECT_EQ(back.maxParticles, 120);
    EXPECT_EQ(back.endRadius, 150);
    EXPECT_EQ(back.angleVariance, 180);
    EXPECT_EQ(back.endColor, d.endColor);
    EXPECT_EQ(back.seed, 3);

    // Each text is a well-formed property list with one thing wrong in its meaning: an unknown
    // mode, a count of zero, a colour with three parts, a wrong type, a negative life, a number
    // too large for its field, or a top level that is no dictionary.
    const char* bad[] = {
        "<dict><key>mode</key><string>spiral</string></dict>",
        "<dict><key>maxParticles</key><integer>0</integer></dict>",
        "<dict><key>startColor</key><array><real>1</real><real>1</real><real>1</real></array></"
        "dict>",
        "<dict><key>additive</key><string>yes</string></dict>",
        "<dict><key>life</key><string>long</string></dict>",
        "<dict><key>life</key><real>-1</real></dict>",
        "<dict><key>seed</key><real>1e30</real></dict>",
        "<dict><key>gravity</key><array><real>0</real><real>-1e300</real></array></dict>",
        "<array/>",
    };
    for (const char* text : bad) {
        // The parser must accept the text, so that the refusal below can only come from fromPlist.
        ASSERT_TRUE(parsePropertyList(text, parsed, error)) << text;
        EXPECT_FALSE(ParticleDefinition::fromPlist(parsed, back, error)) << text;
        EXPECT_FALSE(error.empty());
    }
}

TEST_F(ParticleSystemTest, AFileThatCannotBeLoadedGivesAQuietPlaceholder) {
    FileUtils::instance().setResourceRoot(BIMO_TEST_DATA_DIR "/particles");
    ParticleSystem* system = ParticleSystem::create("none.plist");
    ASSERT_NE(system, nullptr);
    EXPECT_FALSE(system->isActive());
    // The placeholder has to take updates like any other system, and a full second of them must
    // add no further log lines.
    run(*system, 1);
    EXPECT_EQ(system->particleCount(), 0u);
    ASSERT_EQ(lines_.size(), 1u);
    EXPECT_EQ(lines_[0], "PARTICLE: cannot load 'none.plist': not found");

    // A file that does load is the counterpart: it starts active and remembers its name.
    ParticleSystem* ring = ParticleSystem::create("ring.plist");
    EXPECT_TRUE(ring->isActive());
    EXPECT_EQ(ring->picture(), "ring.plist");
    EXPECT_EQ(ring->definition().mode, ParticleDefinition::Mode::Radial);
    EXPECT_TRUE(ring->definition().additive);
    run(*ring, 0.2f);
    EXPECT_EQ(ring->particleCount(), 40u);
    // Its texture is missing: the texture cache reports it, a dot stands in.
    EXPECT_EQ(lines_.size(), 2u);
}

}  // namespace
}  // namespace engine
