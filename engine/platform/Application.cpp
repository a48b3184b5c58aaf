/*
 * Registers the application on construction and unregisters it on destruction, unless another has
 * taken its place.
 */
#include "engine/platform/Application.h"

namespace engine {
namespace {

Application* shared = nullptr;

}  // namespace

Application::Application() { shared = this; }

Application::~Application() {
    if (shared == this) shared = nullptr;
}

Application* Application::sharedApplication() { return shared; }

}  // namespace engine
