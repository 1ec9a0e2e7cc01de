#pragma once
// An avatar: which transform of a body model plays which joint, and the rest pose the model was built
// in. Clips name joints, not transforms, so one set of clips moves every customer body; a customer's
// male and female models each have an avatar, and the animator is handed the one that is shown
// (Animator::avatar). An avatar belongs to one model instance: build it when the model is built.
//
// The humanoid skeleton, by joint name (a hierarchy under the model's root):
//   Hips > Spine > Chest > Neck > Head
//   Chest > LeftUpperArm > LeftLowerArm > LeftHand,  Chest > RightUpperArm > RightLowerArm > RightHand
//   Hips > LeftUpperLeg > LeftLowerLeg > LeftFoot,   Hips > RightUpperLeg > RightLowerLeg > RightFoot
// Rest pose: standing, arms hanging along -Y, facing +Z. Clip rotations are Euler degrees in each
// joint's rest axes: +X swings a hanging limb backward (-X forward, so a bent elbow or knee is -X or
// +X), +Z swings it toward +X; +X on the spine leans forward.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/Ref.h"
#include "platform/Transform.h"

inline constexpr std::array<const char*, 17> kHumanoidJoints = {
    "Hips",         "Spine",    "Chest",         "Neck",          "Head",      "LeftUpperArm",
    "LeftLowerArm", "LeftHand", "RightUpperArm", "RightLowerArm", "RightHand", "LeftUpperLeg",
    "LeftLowerLeg", "LeftFoot", "RightUpperLeg", "RightLowerLeg", "RightFoot"};

class Avatar {
public:
    struct Joint {
        std::string name;
        Ref<Transform> transform;
        glm::quat restRotation{1, 0, 0, 0};
        glm::vec3 restPosition{0.0f};
    };

    // The humanoid joints found by name under `modelRoot` (depth first), in their present pose as the
    // rest pose. A joint the model lacks is left out and logged, naming the model.
    static std::shared_ptr<const Avatar> Humanoid(Transform& modelRoot);
    // Any named transforms, for rigs other than the humanoid one.
    static std::shared_ptr<const Avatar> FromJoints(
        std::string name, const std::vector<std::pair<std::string, Transform*>>& joints);

    const std::string& name() const { return name_; }
    const Joint* Find(std::string_view jointName) const;
    const std::vector<Joint>& joints() const { return joints_; }
    // Every joint of the humanoid skeleton is present.
    bool isHuman() const { return isHuman_; }

private:
    std::string name_;
    std::vector<Joint> joints_;
    bool isHuman_ = false;
};

// The first transform named `name` at or below `root`, depth first; null when there is none.
Transform* FindDescendant(Transform& root, std::string_view name);
