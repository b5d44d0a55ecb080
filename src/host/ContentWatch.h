// `parade play --watch`: notices when a file of the content folder changes and loads
// the open level again from it. A refused file leaves the old level playing and shows
// its message on screen until a later change is accepted.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/files/Files.h"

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

  // Bytes read by the last look (a file is read only when its stamp changed or it was
  // written moments before the look before).
  uint64_t bytesRead() const { return bytesRead_; }

 private:
  struct Seen {
    engine::files::Stamp stamp;
    uint64_t hash = 0;  // of its bytes: an edit that keeps size and times counts too
  };
  // Path -> what the look found; files whose stamp is as before keep their hash unread.
  std::map<std::string, Seen> Scan();
  void Show(Game& game);
  void Hide(Game& game);

  std::string dir_;
  std::map<std::string, Seen> seen_;
  int64_t lastLookNs_ = 0;  // wall clock at the start of the last look
  uint64_t bytesRead_ = 0;
  std::string message_;
};

}  // namespace app
