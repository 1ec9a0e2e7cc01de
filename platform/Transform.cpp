/*
 * Keeps a transform's world pose as a cache over its local values. A write that changes a local
 * value marks the transform and its subtree stale and tells the listeners; the next read brings
 * the parents up to date first, rebuilds the pose from theirs and clears the mark. World setters
 * convert their value into the parent's space and write the local value, so they take the same
 * path. A stale transform stays silent, so a listener has to read it after a notice to hear of the
 * next move.
 */
#include "platform/Transform.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "platform/GameObject.h"
#include "platform/Runtime.h"
#include "platform/Scene.h"

namespace {
// Brings an angle into [0, 360): 725 gives 5, and -90, whose sign fmod keeps, gives 270.
float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f) d += 360.0f;
    // fmod can hand back 360 for tiny negative inputs after the addition
    if (d >= 360.0f) d -= 360.0f;
    return d;
}
}  // namespace

glm::quat Transform::Euler(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return qy * qx * qz;  // Z applied first, then X, then Y
}

glm::vec3 Transform::ToEuler(const glm::quat& q) {
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // glm is column-major: m[col][row]. For R = Ry Rx Rz: R(1,2) = -sin x.
    const float r12 = m[2][1];
    // Rounding can carry the entry just past 1, where asin would give NaN.
    const float sx = std::clamp(-r12, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);  // R(0,2), R(2,2)
        z = std::atan2(m[0][1], m[1][1]);  // R(1,0), R(1,1)
    } else {
        // Looking straight up or down: roll and yaw turn about the same axis; put it all in yaw.
        z = 0.0f;
        // With pitch at 90, yaw 30 and roll 10 come back as yaw 20 and roll 0, which is the same
        // rotation.
        y = std::atan2(-m[0][2], m[0][0]);  // -R(2,0), R(0,0)
    }
    return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

glm::quat Transform::LookRotation(const glm::vec3& forward, const glm::vec3& up) {
    const float len = glm::length(forward);
    // A direction too short to normalise gives the identity instead of a division by nearly zero.
    if (len < 1e-6f) return glm::quat(1, 0, 0, 0);
    const glm::vec3 f = forward / len;
    glm::vec3 u = up;
    // An up parallel to forward, or of zero length, leaves the roll undefined, so another axis
    // stands in. Looking along (0, 1, 0) with the default up takes +Z, since f.y is not below 0.9.
    if (glm::length(glm::cross(u, f)) < 1e-6f)
        u = std::abs(f.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, 1);
    return glm::quatLookAtLH(f, u);
}

Transform::Transform() = default;

void Transform::Recompute() const {
    const glm::vec3& p = localPosition;
    const glm::quat& q = localRotation;
    const glm::vec3& k = localScale;
    // Read from right to left: scale first, then rotation, then translation.
    const glm::mat4 local =
        glm::translate(glm::mat4(1.0f), p) * glm::mat4_cast(q) * glm::scale(glm::mat4(1.0f), k);
    if (parent_) {
        // The parent's cached values are used just below, so they must be fresh. This climbs until
        // it meets a transform that is up to date or a root.
        parent_->Update();
        world_ = parent_->world_ * local;
        worldRotation_ = glm::normalize(parent_->worldRotation_ * q);
        lossyScale_ = parent_->lossyScale_ * k;
    } else {
        world_ = local;
        worldRotation_ = q;
        lossyScale_ = k;
    }
    stale_ = false;
    // Only marked here; worldToLocalMatrix works out the inverse when it is first asked for.
    inverseStale_ = true;
}

void Transform::Invalidate() {
    if (stale_) return;
    // Mark and count are set before the listeners run, because a listener may read the pose at
    // once and so clear the mark again.
    stale_ = true;
    ++changes_;
    for (TransformListener* l : listeners_)
        l->TransformMoved();
    for (Transform* c : children_)
        c->Invalidate();
}

void Transform::TellHierarchyChanged() {
    for (TransformListener* l : listeners_)
        l->HierarchyChanged();
    for (Transform* c : children_)
        c->TellHierarchyChanged();
}

void Transform::AddListener(TransformListener* listener) {
    // Adding the same listener again keeps one entry, so a move reaches it once.
    if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
    Update();  // from now on every change is told
}

void Transform::RemoveListener(TransformListener* listener) {
    std::erase(listeners_, listener);
}

const glm::mat4& Transform::localToWorldMatrix() const {
    Update();
    return world_;
}

const glm::mat4& Transform::worldToLocalMatrix() const {
    Update();
    if (inverseStale_) {
        inverse_ = glm::inverse(world_);
        inverseStale_ = false;
    }
    return inverse_;
}

glm::vec3 Transform::position() const {
    // A root too is brought up to date when read: a transform still marked stale would not tell its
    // listeners of the next move.
    Update();
    return parent_ ? glm::vec3(world_[3]) : glm::vec3(localPosition);
}

void Transform::SetPosition(const glm::vec3& world) {
    // Under a parent at (10, 0, 0) with scale 2, the world point (14, 0, 0) becomes the local (2,
    // 0, 0).
    localPosition = parent_ ? glm::vec3(parent_->worldToLocalMatrix() * glm::vec4(world, 1.0f)) : world;
}

