// What the harnesses share: a logger that formats every entry and keeps none, a scratch
// folder, and writing an input to a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "common/log/log.h"
#include "common/log/writer.h"
#include "common/testing/testing.h"

namespace tellora::fuzz {

// Trace level, so that every entry's arguments are formatted as in a verbose plugin.
inline log::LogPtr FormattingLog() {
  log::Config config;
  config.Name = "fuzz";
  config.LogLevel = log::kTrace;
  return std::make_shared<log::Log>(config, log::DiscardWriter(), log::Environment{{}, "host"});
}

// A scratch folder of the process's own, removed when the process ends normally.
using ScratchFolder = testing::ScratchFolder;

// Empties `folder`, so that every input starts from the same state.
inline void Clear(const std::filesystem::path& folder) {
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    std::filesystem::remove_all(entry.path());
}

inline void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) ::abort();
}

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace tellora::fuzz
