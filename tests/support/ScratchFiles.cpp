// Scratch folders and whole-file reads.
#include "support/ScratchFiles.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <vector>

// Makes scratch folders with mkdtemp and reads files whole through a binary stream.
std::string MakeTempDir(const std::string& tag) {
  std::string pattern = "/tmp/parade-" + tag + "-XXXXXX";
  std::vector<char> path(pattern.begin(), pattern.end());
  // mkdtemp overwrites the X's in place, so it needs a writable, terminated copy.
  path.push_back('\0');
  const char* d = ::mkdtemp(path.data());
  return d ? d : "/tmp";
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
