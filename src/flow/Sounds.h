// The effects the game plays, one for every moment of play, by their file names in
// content/sounds/. The validator checks that every one of them is there.
#pragma once

#include <cmath>

namespace Sounds {

inline constexpr const char* Gift = "gift";            // a gift into the bag; a step up the ladder a gift
inline constexpr const char* Bonus = "bonus";          // a gift into the bag once the bar is full
inline constexpr const char* Bomb = "bomb";            // a bomb into the bag
inline constexpr const char* Burst = "burst";          // the bomb bursts and stuns Santa
inline constexpr const char* Knockout = "knockout";    // an obstacle knocks a child out
inline constexpr const char* Join = "join";            // a spawner's child joins the crowd
inline constexpr const char* Lane = "lane";            // the crowd changes lane
inline constexpr const char* FloorUp = "floor-up";     // Santa's seat rises to the second floor
inline constexpr const char* FloorDown = "floor-down"; // and comes back down
inline constexpr const char* Nudge = "nudge";          // a refused lateral swipe
inline constexpr const char* Heart = "heart";          // a heart reaches the counter
inline constexpr const char* Throw = "throw";          // Santa throws a gift at the finish
inline constexpr const char* Catch = "catch";          // a child catches it
inline constexpr const char* Win = "win";              // the win screen's jingle
inline constexpr const char* Lose = "lose";            // the lose screen's jingle
inline constexpr const char* Tap = "tap";              // any button
inline constexpr const char* Hint = "hint";            // a tutorial hint appears
inline constexpr const char* Music = "music";          // the loop under every level
inline constexpr const char* Music2 = "music-2";       // the loop that takes turns with it on later levels

inline constexpr const char* kAll[] = {Gift, Bonus, Bomb, Burst, Knockout, Join, Lane, FloorUp, FloorDown, Nudge,
                                       Heart, Throw, Catch, Win, Lose, Tap, Hint, Music, Music2};

// From this level (build index) on, the two music loops take turns.
inline constexpr int kMusicTurnsFromLevel = 7;

// The gift ladder: the major pentatonic of the music's key (C), from the chime's own
// note (G) up, in semitones. The n-th item of a level (from 0) plays rung n, so the
// bar's rise is a tune; past the top it starts again at the foot.
inline constexpr int kGiftLadder[] = {0, 2, 5, 7, 9, 12, 14, 17};  // G A C D E G A C
inline constexpr int kLadderRungs = sizeof kGiftLadder / sizeof kGiftLadder[0];
// Once the bar is full, the bonus sparkles through the key's chord (C E G C).
inline constexpr int kBonusChord[] = {0, 4, 7, 12};

inline float SemitonesRatio(int semitones) { return static_cast<float>(std::exp2(semitones / 12.0)); }
// The gift's pitch for the n-th item of the level (0 the first).
inline float GiftPitch(int item) { return SemitonesRatio(kGiftLadder[(item < 0 ? 0 : item) % kLadderRungs]); }
// The bonus's pitch for the n-th gift past a full bar.
inline float BonusPitch(int past) { return SemitonesRatio(kBonusChord[(past < 0 ? 0 : past) % 4]); }

}  // namespace Sounds
