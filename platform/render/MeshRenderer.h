#pragma once
// Draws a mesh with a material at its object's transform. Drawn while its object is shown and the
// renderer is enabled; headless runs keep the data only. The runtime's renderer list (Registry.h) holds the
// enabled ones for the front end.
#include <memory>

#include "platform/Behaviour.h"
#include "platform/Ref.h"
#include "platform/Registry.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

class RigidSkin;

class MeshRenderer : public Behaviour, public Registered<MeshRenderer> {
public:
    MeshRenderer() = default;
    MeshRenderer(MeshRef m, MaterialRef mat) : mesh(std::move(m)), material(std::move(mat)) {}
    ~MeshRenderer() override;

    MeshRef mesh;
    MaterialRef material;
    bool castShadows = true;
    // The jointed figure this renderer is a piece of (RigidSkin.h): while the skin lives, it draws this
    // piece and the renderer skips it. Set by RigidSkin::Adopt.
    Ref<RigidSkin> skin;

    // This renderer's own material: a copy of the shared one made at the first call, kept in
    // `material` and returned by every later call. A behaviour that changes its own object's look (a
    // car's filler pulsing its highlight) takes this one, so every other car drawn with the template's
    // material stays as it is (the copy shares its textures). Null when there is no material.
    Material* ownMaterial();

    void OnEnable() override;
    void OnDisable() override;

private:
    // The copy ownMaterial() made (a material set in `material` since is copied again).
    std::weak_ptr<Material> own_;
};
