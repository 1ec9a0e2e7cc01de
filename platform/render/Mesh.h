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

    // Faceted shapes (every face flat-shaded with its own vertices), for the low-poly look of people and
    // small props. All are centred on the origin like the shapes above.
    // A box whose bottom face is `bottom` (x, z) and whose top face is `top`, shifted by `topOffset`
    // (x, z): a limb, a shoe, a torso. A zero-sized face makes a pyramid.
    static std::shared_ptr<Mesh> TaperedBox(glm::vec2 bottom, glm::vec2 top, float height,
                                            glm::vec2 topOffset = glm::vec2(0.0f));
    // An upright prism with elliptic ends of radii (x, z), `bottomRadii` below and `topRadii` above, with
    // `segments` flat sides and flat caps.
    static std::shared_ptr<Mesh> Frustum(glm::vec2 bottomRadii, glm::vec2 topRadii, float height,
                                         int segments = 8);
    // An ellipsoid of semi-axes `radii`, `segments` facets round and half as many from pole to pole.
    static std::shared_ptr<Mesh> Ellipsoid(glm::vec3 radii, int segments = 8);

    struct Placed {
        std::shared_ptr<const Mesh> mesh;
        glm::mat4 transform{1.0f};
    };
    // One mesh made of several placed ones (pieces of one colour drawn as one: a head with its nose and
    // ears). A mirroring transform keeps its triangles facing outward.
    static std::shared_ptr<Mesh> Merge(const std::vector<Placed>& parts, std::string name = "Merged");
    // Smallest box holding every position.
    void Bounds(glm::vec3& min, glm::vec3& max) const;

    // A coarser version for drawing far away, where a software rasteriser pays for every triangle and
    // the eye sees none of them: the surface welded, simplified toward a fifth of its triangles (within
    // a seventh of its size), grown back toward the volume it had, and faceted again. Made from the mesh as
    // it is at the first call and kept with it; a mesh of a dozen triangles or fewer is its own coarse
    // version.
    const Mesh& Coarse() const;

private:
    // Not copied with the mesh: a copy may be changed, and makes its own.
    struct CoarseCache {
        std::shared_ptr<const Mesh> mesh;
        CoarseCache() = default;
        CoarseCache(const CoarseCache&) {}
        CoarseCache& operator=(const CoarseCache&) {
            mesh.reset();
            return *this;
        }
    };
    mutable CoarseCache coarse_;
};
using MeshRef = std::shared_ptr<const Mesh>;
