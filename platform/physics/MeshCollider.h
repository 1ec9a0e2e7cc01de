#pragma once
// A static triangle mesh (a platform/render Mesh with texture coordinates). A ray hit on it reports
// the texture coordinate of the hit point, interpolated over the hit triangle (the solar panels' dirt
// mask is scrubbed where the ray lands). Triangle meshes never move as part of a dynamic body.
#include "platform/physics/Collider.h"
#include "platform/render/Mesh.h"

class btTriangleIndexVertexArray;

class MeshCollider : public Collider {
public:
    MeshCollider();
    ~MeshCollider() override;
    // Set before the object is shown; a different mesh later is picked up at the next sync.
    MeshRef sharedMesh;

    // Texture coordinate at a world point on triangle `triangle` (0,0 when the mesh has no uvs).
    glm::vec2 TextureCoordAt(int triangle, const glm::vec3& worldPoint) const;

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const glm::vec3& lossyScale) const override;
    glm::vec4 ShapeKey() const override;

private:
    mutable std::unique_ptr<btTriangleIndexVertexArray> triangles_;
    mutable std::vector<float> scaled_;
    mutable std::vector<int> indices_;
};
