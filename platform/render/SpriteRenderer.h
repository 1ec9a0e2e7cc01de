#pragma once
// A flat picture in the world (a product's icon over a customer's head): a quad of `size` world units
// in its object's XY plane, facing the object's -Z side like Mesh::Quad, showing the named sprite
// (Sprites.h) tinted by `color`. A sprite name that is not registered draws a plain quad of the colour.
#include <string>

#include <glm/glm.hpp>

#include "platform/Behaviour.h"
#include "platform/Color.h"
#include "platform/Registry.h"

class SpriteRenderer : public Behaviour, public Registered<SpriteRenderer> {
public:
    ~SpriteRenderer() override;
    std::string sprite;
    Color color = Color::White();
    glm::vec2 size{1.0f, 1.0f};
    bool flipX = false;

    void OnEnable() override;
    void OnDisable() override;
};
