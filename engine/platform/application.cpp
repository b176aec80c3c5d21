#include "engine/platform/application.h"

#include "engine/base/log.h"
#include "engine/runtime/director.h"

namespace eng {

namespace {
Application* g_instance = nullptr;
GLContextAttrs g_attrs;
}  // namespace

Application::Application() { g_instance = this; }

Application::~Application() {
    if (g_instance == this) g_instance = nullptr;
}

Application* Application::getInstance() { return g_instance; }

void Application::setAnimationInterval(double interval) { Director::getInstance()->setAnimationInterval(interval); }

void Application::setGLContextAttrs(const GLContextAttrs& attrs) { g_attrs = attrs; }

GLContextAttrs Application::getGLContextAttrs() { return g_attrs; }

bool Application::run() {
    initGLContextAttrs();
    const bool launched = applicationDidFinishLaunching();
    if (!launched) log("application launch failed");
    return launched;
}

}  // namespace eng
