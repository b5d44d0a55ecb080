// `parade play --watch`: notices when a file of the content folder changes and loads
// the open level again from it. A refused file leaves the old level playing and shows
// its message on screen until a later change is accepted.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace app {

class Game;

class ContentWatch {
 public:
  // Takes the first look at `dir` (every file below it).
  explicit ContentWatch(std::string dir);

  // Looks at the folder again; on a change reloads the open level of `game`. True
  // when it reloaded or refused something this time.
  bool Check(Game& game);
  // The message shown for the last refused change, empty when none.
  const std::string& message() const { return message_; }

  // Name of the on-screen object that carries the message.
  static constexpr const char* kMessageObject = "ContentMessage";

 private:
  // Path -> a hash of its bytes: edits within one clock tick and of the same size
  // count too.
  std::map<std::string, uint64_t> Scan() const;
  void Show(Game& game);
  void Hide(Game& game);

  std::string dir_;
  std::map<std::string, uint64_t> seen_;
  std::string message_;
};

}  // namespace app
