#pragma once
// The game's sounds, made in code (no sound files ship with the game): one clip per sound-effect index
// and the music tracks. The scene builders hand these lists to the audio controller; the clips are
// shared, made once per run, and identical on every run. Each is a recipe until its samples are
// needed (AudioClip::OnDemand): a headless run never synthesizes a sound, a window has them made on
// the sound device's worker while the game starts.
//
// Effect indices (what each clip is for; AudioController.h lists who plays them):
//    0 soft blip (not played by the game)     10 chime (not played by the game)
//    1 a shop door swinging open              11 the till: market payment completed
//    2 angry customer leaving, female         12 pop (not played by the game)
//    3 angry customer leaving, male           13 a product picked in the market
//    4 insulted customer leaving, female      14 the loading screen's whoosh
//    5 insulted customer leaving, male        15 the reveal of a newly unlocked counter
//    6 thankful customer, female              16 a panel click
//    7 thankful customer, male                17 the fuel nozzle lifted from its holder
//    8 the level-up fanfare                   18 coins for a cash change
//    9 the counter bell: a customer is ready  19 litter dropped in the bin
// Music track 0 is the station's loop: a slow, soft electric-piano groove, long enough (and varied
// enough between its two halves) to play for an hour in the background.
#include <vector>

#include "platform/audio/Audio.h"

enum class SoundEffect : int;

class SoundBank {
public:
    static constexpr int kEffectCount = 20;
    // kEffectCount clips, by effect index.
    static const std::vector<ClipRef>& Effects();
    // The clip of one effect: what builders hand a sound source of their own.
    static const ClipRef& Effect(SoundEffect effect);
    // The music tracks, by track index.
    static const std::vector<ClipRef>& MusicTracks();
};
