// Stored hearts and the in-game counter.
#include "flow/HeartManager.h"

#include <limits>

#include "flow/Sounds.h"
#include "flow/StoredSettings.h"
#include "level_objects/Heart.h"
#include "platform/core/Engine.h"
#include "ui/CanvasMain.h"
#include "ui/InGameUI.h"

namespace Modules {

int HeartManager::GetHeartCount() const { return StoredSettings::Read(engine::Eng().settings, StoredSettings::kHearts); }

void HeartManager::SetHeartCount() {
  if (UI::InGameUI* ui = CanvasMain::CurrentInGameUI()) ui->SetHeartsCount(false, GetHeartCount());
}

// The new total is stored and saved first, then read back, so the event and the counter both carry
// the stored value.
void HeartManager::HeartReachCounter() {
  auto& s = engine::Eng().settings;
  StoredSettings::Write(s, StoredSettings::kHearts, StoredSettings::Incremented(GetHeartCount()));
  s.Save();
  const int total = GetHeartCount();
  engine::Emit("heart-counted", {{"total", total}});
  engine::Eng().audio().Play(Sounds::Heart);
  if (UI::InGameUI* ui = CanvasMain::CurrentInGameUI()) ui->SetHeartsCount(true, total);
}

int HeartManager::GetHeartCountWithInFlight() const {
  // Added in 64 bits because the int sum could overflow: 2147483647 stored plus 2 in flight comes
  // back as 2147483647. Nothing is written here.
  const long long sum = static_cast<long long>(GetHeartCount()) + Heart::CountInFlight(engine::Eng());
  return sum > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(sum);
}

void HeartManager::CreditHeartsInFlight() {
  const int n = Heart::TakeInFlight(engine::Eng());
  // With nothing in the air, neither a write nor a save happens.
  if (n == 0) return;
  auto& s = engine::Eng().settings;
  // One heart at a time, so each gets its own event with the running total: 3 hearts on a stored
  // 10 report 11, 12 and 13.
  for (int i = 0; i < n; ++i) {
    StoredSettings::Write(s, StoredSettings::kHearts, StoredSettings::Incremented(GetHeartCount()));
    engine::Emit("heart-counted", {{"total", GetHeartCount()}});
  }
  s.Save();
}

}  // namespace Modules
