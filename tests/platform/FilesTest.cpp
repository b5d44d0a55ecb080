// The file writer's append (the level reports of `play --reports`): a link at the name
// is refused, not written through (a report file named after the player's settings
// appended JSON lines to them), and a FIFO or device is refused without waiting.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/files/Files.h"
#include "support/ScratchFiles.h"

namespace {

}  // namespace

TEST(FilesAppend, AppendsToAPlainFileAndRefusesEveryOtherKindOfTarget) {
  struct Case {
    const char* what;
    const char* make;  // "file", "link", "fifo", "folder", "device"
    const char* cause; // "" when it appends
  } cases[] = {
      {"a new file", "", ""},
      {"a plain file", "file", ""},
      {"a link to the settings", "link", "it is a symbolic link"},
      {"a FIFO with no reader", "fifo", "No such device or address"},
      {"a folder", "folder", "Is a directory"},
      {"a device", "device", "it is a character device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = MakeTempDir("files"), settings = dir + "/settings.json";
    std::string path = dir + "/reports.jsonl";
    std::ofstream(settings) << "{\"Hearts\": 3}";
    const std::string m = c.make;
    if (m == "file") std::ofstream(path) << "{\"report\":\"level-start\"}\n";
    int made = 0;
    if (m == "link") made = ::symlink(settings.c_str(), path.c_str());
    if (m == "fifo") made = ::mkfifo(path.c_str(), 0644);
    if (m == "folder") made = ::mkdir(path.c_str(), 0755);
    ASSERT_EQ(made, 0);
    if (m == "device") path = "/dev/null";
    const std::string before = m == "file" ? ReadText(path) : "";
    std::string error;
    const bool ok = engine::files::Append(path, "{\"report\":\"level-finish\"}\n", error);
    EXPECT_EQ(ReadText(settings), "{\"Hearts\": 3}") << "written through to the settings";
    if (*c.cause == 0) {
      EXPECT_TRUE(ok) << error;
      EXPECT_EQ(ReadText(path), before + "{\"report\":\"level-finish\"}\n");
    } else {
      EXPECT_FALSE(ok);
      EXPECT_EQ(error, "cannot write " + path + ": " + c.cause);
    }
  }
}
