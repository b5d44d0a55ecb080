// The publisher's services manager: receives the level-start and level-finish reports.
#pragma once

#include <string>

namespace engine {

class EventLog;

class PublisherServices {
 public:
  virtual ~PublisherServices() = default;
  virtual void LevelStart(int level) = 0;
  virtual void LevelFinish(bool win, float score) = 0;
};

// Headless runs: "level-start-report" and "level-finish-report" events.
class RecordingPublisher : public PublisherServices {
 public:
  explicit RecordingPublisher(EventLog& events) : events_(events) {}
  void LevelStart(int level) override;
  void LevelFinish(bool win, float score) override;

 private:
  EventLog& events_;
};

// `play --reports FILE`: appends each report to FILE as one JSON line.
class FilePublisher : public PublisherServices {
 public:
  explicit FilePublisher(std::string path) : path_(std::move(path)) {}
  void LevelStart(int level) override;
  void LevelFinish(bool win, float score) override;

 private:
  void Append(const std::string& line);
  std::string path_;
};

}  // namespace engine
