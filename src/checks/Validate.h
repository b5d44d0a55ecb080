// `parade validate`: every scene against the loader's guarantees, then every level
// played by the bot from a fresh data dir.
#pragma once

#include <iosfwd>
#include <string>

namespace app {

struct ValidateOptions {
  std::string contentDir;
  int humanRuns = 0;  // --human N: each level also played N times by the human-like bot
  bool json = false;  // --json: the table as one JSON array
  bool band = false;  // --band: the human runs also by a careless and a careful player
  int jobs = 0;       // --jobs N: worker processes for the human runs (0: one a processor)
};

int RunValidate(const ValidateOptions& options, std::ostream& out, std::ostream& err);
int RunValidate(const std::string& contentDir, std::ostream& out, std::ostream& err);

}  // namespace app
