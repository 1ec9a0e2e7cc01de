#pragma once
// A loaded scene: it owns its game objects (a flat list in creation order; the hierarchy lives in the
// transforms). Built by a registered builder (SceneManager.h) and replaced whole by the next load.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/GameObject.h"

class Scene {
public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    const std::string& name() const { return name_; }

    // Creates an empty, shown object in this scene, under `parent` if given (then in the parent's scene).
    GameObject& CreateObject(std::string name, Transform* parent = nullptr);

    // Root objects in creation order.
    std::vector<GameObject*> GetRootGameObjects() const;
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

    // The first object with this name (shown or not) in creation order; null when none.
    GameObject* FindAny(std::string_view name) const;

    // The name to give the next object of `kind` that the game spawns into this scene, "Customer 1",
    // "Customer 2", ...: numbered per kind in spawn order from the scene's load, so a scenario can
    // name the second car of a session whatever else came and went.
    std::string NextSpawnName(std::string_view kind);

private:
    friend class Runtime;
    friend class Transform;
    std::string name_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::map<std::string, int, std::less<>> spawned_;
};
