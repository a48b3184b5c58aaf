#include "bench/BookRecorder.h"

#include <chrono>
#include <numeric>

#include "bench/GamePlayer.h"
#include "hosts/book/ProgressRecorder.h"

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

// The recorder with a stopwatch round each of its calls: one sample a frame.
class TimedBook : public hosts::FrameObserver {
public:
    explicit TimedBook(hosts::book::ProgressRecorder& book) : book_(book) {}
    void beforeFrame(const std::vector<engine::TouchEvent>& touches, double time,
                     const ShownFrame& shown) override {
        const Clock::time_point start = Clock::now();
        book_.beforeFrame(touches, time, shown);
        pending_ = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
    void afterFrame(engine::Node* stage, double time) override {
        const Clock::time_point start = Clock::now();
        book_.afterFrame(stage, time);
        samples.push_back(pending_ +
                          std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::vector<double> samples;

private:
    hosts::book::ProgressRecorder& book_;
    double pending_ = 0;
};

}  // namespace

void benchBookRecorder(std::vector<Row>& rows) {
    GamePlayer player(engine::DeviceProfile::Android);
    int pages = 0;
    hosts::book::ProgressRecorder book([&pages](const hosts::book::BookEntry&) { ++pages; });
    TimedBook timed(book);
    // As on the real hosts, whose frames are all drawn: the recorder's look
    // at a frame is then only a copy.
    player.host.setDrawEveryFrame(true);
    player.host.setFrameObserver(&timed);
    bool played = player.launch() && player.waitFor("MainView", 10) &&
                  player.tap("comFiles/xieziUp.png") && player.changeScene("comFiles/xsUp.png") &&
                  player.waitFor("MainGameScene") && player.startSheet() &&
                  player.writeRemainingCharacters();
    player.host.setFrameObserver(nullptr);

    Row row = timedRow("book", "progress book recorder, a tracing run (mean a frame)", "",
                       timed.samples, kBookRecorderTargetMs);
    if (!played || pages < 20) {
        row.notMeasured = "the tracing run did not finish";
    } else if (!timed.samples.empty()) {
        // The mean, not the median: the few frames that keep a page (the
        // model's small picture is encoded then) are the cost.
        row.value = std::accumulate(timed.samples.begin(), timed.samples.end(), 0.0) /
                    static_cast<double>(timed.samples.size());
        row.note = std::to_string(pages) + " pages kept";
    }
    rows.push_back(row);
}

}  // namespace bench
