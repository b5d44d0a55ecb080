// Where the game's content folder is: given on the command line or in PARADE_CONTENT,
// else next to the executable (a build folder links the source's content/ there),
// else in the installed data folder.
#pragma once

#include <string>
#include <vector>

namespace app {

// The environment variable that names the content folder (beaten by --content).
inline constexpr const char* kContentEnv = "PARADE_CONTENT";

// Folders searched when neither --content nor PARADE_CONTENT is given, in order:
// <exe dir>/content, then the installed data folder relative to the executable.
std::vector<std::string> ContentCandidates();

// Resolves the content folder: `given` (--content) first, then PARADE_CONTENT, then the
// first candidate holding a build.json. False with a one-line error naming the places
// tried when no candidate has one.
bool FindContentDir(const std::string& given, std::string& dir, std::string& error);

// The executable's own folder ("" when unknown).
std::string ExecutableDir();

}  // namespace app
