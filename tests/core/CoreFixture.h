/*
 * Lets a test run the real game scenes and then ask what was heard and shown. A test may first
 * store preferences with Returning, then calls Start, which loads a scene, fills hub and wallet
 * and plays one frame; the other helpers find objects by name and need a loaded scene. The device
 * gets the sounds because SetUp installs it before any scene loads.
 */
#pragma once
// The gameplay scene on a fresh preferences store, with a sound device that records what was played
// and how loud, for the game-core suites.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "core/SaveManager.h"
#include "platform/Format.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Runtime.h"
#include "platform/audio/Audio.h"
#include "scenes/Scenes.h"

// The null device's timing, plus the volume of every voice: a muted source plays at volume 0.
class RecordingAudioDevice : public NullAudioDevice {
public:
    struct Played {
        std::string clip;
        Voice voice;
    };
    std::vector<Played> log;
    std::map<Voice, float> volumes;

    Voice Play(const ClipRef& clip, bool loop, float volume) override {
        const Voice v = NullAudioDevice::Play(clip, loop, volume);
        // A zero voice means that nothing was started, so it is left out of the counts.
        if (v) {
            log.push_back({clip->name, v});
            volumes[v] = volume;
        }
        return v;
    }
    // Replaces the starting volume, so muting a playing voice shows up without a new Play.
    void SetVolume(Voice voice, float volume) override { volumes[voice] = volume; }

    int Count(const std::string& clip) const {
        int n = 0;
        for (const Played& p : log)
            n += p.clip == clip;
        return n;
    }
    // Looks at the newest voice of the clip. The result -1 means never played, which differs from
    // 0 for played but muted.
    float LastVolume(const std::string& clip) const {
        for (auto it = log.rbegin(); it != log.rend(); ++it)
            if (it->clip == clip) return volumes.at(it->voice);
        return -1.0f;
    }
};

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        AudioDevice::Install(&device);
        RegisterGameScenes(rt);
    }
    void TearDown() override { AudioDevice::Install(nullptr); }

    void Start(const char* scene = "Gameplay") {
        rt.LoadSceneNow(scene);
        hub = GameManager::instance.get();
        ASSERT_NE(hub, nullptr);
        wallet = hub->saveManager.get();
        rt.Step(0.02f);
    }
    // Call before Start. The given pairs are written last, so they can override the switches set
    // here.
    void Returning(std::initializer_list<std::pair<const char*, int>> prefs) {
        Prefs::SetInt("FIRST_TIME", 1);
        Prefs::SetInt("music", 1);
        Prefs::SetInt("sfx", 1);
        for (auto [k, v] : prefs)
            Prefs::SetInt(k, v);
    }
    GameObject& Object(const char* name) {
        GameObject* o = rt.activeScene().FindAny(name);
        if (!o) o = rt.persistentScene().FindAny(name);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    std::string TextOf(const char* name) { return Object(name).GetComponent<Text>()->text; }
    bool Shown(const char* name) { return Object(name).activeInHierarchy(); }
    bool Click(const char* name) { return Object(name).GetComponent<Button>()->Press(); }

    // Declared before rt, so the runtime is destroyed first and the device outlives it.
    RecordingAudioDevice device;
    Runtime rt;
    GameManager* hub = nullptr;
    SaveManager* wallet = nullptr;
};
