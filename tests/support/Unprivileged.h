// Running a check without root's right to read and write every file.
#pragma once

#include <functional>
#include <string>

// Runs `body` in a child process as the user "nobody" when the test runs as root, as
// this user otherwise. The child's failures come back as its exit code (0 = all well)
// and its lines on stderr; the parent fails the test when the child does.
void AsUnprivilegedUser(const std::function<int()>& body);

// A check inside that child: prints what failed and gives the exit code to return.
int ChildCheck(bool ok, const std::string& what);

// A copy of the folder `dir` that every user can read (folders 0755, files 0644), in a
// fresh folder under /tmp: a checkout may sit where only its owner can read (root's
// home), and the child above must still reach the fixtures it is given. "" on failure.
std::string ReadableCopy(const std::string& dir);
