#include "platform/camera/CameraBrain.h"

#include <algorithm>

#include "platform/camera/CameraSystem.h"
#include "platform/physics/Physics.h"

namespace {
// The eye's room on its way during a blend: what comes nearer than this is in the way.
constexpr float kEyeRadius = 0.1f;

float EaseInOut(float t) {
    return t * t * (3.0f - 2.0f * t);
}
}  // namespace

void CameraSystem::AfterLateUpdate(float deltaTime) {
    const auto& brains = runtime_.registry<CameraBrain>().all();
    for (std::size_t i = 0; i < brains.size(); ++i)
        brains[i]->Think(deltaTime);
}

CameraBrain* CameraSystem::brain() const {
    return runtime_.registry<CameraBrain>().front();
}

CameraBrain::~CameraBrain() {
    Leave();
}

CameraBrain* CameraBrain::current() {
    return Runtime::HasCurrent() ? Runtime::Current().Get<CameraSystem>().brain() : nullptr;
}

void CameraBrain::OnEnable() {
    Join();
    // Start on the shot of this moment, without a blend from wherever a previous scene looked.
    active_ = LiveCamera();
    hasShot_ = TargetPose(output_);
    blending_ = false;
}

void CameraBrain::OnDisable() {
    Leave();
}

VirtualCamera* CameraBrain::LiveCamera() const {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* v : Runtime::Current().registry<VirtualCamera>().all())
        if (v->live() && (!best || v->liveStamp() > best->liveStamp())) best = v;
    return best;
}

bool CameraBrain::TargetPose(CameraPose& pose) const {
    if (VirtualCamera* v = active_.get()) {
        pose = v->pose();
        // A virtual camera has no clip planes of its own: it keeps the first-person camera's.
        if (const Camera* c = firstPersonCamera ? firstPersonCamera.get() : Camera::main()) {
            pose.nearClip = c->nearClipPlane;
            pose.farClip = c->farClipPlane;
        }
        return true;
    }
    if (const Camera* c = firstPersonCamera ? firstPersonCamera.get() : Camera::main()) {
        pose = c->pose();
        return true;
    }
    return false;
}

void CameraBrain::Think(float deltaTime) {
    VirtualCamera* live = LiveCamera();
    if (live != active_.get() || (active_.empty() != (live == nullptr))) {
        from_ = output_;
        active_ = live;
        elapsed_ = 0.0f;
        blending_ = hasShot_ && blendTime > 0.0f;
    }
    CameraPose target = output_;
    if (!TargetPose(target)) return;  // nothing to look through: hold the last view
    if (blending_) {
        elapsed_ += std::max(0.0f, deltaTime);
        // Steps of float seconds add up just short of the blend time; that last sliver counts as done.
        float t = elapsed_ / blendTime;
        if (t >= 1.0f - 1e-5f) t = 1.0f;
        const CameraPose next = CameraPose::Lerp(from_, target, EaseInOut(t));
        const float step = glm::length(next.position - output_.position);
        if (hasShot_ && step > 1e-4f &&
            Physics::FreeDistance(output_.position, next.position, kEyeRadius) < step - 1e-4f) {
            output_ = target;  // the way goes through something solid: cut
            blending_ = false;
        } else {
            output_ = next;
            if (t >= 1.0f) blending_ = false;
        }
    } else {
        output_ = target;
    }
    hasShot_ = true;
}
