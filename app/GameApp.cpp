/*
 * Launching picks one row of a per-profile table and hands its parts to the director: the design
 * size, the search path and the first scene. The two background callbacks work as a pair guarded
 * by inBackground_: the first saves what was playing or paused, and the second reads it back.
 */
#include "app/GameApp.h"

#include "app/PicturesAhead.h"
#include "app/state/DeviceProfile.h"
#include "engine/audio/AudioEngine.h"
#include "engine/io/FileUtils.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "screens/menu/MainView.h"
#include "screens/menu/SplashScene.h"

namespace {

struct LaunchRow {
    engine::DeviceProfile profile;
    float width, height;
    bool ipadFolder;
    bool splashFirst;
};

constexpr LaunchRow kLaunchTable[] = {
    {engine::DeviceProfile::Android, 1136, 640, false, true},
    {engine::DeviceProfile::iPhone, 1136, 640, false, false},
    {engine::DeviceProfile::iPad, 1024, 768, true, false},
};

const LaunchRow& launchRow(engine::DeviceProfile profile) {
    for (const LaunchRow& row : kLaunchTable) {
        if (row.profile == profile) return row;
    }
    // A profile without a row of its own gets the first one, so the Android row has to stay at the
    // front.
    return kLaunchTable[0];
}

engine::Scene* firstScene(const LaunchRow& row) {
    // Only the Android row starts on the splash; the other two go straight to the main menu.
    if (!row.splashFirst) return MainView::scene();
    engine::Scene* scene = engine::Scene::create();
    if (scene) scene->addChild(SplashScene::create());
    return scene;
}

}  // namespace

bool GameApp::applicationDidFinishLaunching() {
    engine::Director& director = engine::Director::instance();
    director.attachView();
    director.setDisplayStats(false);
    director.setAnimationInterval(1.0 / 60);

    const LaunchRow& row = launchRow(deviceProfile());
    // The director's only fit policy is cover: the design area fills the
    // screen and what overflows one axis is cut off.
    director.setDesignResolutionSize(row.width, row.height);
    // Set before firstScene() builds anything, so that the first screen's pictures are already
    // looked up with this path.
    if (row.ipadFolder) engine::FileUtils::instance().setSearchPaths({"ipadHD"});

    director.setForesight(picturesAhead);
    director.runWithScene(firstScene(row));
    return true;
}

void GameApp::applicationDidEnterBackground() {
    // A second call in a row would find the music already paused, save that as "not playing" and
    // leave it silent on return.
    if (inBackground_) return;
    inBackground_ = true;
    engine::AudioEngine& audio = engine::AudioEngine::instance();
    musicWasPlaying_ = audio.isBackgroundMusicPlaying();
    engineWasPaused_ = engine::Director::instance().isPaused();
    audio.pauseBackgroundMusic();
    engine::Director::instance().stopAnimation();
}

void GameApp::applicationWillEnterForeground() {
    if (!inBackground_) return;
    inBackground_ = false;
    engine::Director& director = engine::Director::instance();
    if (musicWasPlaying_) engine::AudioEngine::instance().resumeBackgroundMusic();
    director.startAnimation();
    if (!engineWasPaused_) director.resume();
}
