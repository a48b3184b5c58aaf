#include "app/PicturesAhead.h"

#include "screens/menu/MainView.h"
#include "screens/menu/SplashScene.h"
#include "screens/results/ScoreView.h"
#include "screens/writing/WritingFrame.h"

namespace {

// A screen is a layer of the scene, or (the score screen) a layer over one.
template <class Screen>
bool shows(const engine::Scene* scene) {
    for (const engine::Node* layer : scene->getChildren()) {
        if (dynamic_cast<const Screen*>(layer)) return true;
        for (const engine::Node* child : layer->getChildren()) {
            if (dynamic_cast<const Screen*>(child)) return true;
        }
    }
    return false;
}

struct Ahead {
    bool (*screen)(const engine::Scene*);
    std::vector<std::string> pictures;
};

// Every picture the main menu loads, the largest first.
const std::vector<std::string> kMainMenu = {"comFiles/quanBg.png",     "StartView/yu.png",
                                            "comFiles/xieziUp.png",    "comFiles/xieziDown.png",
                                            "comFiles/jiangjieUp.png", "comFiles/jiangjieDown.png",
                                            "comFiles/jianghuUp.png",  "comFiles/jianghuDown.png",
                                            "comFiles/aboutUp.png",    "comFiles/aboutDown.png"};

// A writing sheet ends on the score screen, most often on its stars and
// jumping rabbit (a failed sheet shows smaller pictures), or goes back to
// the main menu.
std::vector<std::string> sheetEnds() {
    std::vector<std::string> pictures = {"ScoreView/success/light.png",
                                         "ScoreView/RedRabbit.png",
                                         "ScoreView/scoreBgS.png",
                                         "ScoreView/success/manyStar.png",
                                         "ScoreView/success/starAnimination.png",
                                         "ScoreView/success/finish.png"};
    pictures.insert(pictures.end(), kMainMenu.begin(), kMainMenu.end());
    return pictures;
}

// The main menu follows the splash and the score screen. From the main menu
// a child goes on to the tracing sheet or a calligraphy sheet: the words
// atlas is the tracing sheet's; the page, its two tiles and the mat are
// both sheets'. Together they are most of the time it takes to build
// either (the style maps are one a style, too many to hold). Then come the
// largest pictures of the puzzle and the lessons (not the about page's
// slides: the largest atlas of all, held for a page seldom opened).
const std::vector<Ahead>& table() {
    static const std::vector<Ahead> rows = {
        {shows<SplashScene>, kMainMenu},
        {shows<ScoreView>, kMainMenu},
        {shows<WritingFrame>, sheetEnds()},
        {shows<MainView>,
         {"MainGame/words.png", "MainGame/mainBg5.png", "MainGame/number/bgPng1.png",
          "MainGame/number/bgPng2.png", "MainGame/matts.png", "PinziGame/pin.png",
          "JiagouImage/mizige.png"}},
    };
    return rows;
}

}  // namespace

const std::vector<std::string>& picturesAhead(engine::Scene* onStage) {
    static const std::vector<std::string> none;
    if (!onStage) return none;
    for (const Ahead& row : table()) {
        if (row.screen(onStage)) return row.pictures;
    }
    return none;
}
