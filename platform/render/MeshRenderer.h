#pragma once
// Draws a mesh with a material at its object's transform. Drawn while its object is shown and the
// renderer is enabled; headless runs keep the data only. The renderer list (InstanceList) holds the
// enabled ones for the front end.
#include "platform/Behaviour.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

class MeshRenderer : public Behaviour {
public:
    MeshRenderer() = default;
    MeshRenderer(MeshRef m, MaterialRef mat) : mesh(std::move(m)), material(std::move(mat)) {}
    ~MeshRenderer() override;

    MeshRef mesh;
    MaterialRef material;
    bool castShadows = true;

    void OnEnable() override;
    void OnDisable() override;
};
