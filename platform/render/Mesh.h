#pragma once
// Triangle meshes with texture coordinates: the procedural low-poly shapes the game is drawn with, and
// the data mesh colliders are built from (a ray hit can then report its texture coordinate).
// Positions are in the object's local space, +Y up, +Z forward.
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

struct Mesh {
    std::string name;
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
    // Three per triangle, counter-clockwise about the outward normal (right-hand rule in these coordinates).
    std::vector<unsigned> indices;

    // Axis-aligned box centred on the origin; every face has its own vertices and uv 0..1.
    static std::shared_ptr<Mesh> Box(glm::vec3 size = glm::vec3(1.0f));
    // A quad in the XY plane facing -Z (toward a viewer in front of it), uv 0..1.
    static std::shared_ptr<Mesh> Quad(glm::vec2 size = glm::vec2(1.0f));
    // Upright cylinder (along Y) centred on the origin.
    static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 1.0f, int segments = 16);
    // Upright capsule (along Y) centred on the origin; `height` includes the caps.
    static std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2.0f, int segments = 12);
    static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 12);
    // Smallest box holding every position.
    void Bounds(glm::vec3& min, glm::vec3& max) const;
};
using MeshRef = std::shared_ptr<const Mesh>;
