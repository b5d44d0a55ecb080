// The effects the game plays, one for every moment of play, by their file names in
// content/sounds/. The validator checks that every one of them is there.
#pragma once

namespace Sounds {

inline constexpr const char* Gift = "gift";            // a gift into the bag; pitch rises with the bar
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

inline constexpr const char* kAll[] = {Gift, Bomb, Burst, Knockout, Join, Lane, FloorUp, FloorDown, Nudge,
                                       Heart, Throw, Catch, Win, Lose, Tap, Hint, Music};

// The gift's pitch at a progress bar filled to `progress` (0..1): up to a fifth higher.
inline float GiftPitch(float progress) { return 1.0f + 0.5f * progress; }

}  // namespace Sounds
