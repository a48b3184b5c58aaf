// The progress book only watches. Whole playthroughs, played once without
// the book and once with it, show the same scene on every frame and leave
// the same sound log; the book meanwhile fills with what was written.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "hosts/book/ProgressRecorder.h"
#include "screens/menu/StyleTable.h"
#include "screens/puzzle/PinziScene.h"
#include "tests/e2e/Child.h"

namespace e2e {
namespace {

// The sheets name their thumbnails by the wall clock, which moves on between
// the two runs; nothing else in a dump depends on it.
std::string withoutTimeStamps(std::string dump) {
    for (const char* stamp : {"IMG", "image-"}) {
        const std::size_t length = std::char_traits<char>::length(stamp);
        for (std::size_t at = dump.find(stamp); at != std::string::npos;
             at = dump.find(stamp, at + 1)) {
            for (std::size_t k = at + length; k < dump.size() && k < at + length + 14 &&
                                              std::isdigit(static_cast<unsigned char>(dump[k]));
                 ++k) {
                dump[k] = '#';
            }
        }
    }
    return dump;
}

// Every frame's scene dump, after the book (when there is one) has watched it.
class Transcript : public hosts::FrameObserver {
public:
    explicit Transcript(hosts::book::ProgressRecorder* book) : book_(book) {}
    void beforeFrame(const std::vector<engine::TouchEvent>& touches, double time,
                     const ShownFrame& shown) override {
        if (book_) book_->beforeFrame(touches, time, shown);
    }
    void afterFrame(engine::Node* stage, double time) override {
        if (book_) book_->afterFrame(stage, time);
        frames.push_back(stage ? withoutTimeStamps(hosts::dumpJson(stage)) : "");
    }
    std::vector<std::string> frames;

private:
    hosts::book::ProgressRecorder* book_;
};

constexpr long kSameSeed = 20261225;
std::time_t sameShuffle() { return kSameSeed; }

struct Played {
    std::vector<std::string> frames;
    std::string sound;
};

// A tracing run to five stars, a calligraphy run, and puzzle pieces taken,
// dragged and finished, in one launch.
Played play(DeviceProfile profile, hosts::book::ProgressRecorder* book) {
    // Both runs draw the same fireworks, brush turns and shuffles.
    srand48(kSameSeed);
    const auto wallClock = PinziScene::shuffleClock;
    PinziScene::shuffleClock = sameShuffle;
    Child child(profile);
    Transcript transcript(book);
    child.host.setFrameObserver(&transcript);
    child.waitForMainMenu();
    child.press("comFiles/xieziUp.png");
    child.press("comFiles/xsUp.png", 1.2);
    child.press("MainGame/start_up.png");
    for (int k = 0; k < 20; ++k) child.traceCharacter(k != 3);
    child.host.advance(2.1);
    child.press("ScoreView/button/backHome_up.png", 1.5);
    child.waitForMainMenu();

    child.press("comFiles/xieziUp.png");
    child.press(std::string(kStyleTable[4].buttonUp), 1.2);
    child.press("MainGame/start_up.png");
    for (int k = 0; k < 20; ++k) child.brushCharacter();
    child.host.advance(2.1);
    child.press("ScoreView/button/backHome_up.png", 1.5);
    child.waitForMainMenu();

    child.press("comFiles/jianghuUp.png", 0.5);
    child.press("comFiles/cancleUp.png");
    child.press(std::string(kStyleTable[1].buttonUp));
    for (int k = 0; k < 3; ++k) {
        for (int piece = 1; child.host.findByTag(PinziScene::kPieceButtonTag + piece); ++piece) {
            child.host.tapNode(child.host.findByTag(PinziScene::kPieceButtonTag + piece));
            child.host.advance(0.1);
        }
        child.host.advance(2.5);
        child.host.drag({{500, 300}, {530, 280}});
        child.press("comFiles/finishUp.png");
        child.press("PinziGame/nextUp.png");
    }
    child.press("MainGame/back_up.png", 1.5);
    child.waitForMainMenu();
    child.host.setFrameObserver(nullptr);
    PinziScene::shuffleClock = wallClock;

    Played run{std::move(transcript.frames), {}};
    for (const engine::AudioEvent& e : hosts::headless::simulatedAudio().log()) {
        run.sound += e.call + " " + e.path + " " + std::to_string(e.time) + " " +
                     std::to_string(e.loop) + " " + std::to_string(e.volume) + " " +
                     std::to_string(e.id) + " " + std::to_string(e.ok) + "\n";
    }
    return run;
}

class BookUnseen : public testing::TestWithParam<DeviceProfile> {};

TEST_P(BookUnseen, EveryFrameAndTheSoundLogAreTheSameWithTheBookOnAndOff) {
    const Played without = play(GetParam(), nullptr);
    std::vector<hosts::book::BookEntry> pages;
    hosts::book::ProgressRecorder book(
        [&pages](const hosts::book::BookEntry& page) { pages.push_back(page); });
    const Played with = play(GetParam(), &book);

    ASSERT_EQ(with.frames.size(), without.frames.size());
    for (std::size_t frame = 0; frame < with.frames.size(); ++frame) {
        ASSERT_EQ(with.frames[frame], without.frames[frame]) << "frame " << frame;
    }
    EXPECT_EQ(with.sound, without.sound);
    EXPECT_GT(without.frames.size(), 3000u);
    // 20 traced and 20 brushed characters with their two results, three pieces of puzzle.
    ASSERT_EQ(pages.size(), 45u);
    EXPECT_EQ(pages[20].kind, "score");
    EXPECT_EQ(pages[20].stars, 5);
    EXPECT_EQ(pages[41].practice, "calligraphy");
    EXPECT_EQ(pages[44].practice, "puzzle");
}

INSTANTIATE_TEST_SUITE_P(Profiles, BookUnseen,
                         testing::Values(DeviceProfile::Android, DeviceProfile::iPad));

}  // namespace
}  // namespace e2e
