// Level-start and level-finish reports to the publisher's services, when present.
#pragma once

class SDKTracking {
 public:
  static void TrackLevelStart(int num);
  static void TrackLevelEnd(bool win);
};
