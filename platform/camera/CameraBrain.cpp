#include "platform/camera/CameraBrain.h"

#include <algorithm>

#include "platform/render/InstanceList.h"

namespace {
float EaseInOut(float t) {
    return t * t * (3.0f - 2.0f * t);
}
}  // namespace

CameraBrain::~CameraBrain() {
    InstanceList<CameraBrain>::Remove(this);
    if (runtime_) runtime_->RemoveService(this);
}

CameraBrain* CameraBrain::current() {
    const auto& all = InstanceList<CameraBrain>::All();
    return all.empty() ? nullptr : all.front();
}

void CameraBrain::OnEnable() {
    InstanceList<CameraBrain>::Add(this);
    runtime_ = &Runtime::Current();
    runtime_->AddService(this);
    // Start on the shot of this moment, without a blend from wherever a previous scene looked.
    active_ = LiveCamera();
    hasShot_ = TargetPose(output_);
    blending_ = false;
}

void CameraBrain::OnDisable() {
    InstanceList<CameraBrain>::Remove(this);
    if (runtime_) runtime_->RemoveService(this);
    runtime_ = nullptr;
}

VirtualCamera* CameraBrain::LiveCamera() const {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* v : InstanceList<VirtualCamera>::All())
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

void CameraBrain::AfterLateUpdate(float deltaTime) {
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
        output_ = CameraPose::Lerp(from_, target, EaseInOut(t));
        if (t >= 1.0f) blending_ = false;
    } else {
        output_ = target;
    }
    hasShot_ = true;
}
