// `parade validate`: every scene against the loader's guarantees, then every level
// played by the bot from a fresh data dir.
#pragma once

#include <iosfwd>
#include <string>

namespace app {

int RunValidate(const std::string& contentDir, std::ostream& out, std::ostream& err);

}  // namespace app
