// The plug-in's view of the player state.
#pragma once

namespace lyrane {

enum PlayingStatus : int { psStop = 0, psPlay = 1, psPause = 2 };

// Winamp's IPC_ISPLAYING answer: 1 playing, 2 or 3 paused, anything else stopped.
constexpr PlayingStatus PlayingStatusFromAnswer(long long answer) {
  return answer == 1 ? psPlay : (answer == 2 || answer == 3) ? psPause : psStop;
}

}  // namespace lyrane
