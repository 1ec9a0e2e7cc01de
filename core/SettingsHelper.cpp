/*
 * Keeps the sound switches and their stored values in step, writing each value before asking the
 * audio controller to refresh.
 */
#include "core/SettingsHelper.h"

#include "core/AudioController.h"
#include "core/CustomToggle.h"
#include "platform/Prefs.h"

namespace {
void RefreshSound() {
    if (AudioController* audio = AudioController::instance.get()) audio->Refresh();
}
}  // namespace

void SettingsHelper::MuteMusic(bool on) {
    Prefs::SetInt(KEY_MUSIC, on ? 1 : 0);
    RefreshSound();
}

void SettingsHelper::MuteSFX(bool on) {
    Prefs::SetInt(KEY_SFX, on ? 1 : 0);
    RefreshSound();
}

void SettingsHelper::OnEnable() {
    // A missing key reads 0, so its switch starts off.
    if (musicToggle) musicToggle->Init(Prefs::GetInt(KEY_MUSIC, 0) != 0);
    if (sfxToggle) sfxToggle->Init(Prefs::GetInt(KEY_SFX, 0) != 0);
}