glm::quat Transform::rotation() const {
    Update();
    return parent_ ? worldRotation_ : glm::quat(localRotation);
}

void Transform::SetRotation(const glm::quat& world) {
    // World is parent times local, so the parent's inverse goes on the left. Normalising keeps
    // rounding errors from building up over repeated turns.
    localRotation =
        parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * world) : glm::normalize(world);
}

glm::vec3 Transform::eulerAngles() const {
    return ToEuler(rotation());
}
void Transform::SetEulerAngles(const glm::vec3& degrees) {
    SetRotation(Euler(degrees));
}
glm::vec3 Transform::localEulerAngles() const {
    return ToEuler(localRotation);
}
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
    localRotation = Euler(degrees);
}

glm::vec3 Transform::lossyScale() const {
    Update();
    return parent_ ? lossyScale_ : glm::vec3(localScale);
}

glm::vec3 Transform::forward() const {
    return rotation() * glm::vec3(0, 0, 1);
}
glm::vec3 Transform::right() const {
    return rotation() * glm::vec3(1, 0, 0);
}
glm::vec3 Transform::up() const {
    return rotation() * glm::vec3(0, 1, 0);
}
void Transform::SetForward(const glm::vec3& direction) {
    SetRotation(LookRotation(direction));
}

void Transform::LookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp) {
    const glm::vec3 d = worldPoint - position();
    // A point at the transform's own position keeps the present rotation; LookRotation would reset
    // it to the identity.
    if (glm::length(d) < 1e-6f) return;
    SetRotation(LookRotation(d, worldUp));
}

void Transform::LookAt(const Transform& target, const glm::vec3& worldUp) {
    LookAt(target.position(), worldUp);
}

void Transform::Rotate(const glm::vec3& eulerDegrees, Space space) {
    const glm::quat q = Euler(eulerDegrees);
    if (space == Space::Self) {
        // On the right, the turn is about the transform's own axes; on the left, as below, about
        // the world's.
        localRotation = glm::normalize(localRotation.value() * q);
    } else {
        SetRotation(q * rotation());
    }
}

void Transform::Translate(const glm::vec3& offset, Space space) {
    // A Self offset is turned but not scaled: with a yaw of 90, (0, 0, 1) moves the object one
    // world unit along +X.
    SetPosition(position() + (space == Space::Self ? rotation() * offset : offset));
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(local, 1.0f));
}
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(world, 1.0f));
}
glm::vec3 Transform::TransformDirection(const glm::vec3& local) const {
    // Rotation alone is applied, so unlike in TransformPoint neither position nor scale changes
    // the result.
    return rotation() * local;
}
glm::vec3 Transform::InverseTransformDirection(const glm::vec3& world) const {
    return glm::inverse(rotation()) * world;
}

void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
    // Comes after the link is cleared, so listeners that read the pose now see that of a root. The
    // local values are left as they were.
    Invalidate();
    TellHierarchyChanged();
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent && newParent->IsChildOf(*this)) return;  // would make a cycle
    GameObject& self = gameObject();
    // Activity and world pose depend on the old parent, so they are taken before the detach.
    const bool wasActive = self.activeInHierarchy();
    const glm::vec3 p = position();
    const glm::quat r = rotation();
    const glm::vec3 s = lossyScale();
    DetachFromParent();
    if (newParent) {
        parent_ = newParent;
        newParent->children_.push_back(this);
        // Listeners told during the detach may have read the pose and cleared the mark, so it is
        // set again for the new parent.
        Invalidate();
        TellHierarchyChanged();
        Scene* target = newParent->gameObject().scene();
        if (target && target != self.scene() && Runtime::HasCurrent())
            Runtime::Current().MoveToScene(self, *target);
    }
    if (worldPositionStays) {
        // Written after the new link is in place, so the setters convert into the new parent's
        // space.
        SetPosition(p);
        SetRotation(r);
        // A world scale of 6 under a parent scale of 2 becomes a local 3. On an axis where the
        // parent's scale is 0 the world scale is taken as it is, to avoid dividing by zero.
        const glm::vec3 ps = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
        localScale = glm::vec3(ps.x != 0 ? s.x / ps.x : s.x, ps.y != 0 ? s.y / ps.y : s.y,
                               ps.z != 0 ? s.z / ps.z : s.z);
    }
    const bool nowActive = self.activeInHierarchy();
    // Reported last, when hierarchy, scene and pose are settled, and only if the activity really
    // differs.
    if (wasActive != nowActive && Runtime::HasCurrent())
        Runtime::Current().ActivationChanged(self, nowActive);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    // Clamped after the removal, so the index is the place in the final list: moving A to 2 in A,
    // B, C gives B, C, A.
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

Transform* Transform::Find(std::string_view path) const {
    const auto slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (Transform* c : children_) {
        if (c->gameObject().name == head) {
            if (slash == std::string_view::npos) return c;
            // Siblings may share a name, so a dead end goes on to the next: with two children "A"
            // of which the second holds "B", "A/B" is still found.
            if (Transform* found = c->Find(path.substr(slash + 1))) return found;
        }
    }
    return nullptr;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return *t;
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}
