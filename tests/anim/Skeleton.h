#pragma once
// A humanoid body for the animation tests: the game's skeleton, by name, with plausible bone lengths.
#include <string>

#include "platform/Runtime.h"

namespace test_skeleton {

inline Transform& Bone(const std::string& name, Transform& parent, glm::vec3 offset) {
    GameObject& o = CreateGameObject(name, &parent);
    o.transform().localPosition = offset;
    return o.transform();
}

// Builds Hips and everything under it below `root`; returns the model root it made.
inline Transform& Humanoid(Transform& root, const std::string& modelName = "Model") {
    Transform& model = Bone(modelName, root, {0, 0, 0});
    Transform& hips = Bone("Hips", model, {0, 0.95f, 0});
    Transform& spine = Bone("Spine", hips, {0, 0.1f, 0});
    Transform& chest = Bone("Chest", spine, {0, 0.2f, 0});
    Transform& neck = Bone("Neck", chest, {0, 0.25f, 0});
    Bone("Head", neck, {0, 0.1f, 0});
    for (const char* side : {"Left", "Right"}) {
        const float x = std::string(side) == "Left" ? -1.0f : 1.0f;
        Transform& upper = Bone(std::string(side) + "UpperArm", chest, {0.2f * x, 0.2f, 0});
        Transform& lower = Bone(std::string(side) + "LowerArm", upper, {0, -0.3f, 0});
        Bone(std::string(side) + "Hand", lower, {0, -0.27f, 0});
        Transform& thigh = Bone(std::string(side) + "UpperLeg", hips, {0.1f * x, -0.05f, 0});
        Transform& shin = Bone(std::string(side) + "LowerLeg", thigh, {0, -0.45f, 0});
        Bone(std::string(side) + "Foot", shin, {0, -0.43f, 0});
    }
    return model;
}

}  // namespace test_skeleton
