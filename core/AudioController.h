#pragma once
// The game's one sound player: a music source looping a track chosen by index, and an effects source
// playing short clips by index over one another. Both follow the two sound switches in the
// preferences ("music", "sfx": non-zero is on); a muted source keeps playing, silently, so switching
// back on is heard at once.
//
// The first controller created publishes itself in `instance` and survives every later scene load; a
// controller built by a later scene destroys its own object at creation, so the music plays on
// across scene changes. Refresh runs at the first frame and whenever a switch changes.
//
// Sound-effect indices, and who plays them:
//    1 a shop door opens (door leaves)           11 market payment completed (market cart)
//  2/3 a rejected customer leaves angry (f/m)    13 a product selected in the market
//  4/5 a customer's patience runs out (f/m)      14 the loading screen is shown
//  6/7 a trade is accepted (f/m)                 15 the unlock camera flight on a new counter starts
//    8 level-up (hub); every counted trade       16 panel clicks: pause, store, settings, market
//      once the level target is met                 check-out and back, inventory close
//    9 a customer is ready at the counter        17 the fuel nozzle is picked up
//                                                18 every cash change with a pop-up (wallet)
//                                                19 carried litter put in the bin
// 0, 10 and 12 are not played by the game. Female and male follow the customer's gender (0 male).
// Music track 0 is the only one the game asks for (main menu and gameplay start-up).
#include <vector>

#include "platform/Ref.h"
#include "platform/audio/Audio.h"

// The effects by what they are; each value is the effect's index in the clip list (sfxClips).
enum class SoundEffect : int {
    Blip = 0,  // not played by the game
    DoorOpens = 1,
    CustomerAngryFemale = 2,
    CustomerAngryMale = 3,
    CustomerInsultedFemale = 4,
    CustomerInsultedMale = 5,
    TradeAcceptedFemale = 6,
    TradeAcceptedMale = 7,
    LevelUp = 8,
    CustomerReady = 9,
    Chime = 10,  // not played by the game
    MarketPaid = 11,
    Pop = 12,  // not played by the game
    ProductSelected = 13,
    LoadingScreen = 14,
    CounterUnlocked = 15,
    PanelClick = 16,
    NozzlePickedUp = 17,
    CashChange = 18,
    LitterInBin = 19,
};
inline constexpr int kSoundEffectCount = 20;

class AudioController : public Behaviour {
public:
    static Ref<AudioController> instance;

    std::vector<ClipRef> musicClips;
    std::vector<ClipRef> sfxClips;
    Ref<AudioSource> musicSource;  // looping is set on the source by the scene
    Ref<AudioSource> sfxSource;
    int currentLoop = -1;

    // Switches the music to a track; the track already playing, or an index with no clip, changes
    // nothing (so a scene asking for the menu's track continues it without a break).
    void PlayMusicLoop(int track);
    // Plays one effect over whatever is sounding; an index with no clip does nothing.
    void PlaySfX(int index);
    void PlaySfX(SoundEffect effect) { PlaySfX(static_cast<int>(effect)); }
    // Applies the two stored switches to the two sources.
    void Refresh();

    // PlaySfX on the surviving controller, when there is one (early in a scene's start-up there may
    // not be yet).
    static void PlayEffect(SoundEffect effect);

    void Awake() override;
    void Start() override;
};
