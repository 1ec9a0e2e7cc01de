#pragma once
// The meshes and paints the copies of a template share: made by the first copy that asks for one and
// handed to every later copy, so a spawn builds objects, not geometry, and the renderer uploads each
// shape once. Nothing changes a mesh once made; a behaviour that recolours its own object works on a
// copy of its paint (MeshRenderer::ownMaterial), so sharing changes neither the game nor the picture.
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "platform/Color.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

class MeshKit {
public:
    MeshRef Box(glm::vec3 size) {
        return Find({Kind::Box, glm::vec4(size, 0.0f)}, [&] { return Mesh::Box(size); });
    }
    MeshRef Cylinder(float radius, float height, int segments) {
        return Find({Kind::Cylinder, {radius, height, static_cast<float>(segments), 0.0f}},
                    [&] { return Mesh::Cylinder(radius, height, segments); });
    }
    MeshRef Sphere(float radius, int segments) {
        return Find({Kind::Sphere, {radius, static_cast<float>(segments), 0.0f, 0.0f}},
                    [&] { return Mesh::Sphere(radius, segments); });
    }
    MaterialRef Paint(Color c, bool unlit = false) {
        for (auto& [key, material] : paints_)
            if (key.first == c && key.second == unlit) return material;
        auto m = Material::Create(c);
        m->unlit = unlit;
        paints_.emplace_back(std::pair{c, unlit}, m);
        return m;
    }

private:
    enum class Kind { Box, Cylinder, Sphere };
    struct Key {
        Kind kind;
        glm::vec4 size;
        bool operator==(const Key&) const = default;
    };
    template <class Make>
    MeshRef Find(const Key& key, Make make) {
        for (auto& [k, mesh] : meshes_)
            if (k == key) return mesh;
        MeshRef mesh = make();
        meshes_.emplace_back(key, mesh);
        return mesh;
    }

    std::vector<std::pair<Key, MeshRef>> meshes_;
    std::vector<std::pair<std::pair<Color, bool>, MaterialRef>> paints_;
};
