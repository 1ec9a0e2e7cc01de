#pragma once
// Fades a panel's images and texts in from transparent each time the panel is shown, then raises
// `shown` (the consent panel's buttons appear only then). Game time; what it fades is found on the
// panel's own tree when it is first shown.
#include <vector>

#include "platform/Behaviour.h"
#include "platform/Color.h"
#include "platform/Event.h"
#include "platform/Ref.h"
#include "platform/Routine.h"

class Image;
class Text;

class PanelFadeIn : public Behaviour {
public:
    float duration = 0.5f;
    Event<> shown;

    void OnEnable() override;
    // From each show until `shown` is raised.
    bool fading() const { return fading_; }

private:
    Routine Fade();
    void Collect();
    void Apply(float fraction);
    struct Faded {
        Ref<Image> image;
        Ref<Text> text;
        float alpha = 1.0f;
    };
    std::vector<Faded> faded_;
    bool collected_ = false;
    bool fading_ = false;
};
