// The settings file on disk: bounded reads of regular files only, corrupt copies kept
// aside under names of their own, and saves that replace the file atomically.
#pragma once

#include <cstddef>
#include <string>

#include "platform/files/Files.h"

namespace engine::settings_file {

// A real settings file is some hundred bytes; anything past this is not one.
constexpr size_t kMaxBytes = 64 * 1024;
// settings.corrupt, settings.corrupt.1, ... up to this many kept copies.
constexpr int kMaxKeptCopies = 1000;

using ReadStatus = files::ReadStatus;
using ReadResult = files::ReadResult;

// Reads `path` without following a symbolic link and without blocking on a FIFO.
ReadResult Read(const std::string& path);

// Moves `path` (whatever it is; a link is moved, not followed) to the first free name
// of settings.corrupt, settings.corrupt.1, ... in its folder, never replacing an entry
// that is already there. False with `cause` when it could not be moved: the entry is
// then where it was.
bool KeepAside(const std::string& path, std::string& aside, std::string& cause);

// Writes `data` to a temporary file of this process beside `path` (created new, never
// through a link), flushes it and renames it over `path`. False with `cause` ("cannot
// write PATH: CAUSE") on any refusal of the disk; `path` then holds what it held before.
bool WriteReplacing(const std::string& path, const std::string& data, std::string& cause);

// The temporary file name this process uses for `path`.
std::string TemporaryName(const std::string& path);

// Removes the temporary files that killed processes left beside `path`. Only for the
// holder of the data-folder lock: no other process can be writing one.
void RemoveLeftoverTemporaries(const std::string& path);

// The folder part of `path` ("." when it has none).
std::string FolderOf(const std::string& path);

}  // namespace engine::settings_file
