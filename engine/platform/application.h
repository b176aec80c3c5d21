#pragma once
// The application base: hosts create one object of a derived class and call run().
#include "engine/base/geometry.h"

namespace eng {

struct GLContextAttrs {
    int red = 8;
    int green = 8;
    int blue = 8;
    int alpha = 8;
    int depth = 24;
    int stencil = 8;
    int samples = 0;
    bool operator==(const GLContextAttrs&) const = default;
};

class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The most recently constructed application, or null once it is destroyed.
    static Application* getInstance();

    // Hooks, in the order a host calls them.
    virtual void initGLContextAttrs() {}
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}

    // The director's frame interval (seconds).
    virtual void setAnimationInterval(double interval);

    // The attributes the GL context is created with; recorded for the host.
    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static GLContextAttrs getGLContextAttrs();

    // Asks for the GL attributes, then launches. True when the launch hook succeeded.
    bool run();

    // Host calls for the app leaving and re-entering the screen.
    void enterBackground() { applicationDidEnterBackground(); }
    void enterForeground() { applicationWillEnterForeground(); }
};

}  // namespace eng
