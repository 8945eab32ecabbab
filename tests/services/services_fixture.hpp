#pragma once
// A fresh world for the service tests: a private writable folder and asset
// root per test, an empty key-value store and a recording sound player.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/log.hpp"
#include "engine/services/audio_player.hpp"
#include "engine/services/file_utils.hpp"
#include "engine/services/key_value_store.hpp"
#include "engine/services/recording_audio_player.hpp"

namespace kavrolin::test {

class ServicesFixture : public testing::Test {
 protected:
  void SetUp() override {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    const char* base = std::getenv("XDG_DATA_HOME");
    _root = std::filesystem::path(base ? base : "/tmp") / "svc" /
            (std::string(info->test_suite_name()) + "." + info->name());
    std::filesystem::remove_all(_root);
    std::filesystem::create_directories(_root / "assets");
    std::filesystem::create_directories(_root / "writable");
    pw::FileUtils::setAssetRoot((_root / "assets").string());
    pw::FileUtils::setWritablePath((_root / "writable").string());
    pw::KeyValueStore::reopenShared();
    pw::KeyValueStore::shared().removeAllValues();
    auto player = std::make_unique<pw::RecordingAudioPlayer>();
    _audio = player.get();
    pw::setAudioPlayer(std::move(player));
    pw::setLogSink([this](pw::LogLevel, const std::string& line) { _log.push_back(line); }, true);
  }

  void TearDown() override {
    pw::setLogSink({});
    pw::setAudioPlayer(nullptr);
    pw::FileUtils::setAssetRoot({});
    pw::FileUtils::setWritablePath({});
    std::error_code ignored;
    std::filesystem::remove_all(_root, ignored);
  }

  /// Writes a file of size bytes at a path relative to the asset root.
  void addAsset(const std::string& relative, size_t size = 4) {
    writeFile(_root / "assets" / relative, size);
  }
  /// Writes a file of size bytes at a path relative to the writable folder.
  void addWritable(const std::string& relative, size_t size = 4) {
    writeFile(_root / "writable" / relative, size);
  }

  [[nodiscard]] pw::RecordingAudioPlayer& audio() { return *_audio; }
  [[nodiscard]] pw::KeyValueStore& store() { return pw::KeyValueStore::shared(); }
  [[nodiscard]] const std::vector<std::string>& log() const { return _log; }
  void clearLog() { _log.clear(); }
  /// How many log lines contain text.
  [[nodiscard]] size_t countLog(const std::string& text) const {
    size_t n = 0;
    for (const auto& line : _log) {
      n += line.find(text) != std::string::npos ? 1 : 0;
    }
    return n;
  }

 private:
  static void writeFile(const std::filesystem::path& path, size_t size) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << std::string(size, 'x');
  }

  std::filesystem::path _root;
  pw::RecordingAudioPlayer* _audio = nullptr;
  std::vector<std::string> _log;
};

}  // namespace kavrolin::test
