/*
 * Records which transforms stand for which joints, together with the local pose they have at that
 * moment. That pose becomes the rest pose, so an avatar has to be built before anything animates
 * the model.
 */
#include "platform/anim/Avatar.h"

#include <fmt/format.h>

#include "platform/GameObject.h"
#include "platform/Log.h"

// Tests the root itself, then searches each child's whole branch before the next sibling; with
// duplicate names the first in that order wins.
Transform* FindDescendant(Transform& root, std::string_view name) {
    if (root.gameObject().name == name) return &root;
    for (Transform* child : root.children())
        if (Transform* found = FindDescendant(*child, name)) return found;
    return nullptr;
}

std::shared_ptr<const Avatar> Avatar::Humanoid(Transform& modelRoot) {
    auto avatar = std::make_shared<Avatar>();
    avatar->name_ = modelRoot.gameObject().name;
    std::string missing;
    for (const char* jointName : kHumanoidJoints) {
        Transform* t = FindDescendant(modelRoot, jointName);
        // A missing joint gets no entry, so Find returns null for it and Animator::Bind falls back
        // to searching below its own object.
        if (!t) {
            missing += missing.empty() ? jointName : fmt::format(", {}", jointName);
            continue;
        }
        avatar->joints_.push_back(Joint{jointName, Ref<Transform>(t), t->localRotation, t->localPosition});
    }
    avatar->isHuman_ = missing.empty();
    if (!missing.empty())
        Debug::LogWarning(
            fmt::format("The model \"{}\" has no joints {}: they are not animated", avatar->name_, missing));
    return avatar;
}

std::shared_ptr<const Avatar> Avatar::FromJoints(
    std::string name, const std::vector<std::pair<std::string, Transform*>>& joints) {
    auto avatar = std::make_shared<Avatar>();
    avatar->name_ = std::move(name);
    // Null transforms are dropped without a log, and isHuman_ stays false whatever the names are.
    for (const auto& [jointName, t] : joints)
        if (t)
            avatar->joints_.push_back(
                Joint{jointName, Ref<Transform>(t), t->localRotation, t->localPosition});
    return avatar;
}

// The returned pointer leads into joints_, so it must not outlive the avatar.
const Avatar::Joint* Avatar::Find(std::string_view jointName) const {
    for (const Joint& j : joints_)
        if (j.name == jointName) return &j;
    return nullptr;
}
