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
};

int RunValidate(const ValidateOptions& options, std::ostream& out, std::ostream& err);
int RunValidate(const std::string& contentDir, std::ostream& out, std::ostream& err);

}  // namespace app
