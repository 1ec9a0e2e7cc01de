#pragma once
// The settings panel's pair of sound switches. Sits on the panel object: every time the panel is
// shown it sets both switches from the stored "music" and "sfx" values, and through the switches'
// bound events those values are stored again and the audio controller refreshed. The scene binds each
// switch's onToggle to MuteMusic or MuteSFX.
#include <string>

#include "core/PrefKeys.h"
#include "platform/Behaviour.h"
#include "platform/Ref.h"

class CustomToggle;

class SettingsHelper : public Behaviour {
public:
    Ref<CustomToggle> musicToggle;
    Ref<CustomToggle> sfxToggle;
    const std::string KEY_MUSIC{PrefKey::kMusic};
    const std::string KEY_SFX{PrefKey::kSfx};

    // Despite the names, `on` is the switch's state: true turns the sound on. Each stores 1 or 0
    // under its key (flushed with the next save) and applies it to the sources at once.
    void MuteMusic(bool on);
    void MuteSFX(bool on);

    void OnEnable() override;
};
