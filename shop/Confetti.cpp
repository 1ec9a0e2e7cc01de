#include "shop/Confetti.h"

#include <cmath>

#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/Transform.h"

namespace {
float Fraction(float x) {
    return x - std::floor(x);
}
}  // namespace

void Confetti::OnEnable() {
    elapsed_ = 0.0f;
    Place();
}

void Confetti::Update() {
    elapsed_ += Time::deltaTime();
    Place();
}

void Confetti::Place() {
    Transform& root = transform();
    const int count = root.childCount();
    for (int i = 0; i < count; ++i) {
        Transform* piece = root.GetChild(i);
        if (!piece) continue;
        const float k = static_cast<float>(i);
        // Spread by the golden angle and ratio: no two pieces share a heading or a moment.
        const float heading = k * 2.39996f;
        const float u =
            Fraction(elapsed_ / period * (0.85f + 0.3f * Fraction(k * 0.37f)) + Fraction(k * 0.618f));
        const float out = radius * (0.25f + 0.75f * u) * (0.6f + 0.4f * Fraction(k * 0.77f));
        const float rise = height * 4.0f * u * (1.0f - u);
        piece->localPosition = glm::vec3(std::cos(heading) * out, baseHeight + rise - 0.4f * u * u,
                                         std::sin(heading) * out * 0.6f);
        const float turn = spin * elapsed_ + k * 37.0f;
        piece->localRotation = Transform::Euler({turn, turn * 0.7f + k * 53.0f, k * 29.0f});
        // Each piece shrinks away at the end of its flight, before it starts again.
        const float size = u > 0.85f ? (1.0f - u) / 0.15f : 1.0f;
        piece->localScale = glm::vec3(size);
    }
}
