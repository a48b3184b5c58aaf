#pragma once
// The game's application object, which the host's start-up code drives.
// Exactly one exists; constructing it registers it as the shared one.
namespace engine {

class Application {
public:
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;
    virtual ~Application();

    // The registered application, or null before one is created.
    static Application* sharedApplication();

    // Called once when the engine is ready; configures the director and
    // runs the first scene.
    virtual bool applicationDidFinishLaunching() = 0;
    // The app goes to the background / comes back to the foreground.
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    // Calls the launch handler; its result.
    bool run() { return applicationDidFinishLaunching(); }

protected:
    Application();
};

}  // namespace engine
