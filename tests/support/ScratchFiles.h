// Scratch folders and whole-file reads, for the tests that write files.
#pragma once

#include <string>

// A fresh folder /tmp/parade-TAG-XXXXXX ("/tmp" when none can be made).
std::string MakeTempDir(const std::string& tag);
// A file's bytes, "" when it cannot be read.
std::string ReadText(const std::string& path);
