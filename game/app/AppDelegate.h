#pragma once
// The application object: launch, background and foreground of the module.
#include <memory>

#include "engine/base/geometry.h"
#include "engine/platform/application.h"

class AppDelegate : public eng::Application {
public:
    AppDelegate() = default;
    ~AppDelegate() override;

    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};

// The design resolution handed to the view.
extern const eng::Size kDesignSize;

// The one application object; the start hook replaces it, process exit deletes it.
extern std::unique_ptr<AppDelegate> s_application;

// The module's start hook, called by the host's glue when the native module starts.
void moduleStartHook(void* platformEnv = nullptr);
