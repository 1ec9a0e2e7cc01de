/*
 * Makes scene objects of three kinds (solid, seen only, empty) by the same steps: create under the
 * given parent or the station's root, set the local position, add what the kind needs. Both
 * visible kinds take their material from Paint(), which keeps one per colour in a map. A change to
 * such a material therefore shows on all pieces that share it.
 */
#include "scenes/gameplay/StationBuilder.h"

#include <cmath>

#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"

MaterialRef StationBuilder::Paint(Color colour, bool unlit) {
    // Rounding to whole steps (0.5 gives 127.5, so 128) lets nearly equal floats meet at one key.
    auto b = [](float v) { return static_cast<int>(std::lround(v * 255.0f)); };
    auto key = std::make_tuple(b(colour.r), b(colour.g), b(colour.b), b(colour.a), unlit);
    // A new key inserts an empty reference, which the test below then fills.
    MaterialRef& m = paints_[key];
    if (!m) {
        m = Material::Create(colour);
        m->unlit = unlit;
    }
    return m;
}

GameObject& StationBuilder::Block(const std::string& name, glm::vec3 size, Color colour, glm::vec3 position,
                                  Transform* parent) {
    GameObject& o = scene_.CreateObject(name, Parent(parent));
    o.transform().localPosition = position;
    o.AddComponent<MeshRenderer>(Mesh::Box(size), Paint(colour));
    // Solid: the player's body and the navigation bake see every block (walls, counters, floors).
    o.AddComponent<BoxCollider>().size = size;
    return o;
}

GameObject& StationBuilder::Decor(const std::string& name, MeshRef mesh, Color colour, glm::vec3 position,
                                  Transform* parent) {
    GameObject& o = scene_.CreateObject(name, Parent(parent));
    o.transform().localPosition = position;
    o.AddComponent<MeshRenderer>(std::move(mesh), Paint(colour));
    return o;
}

GameObject& StationBuilder::Empty(const std::string& name, glm::vec3 position, Transform* parent) {
    GameObject& o = scene_.CreateObject(name, Parent(parent));
    o.transform().localPosition = position;
    return o;
}
