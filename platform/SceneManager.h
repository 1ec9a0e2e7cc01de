#pragma once
// Scene loading as behaviours call it; every load replaces the current scene. LoadSceneAsync keeps the
// current scene running while the new one is made over the next frames; loads asked for while one runs
// follow it in order (Runtime.h has the steps and what progress says).
#include <memory>
#include <string>
#include <string_view>

#include "platform/Runtime.h"

class SceneManager {
public:
    static void LoadScene(std::string_view name) { Runtime::Current().LoadScene(name); }
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name) {
        return Runtime::Current().LoadSceneAsync(name);
    }
    static Scene& GetActiveScene() { return Runtime::Current().activeScene(); }
};
