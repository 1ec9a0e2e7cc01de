#pragma once
// Draws a mesh with a material at its object's transform. Drawn while its object is shown and the
// renderer is enabled; headless runs keep the data only. The runtime's renderer list (Registry.h) holds the
// enabled ones for the front end.
#include "platform/Behaviour.h"
#include "platform/Registry.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

class MeshRenderer : public Behaviour, public Registered<MeshRenderer> {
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
