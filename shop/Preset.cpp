/*
 * Switches clothing objects on and off: a preset activates its parts, and a PresetPart passes its
 * own enabling or disabling on to its pieces.
 */
#include "shop/Preset.h"

void Preset::Show() const {
    for (const Ref<GameObject>* part : {&hair, &top, &body, &bottom, &shoes, &misc})
        if (*part) (*part)->SetActive(true);
}

void PresetPart::OnEnable() {
    ShowPieces(true);
}

void PresetPart::OnDisable() {
    ShowPieces(false);
}

void PresetPart::ShowPieces(bool shown) {
    for (const Ref<GameObject>& piece : pieces)
        if (piece) piece->SetActive(shown);
}
