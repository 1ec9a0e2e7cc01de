#pragma once
// The product's icon inside a customer's head-up card. The customer sets its product's picture on a
// sprite renderer (its `productGraphics`); a sprite drawn in the world would sit outside the card (a
// world-space canvas is drawn over the world), so that renderer stays switched off and this copies its
// sprite and colour into the card's image as the head-up is shown and in every LateUpdate after.
#include "platform/Behaviour.h"
#include "platform/Ref.h"

class Image;
class SpriteRenderer;

class HeadUpIcon : public Behaviour {
public:
    Ref<SpriteRenderer> source;
    Ref<Image> image;

    void OnEnable() override;
    void LateUpdate() override;

private:
    void Copy();
};
