#pragma once
// Scene loading as behaviours call it; every load replaces the current scene.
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
