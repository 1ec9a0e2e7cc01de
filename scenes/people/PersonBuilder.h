#pragma once
// Walk-in customers are people: a low-poly, faceted body on a skeleton of named joints, dressed from
// the wardrobe (Wardrobe.h). Under a model root:
//   Hips > Spine > Chest > Neck > Head
//   Chest > LeftUpperArm > LeftLowerArm > LeftHand      (and the same on the right)
//   Hips > LeftUpperLeg > LeftLowerLeg > LeftFoot       (and the same on the right)
// The rest pose stands upright facing +Z with the arms hanging along -Y and the soles on the model
// root's y = 0; a man stands about 1.78 m, a woman about 1.70 m, her shoulders narrower and her hips
// wider. Every mesh is a child of the joint it moves with, so the animator only turns joints.
//
// Each outfit becomes one Preset of six part objects (hair, top, bottom, shoes, body, misc) under the
// model root; a part's PresetPart shows the pieces it has on the joints. Gender 0 is male; any other
// value builds the female body (a gender never set, -1, looks as it sounds: female).
#include <array>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/Scene.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "scenes/people/Wardrobe.h"
#include "shop/Preset.h"

class DynamicSkins;

struct PersonJoint {
    const char* name;
    const char* parent;  // null for Hips, which hangs from the model root
};
inline constexpr std::array<PersonJoint, 17> kPersonJoints{{
    {"Hips", nullptr},
    {"Spine", "Hips"},
    {"Chest", "Spine"},
    {"Neck", "Chest"},
    {"Head", "Neck"},
    {"LeftUpperArm", "Chest"},
    {"LeftLowerArm", "LeftUpperArm"},
    {"LeftHand", "LeftLowerArm"},
    {"RightUpperArm", "Chest"},
    {"RightLowerArm", "RightUpperArm"},
    {"RightHand", "RightLowerArm"},
    {"LeftUpperLeg", "Hips"},
    {"LeftLowerLeg", "LeftUpperLeg"},
    {"LeftFoot", "LeftLowerLeg"},
    {"RightUpperLeg", "Hips"},
    {"RightLowerLeg", "RightUpperLeg"},
    {"RightFoot", "RightLowerLeg"},
}};

// The meshes and paints people share: a customer template keeps one kit for every copy it builds, so
// twelve customers in one outfit draw with the same meshes and materials.
class PersonKit {
public:
    MeshRef MeshFor(const std::string& key, const std::function<MeshRef()>& make);
    // The mesh mirrored left for right (x to -x), made once per mesh; the kit must hold the mesh.
    MeshRef Mirrored(const MeshRef& mesh);
    MaterialRef Paint(Color colour);
    std::size_t meshCount() const { return meshes_.size() + mirrored_.size(); }

private:
    std::map<std::string, MeshRef> meshes_;
    std::map<const Mesh*, MeshRef> mirrored_;
    std::map<std::tuple<int, int, int, int>, MaterialRef> paints_;
};

struct PersonModel {
    GameObject* root = nullptr;
    Transform* hips = nullptr;    // the rig's root joint: the model's avatar
    std::vector<Preset> presets;  // one per outfit, in the wardrobe's order, every part hidden
};

// One gender's model under `parent` (named "MaleModel" or "FemaleModel") carrying every outfit's parts,
// all hidden, for DynamicSkins to show one of.
PersonModel BuildPersonModel(Scene& scene, Transform* parent, int gender, const std::vector<Outfit>& outfits,
                             PersonKit& kit);

// One person in one outfit, dressed and shown (a line-up, a figure in a scene).
PersonModel BuildPerson(Scene& scene, Transform* parent, int gender, const Outfit& outfit, PersonKit& kit);

// A walk-in customer's looks on its object: both models (hidden until it picks one), each with its
// avatar, and the DynamicSkins that picks gender, name and outfit on its first frame. Add the Animator
// to the object before this, so DynamicSkins finds it; bind `dressed` to the customer.
DynamicSkins& BuildCustomerLooks(Scene& scene, GameObject& customer, const Wardrobe& wardrobe,
                                 const CustomerNames& names, PersonKit& kit);
