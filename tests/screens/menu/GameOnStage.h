#pragma once
// The game launched on the headless host in one profile, with the shared
// state back at a fresh launch's values and the error lines it writes kept.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/state/GameState.h"
#include "engine/core/Log.h"
#include "engine/runtime/Director.h"
#include "hosts/headless/GameLaunch.h"
#include "hosts/headless/HeadlessHost.h"
#include "hosts/headless/Scenario.h"
#include "hosts/shared/SceneQuery.h"

class GameOnStage {
public:
    explicit GameOnStage(engine::DeviceProfile profile,
                         const std::string& resources = BIMO_RESOURCE_DIR)
        : host(profile, hosts::headless::surfaceFor(profile)) {
        previousSink_ = engine::log::setSink(
            [this](engine::log::Level level, std::string_view subsystem, std::string_view message) {
                if (level == engine::log::Level::Error) {
                    errors.push_back(std::string(subsystem) + ": " + std::string(message));
                }
            });
        launched = hosts::headless::launchGame(host, resources);
    }
    ~GameOnStage() {
        resetGameState();
        engine::log::setSink(previousSink_);
    }

    // The layer of class `name` on stage, or null.
    template <class T = engine::Node>
    T* find(const std::string& name) const {
        return dynamic_cast<T*>(host.findByClass(name));
    }
    // Taps the shown button that shows `picture`; false when none is shown.
    bool tapPicture(const std::string& picture) {
        return hosts::headless::tapPicture(host, picture);
    }
    engine::Scene* running() const { return engine::Director::instance().getRunningScene(); }

    hosts::headless::HeadlessHost host;
    bool launched = false;
    std::vector<std::string> errors;

private:
    engine::log::Sink previousSink_;
};
