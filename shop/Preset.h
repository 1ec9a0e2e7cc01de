#pragma once
// A clothing preset: the six parts of one body model that dress a customer one way (Preset), and the
// part objects that make it work on a skinned-by-joints body (PresetPart).
//
// A part such as a top spans several joints (chest, both arms), but an object has one parent: so each
// part is an object of its own under the model root whose PresetPart shows and hides the pieces that
// ride on the joints. Showing the part object shows its pieces; hiding it (or the whole model) hides
// them. The customer template holds every part hidden; DynamicSkins shows one preset's parts.
#include <vector>

#include "platform/Behaviour.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"

struct Preset {
    Ref<GameObject> hair;
    Ref<GameObject> top;
    Ref<GameObject> bottom;
    Ref<GameObject> shoes;
    Ref<GameObject> body;
    Ref<GameObject> misc;

    // Shows hair, top, body, bottom, shoes and misc, in that order; hides nothing. Absent parts are
    // skipped (a template may leave a slot empty).
    void Show() const;
};

class PresetPart : public Behaviour {
public:
    // The meshes of this part, each a child of the joint it moves with.
    std::vector<Ref<GameObject>> pieces;

    void OnEnable() override;
    void OnDisable() override;

private:
    void ShowPieces(bool shown);
};
