// The obstacle's strength as the player sees it, and as it is read back off the screen.
#include "level_objects/StrengthLabel.h"

#include <algorithm>
#include <charconv>
#include <string>

void StrengthLabel::Show(int health, bool unbreakable, bool broken) {
  if (model && unbreakable) model->variant = kIronVariant;
  if (unbreakableIcon) unbreakableIcon->SetActive(unbreakable && !broken);
  // The model and the padlock are handled first, so an obstacle without a number still gets them.
  if (!healthText) return;
  healthText->gameObject().SetActive(!unbreakable && !broken);
  if (!unbreakable && !broken) healthText->text = std::to_string(std::max(1, health));
}

int StrengthLabel::Reading() const {
  if (unbreakableIcon && unbreakableIcon->activeInHierarchy()) return kShowsUnbreakable;
  if (!healthText || !healthText->gameObject().activeInHierarchy()) return kShowsNothing;
  const std::string& s = healthText->text;
  int value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // The whole text must be a number: "12" reads as 12, while "12a" leaves a tail, "-3" is negative
  // and an empty text gives an error, so these three read as nothing.
  if (ec != std::errc() || end != s.data() + s.size() || value < 0) return kShowsNothing;
  return value;
}
