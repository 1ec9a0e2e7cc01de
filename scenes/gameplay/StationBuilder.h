#pragma once
// The helpers the station's static world is built with. Every solid block of the station (ground,
// road, slabs, walls, counters, furniture) goes through Block(), so whatever a solid block needs
// besides its look (its collider) is added in one place. Decor() is for what nobody bumps into:
// painted lines, lamps' glow, leaves, things out of reach. Materials are shared per colour.
#include <map>
#include <string>
#include <tuple>

#include <glm/glm.hpp>

#include "platform/Color.h"
#include "platform/Scene.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

class StationBuilder {
public:
    StationBuilder(Scene& scene, GameObject& root) : scene_(scene), root_(root) {}

    // A solid box of `size` centred at `position` (local to `parent`, the station's root if none).
    // A colour with alpha below 1 is see-through (glass).
    GameObject& Block(const std::string& name, glm::vec3 size, Color colour, glm::vec3 position,
                      Transform* parent = nullptr);
    // A shape that is only seen (no collider), centred at `position` like Block.
    GameObject& Decor(const std::string& name, MeshRef mesh, Color colour, glm::vec3 position,
                      Transform* parent = nullptr);
    // An empty object (a group, a place, a path point).
    GameObject& Empty(const std::string& name, glm::vec3 position, Transform* parent = nullptr);
    // The material every piece of this colour shares; `unlit` ones glow (lamps, screens).
    MaterialRef Paint(Color colour, bool unlit = false);

    Scene& scene() { return scene_; }
    GameObject& root() { return root_; }

private:
    Transform* Parent(Transform* parent) { return parent ? parent : &root_.transform(); }
    Scene& scene_;
    GameObject& root_;
    std::map<std::tuple<int, int, int, int, bool>, MaterialRef> paints_;
};
