// Reports to the publisher's services; skipped silently when there is no manager.
#include "flow/SDKTracking.h"

#include "platform/core/Engine.h"
#include "platform/core/Publisher.h"

void SDKTracking::TrackLevelStart(int num) {
  if (auto* p = engine::Eng().publisher()) p->LevelStart(num);
}

void SDKTracking::TrackLevelEnd(bool win) {
  if (auto* p = engine::Eng().publisher()) p->LevelFinish(win, 0.0f);
}
