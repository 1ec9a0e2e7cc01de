// The sound player, the sound switches and the clips the game makes for them.
#include <cmath>

#include "core/AudioController.h"
#include "core/SoundBank.h"
#include "platform/Time.h"
#include "tests/core/CoreFixture.h"

namespace {

using AudioTest = CoreTest;

// Plays are looked up in the device's log by clip name, so this has to match the name of music
// track 0.
const std::string kMusic = "music-station-loop";

AudioController& Audio() {
    AudioController* a = AudioController::instance.get();
    // The function returns a reference, so a missing controller has to stop here; GoogleTest
    // reports the exception as a failure of the running test.
    if (!a) throw std::runtime_error("no audio controller");
    return *a;
}

TEST_F(AudioTest, GameplayStartsTheLoopOnceAndNamedOccasionsPlayTheirEffects) {
    Returning({{"C_CASH", 500}});
    Start();
    EXPECT_EQ(device.Count(kMusic), 1);
    EXPECT_TRUE(Audio().musicSource->isPlaying());
    EXPECT_EQ(Audio().currentLoop, 0);
    EXPECT_EQ(device.Count("cash-coin"), 0) << "the hub's first cash push comes before the player exists";

    // The name is read from the bank by index, so renaming the clip does not break the count
    // below.
    const std::string& click = SoundBank::Effects()[16]->name;
    hub->Pause(true);
    hub->Pause(false);
    hub->OpenStoreState(true);
    hub->OpenStoreState(true);  // already open: no sound
    hub->OpenStoreState(false);
    hub->OpenSettings(true);
    hub->OpenHungerPanel(true);  // the energy panel is opened silently
    // Five clicks come from seven calls: pause on, pause off, store open, store closed and
    // settings open. The repeated store open and the energy panel add none.
    EXPECT_EQ(device.Count(click), 5);

    wallet->AddCash(-5);
    wallet->AddFuelCash(1.5f);
    wallet->MinusCash(2.0f);
    // Each of the three wallet calls sounds once, whether cash comes in or goes out, counting up
    // from the 0 checked above.
    EXPECT_EQ(device.Count("cash-coin"), 3);
}

TEST_F(AudioTest, EffectsSwitchedOffPlaySilentlyAndComeBackAtOnce) {
    Returning({{"sfx", 0}});
    Start();
    const std::string& bell = SoundBank::Effects()[9]->name;
    Audio().PlaySfX(9);
    EXPECT_EQ(device.Count(bell), 1) << "a muted effect still plays";
    EXPECT_EQ(device.LastVolume(bell), 0.0f);
    EXPECT_GT(device.LastVolume(kMusic), 0.0f) << "music has its own switch";

    Click("SettingsButton");
    Click("SfxToggle");
    EXPECT_EQ(Prefs::GetInt("sfx"), 1);
    // The same controller is asked again with no reload in between, so the toggle must have
    // reached the live effects source as well as the stored value.
    Audio().PlaySfX(9);
    EXPECT_GT(device.LastVolume(bell), 0.0f);

    Click("MusicToggle");
    EXPECT_EQ(Prefs::GetInt("music"), 0);
    EXPECT_EQ(device.LastVolume(kMusic), 0.0f) << "the playing loop is muted at once";
    EXPECT_TRUE(Audio().musicSource->isPlaying());
    EXPECT_EQ(TextOf("MusicToggleLabel"), "Off");
    EXPECT_EQ(TextOf("SfxToggleLabel"), "On");
}

TEST_F(AudioTest, SettingsPanelShowsTheStoredSwitches) {
    // 7 stands for any stored value other than 0 and 1: it reads as on, and is written back as 1.
    Returning({{"music", 0}, {"sfx", 7}});
    Start();
    Click("SettingsButton");
    EXPECT_EQ(TextOf("MusicToggleLabel"), "Off");
    EXPECT_EQ(TextOf("SfxToggleLabel"), "On");
    EXPECT_EQ(Prefs::GetInt("sfx"), 1) << "showing the panel stores the switches again as 1 or 0";
}

TEST_F(AudioTest, IndicesWithoutAClipDoNothing) {
    Start();
    const size_t before = device.log.size();
    // Valid effect indices run from 0 to kEffectCount - 1, so these are one below, one past the
    // end and far past it.
    for (int index : {-1, SoundBank::kEffectCount, 1000})
        Audio().PlaySfX(index);
    for (int track : {-1, 1})
        Audio().PlayMusicLoop(track);
    // The whole log is compared, not one clip's count, so an entry under any name would fail the
    // test.
    EXPECT_EQ(device.log.size(), before);
    EXPECT_EQ(Audio().currentLoop, 0);
}

TEST_F(AudioTest, TheSameTrackAskedAgainPlaysOnAndALaterControllerRemovesItself) {
    Start();
    // Kept to compare identity after the scene change: the surviving controller must be this very
    // object, not an equal one.
    AudioController* first = &Audio();
    Audio().PlayMusicLoop(0);
    EXPECT_EQ(device.Count(kMusic), 1);

    hub->Quit();
    rt.Step(0.02f);
    rt.LoadSceneNow("Gameplay");  // the new scene builds its own controller
    rt.Step(0.02f);
    rt.Step(0.02f);
    EXPECT_EQ(AudioController::instance.get(), first);
    EXPECT_EQ(FindObjectsOfType<AudioController>(true).size(), 1u);
    EXPECT_EQ(device.Count(kMusic), 1) << "the loop was never restarted";
    EXPECT_TRUE(first->musicSource->isPlaying());
    // The new scene's manager must end up holding the survivor, not the controller its own scene
    // built, which has removed itself.
    EXPECT_EQ(GameManager::instance->audioController.get(), first);

    // The survivor serves the new scene's occasions.
    GameManager::instance->Pause(true);
    EXPECT_EQ(device.Count(SoundBank::Effects()[16]->name), 1);
}

TEST_F(AudioTest, AFirstRunSwitchesOnAPlayerMadeBeforeIt) {
    // A launch scene's sound player starts before any game exists, while the switches still read off.
    rt.LoadSceneNow("MainMenu");
    GameObject& early = rt.activeScene().CreateObject("LaunchAudio");
    AudioSource& music = early.AddComponent<AudioSource>();
    music.loop = true;
    AudioSource& effects = early.AddComponent<AudioSource>();
    AudioController& audio = early.AddComponent<AudioController>();
    audio.musicSource = music;
    audio.sfxSource = effects;
    // The clips and both sources are assigned before the first step, so they are in place when the
    // controller first runs.
    audio.musicClips = SoundBank::MusicTracks();
    audio.sfxClips = SoundBank::Effects();
    rt.Step(0.02f);
    ASSERT_EQ(AudioController::instance.get(), &audio);
    // This is the precondition of the test: if the source were not muted here, finding it unmuted
    // after the first run would prove nothing.
    ASSERT_TRUE(music.mute());

    Start();  // the first run writes music and effects on

    EXPECT_EQ(AudioController::instance.get(), &audio);
    EXPECT_FALSE(music.mute());
    EXPECT_FALSE(effects.mute());
    EXPECT_GT(device.LastVolume(kMusic), 0.0f) << "the first session is not silent";
}

// ---- the clips

// The fundamental of the loudest stretch of a voice, by autocorrelation over 70..500 Hz.
double Pitch(const AudioClip& clip) {
    const auto& s = clip.Samples();
    // A window is a twentieth of a second: 2205 samples at 44100 Hz, or three and a half periods
    // of the lowest pitch searched, 70 Hz. The clip must be at least this long, since the
    // correlation reads a full window from the chosen start.
    const int window = clip.sampleRate / 20;
    size_t best = 0;
    double bestEnergy = -1;
    for (size_t start = 0; start + window < s.size(); start += window / 4) {
        double e = 0;
        for (int i = 0; i < window; ++i)
            e += s[start + i] * s[start + i];
        if (e > bestEnergy) bestEnergy = e, best = start;
    }
    int bestLag = 0;
    double bestCorr = -1e9;
    // A lag is a period in samples, so the highest pitch comes first: at 44100 Hz the lags run
    // from 88 to 630. Whole lags make the answer slightly coarse; a 200 Hz voice peaks at lag 220
    // and reads as 200.45 Hz.
    for (int lag = clip.sampleRate / 500; lag <= clip.sampleRate / 70; ++lag) {
        double c = 0;
        // Both samples stay inside the window, so longer lags sum fewer products. That favours the
        // true period over its double, which would otherwise match a periodic voice about equally
        // well and read an octave low.
        for (int i = 0; i + lag < window; ++i)
            c += s[best + i] * s[best + i + lag];
        if (c > bestCorr) bestCorr = c, bestLag = lag;
    }
    return static_cast<double>(clip.sampleRate) / bestLag;
}

TEST(AudioClipTest, AClipMadeOnDemandIsMadeOnceAndOnlyWhenItsSamplesAreRead) {
    int made = 0;
    // 500 samples at 1000 per second promise half a second; the recipe returns 480, so the last 20
    // must be filled in by the clip. The counter is captured by reference and shows how often the
    // recipe ran.
    const ClipRef clip = AudioClip::OnDemand("hum", 1000, 500, [&made] {
        ++made;
        return std::vector<float>(480, 0.25f);  // a recipe a little short of its promise
    });
    EXPECT_FALSE(clip->ready());
    EXPECT_DOUBLE_EQ(clip->length(), 0.5) << "the length is known before any sample";
    {
        Runtime rt;
        AudioSource& source = rt.CreateObject("Speaker").AddComponent<AudioSource>();
        source.clip = clip;
        source.Play();
        EXPECT_TRUE(source.isPlaying());
    }
    EXPECT_EQ(made, 0) << "the null device plays it without its samples";
    ASSERT_EQ(clip->Samples().size(), 500u) << "padded to the promised length";
    EXPECT_FLOAT_EQ(clip->Samples()[0], 0.25f);
    EXPECT_TRUE(clip->ready());
    // Samples() has been called twice by now, yet the recipe ran once: the first call stores the
    // result.
    EXPECT_EQ(made, 1);
}

// The sound device keeps its own converted copy: taking the samples for it leaves the clip holding
// none, so a track is not held twice; once the clip has made them, the same samples are handed out.
TEST(AudioClipTest, SamplesMadeForTheDeviceAreNotKeptByTheClip) {
    int made = 0;
    const ClipRef clip = AudioClip::OnDemand("hum", 1000, 500, [&made] {
        ++made;
        return std::vector<float>(480, 0.25f);
    });
    const std::vector<float> forDevice = clip->MakeSamples();
    ASSERT_EQ(forDevice.size(), 500u) << "padded to the promised length";
    EXPECT_FALSE(clip->ready()) << "the clip kept what it made for the device";
    EXPECT_EQ(made, 1);
    // Nothing was kept from the call above, so this runs the recipe a second time and stores the
    // samples; the MakeSamples() call after it then has them to hand out.
    EXPECT_EQ(clip->Samples(), forDevice);
    EXPECT_EQ(made, 2);
    EXPECT_EQ(clip->MakeSamples(), forDevice);
    EXPECT_EQ(made, 2) << "samples already made are handed out, not made again";
}

TEST(SoundBankTest, EveryIndexHasAUsableClip) {
    const auto& effects = SoundBank::Effects();
    ASSERT_EQ(effects.size(), static_cast<size_t>(SoundBank::kEffectCount));
    for (size_t i = 0; i < effects.size(); ++i) {
        const AudioClip& c = *effects[i];
        EXPECT_GT(c.length(), 0.05) << c.name;
        EXPECT_LT(c.length(), 3.0) << c.name << " is an effect, not a track";
        float peak = 0;
        for (float v : c.Samples()) {
            ASSERT_TRUE(std::isfinite(v)) << c.name;
            peak = std::max(peak, std::abs(v));
        }
        EXPECT_GT(peak, 0.2f) << c.name << " is audible";
        EXPECT_LE(peak, 1.0f) << c.name;
        // Both ends must be close to silence, because a sudden jump from or to zero is heard as a
        // click.
        EXPECT_LT(std::abs(c.Samples().front()) + std::abs(c.Samples().back()), 0.01f) << c.name << " clicks";
        // Comparing with the earlier clips covers every pair once. Names must differ because the
        // tests count plays by name, and two clips sharing one would be counted together.
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE(effects[j]->name, c.name);
    }
}

TEST(SoundBankTest, FemaleVoicesSpeakHigherThanMaleOnes) {
    const auto& e = SoundBank::Effects();
    // Each female voice is followed by its male counterpart, giving the pairs 2 and 3, 4 and 5, 6
    // and 7.
    for (int female : {2, 4, 6}) {
        const double f = Pitch(*e[static_cast<size_t>(female)]);
        const double m = Pitch(*e[static_cast<size_t>(female + 1)]);
        EXPECT_GT(f, 1.4 * m) << e[static_cast<size_t>(female)]->name << " " << f << " Hz, male " << m
                              << " Hz";
        // The bounds of 80 and 450 Hz lie inside the 70 to 500 Hz that Pitch searches, so an
        // estimate stuck at either end of the search fails.
        EXPECT_GT(m, 80.0) << e[static_cast<size_t>(female + 1)]->name;
        EXPECT_LT(f, 450.0) << e[static_cast<size_t>(female)]->name;
    }
}

TEST(SoundBankTest, MusicLoopsWithoutASeam) {
    const AudioClip& music = *SoundBank::MusicTracks().at(0);
    EXPECT_GE(music.length(), 60.0);
    const auto& s = music.Samples();
    // The loop's own steepest step sets the limit for the seam: if it is 0.05 and the last sample
    // is 0.30, the first must lie between 0.25 and 0.35.
    float largestStep = 0;
    for (size_t i = 1; i < s.size(); ++i)
        largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
    // The jump from the last sample back to the first is no larger than any step inside the loop.
    EXPECT_LE(std::abs(s.front() - s.back()), largestStep);
    float peak = 0;
    for (float v : s)
        peak = std::max(peak, std::abs(v));
    EXPECT_LT(peak, 0.7f) << "the loop sits under the effects";
}

}  // namespace
