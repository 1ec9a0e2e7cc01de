#pragma once
// The audio service: the device this runtime's audio sources play on. It is the null device (nothing
// heard, voices keep time) until a front end installs its own, and falls back to it when that one is
// taken away.
#include "platform/Runtime.h"
#include "platform/audio/Audio.h"

class AudioSystem : public RuntimeService {
public:
    AudioDevice& device() { return installed_ ? *installed_ : null_; }
    // Not owned; null puts the null device back.
    void Install(AudioDevice* device) { installed_ = device; }
    NullAudioDevice& nullDevice() { return null_; }

private:
    NullAudioDevice null_;
    AudioDevice* installed_ = nullptr;
};
