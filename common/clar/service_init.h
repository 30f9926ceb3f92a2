// The service-init step: resolves the configuration and log file paths from positions in the
// argument list, falling back to defaults, and keeps the program's directory.
// Thread-safe: one lock guards the stored values. Instance() is the process-wide one, created
// on first use; tests may make their own.
#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace tellora::clar {

class ServiceInit {
 public:
  static ServiceInit& Instance();

  std::string GetConfigPath() const;
  // The directory part of the program path as given (not made absolute).
  std::string GetExecutablePath() const;
  std::string GetLogFilePath() const;

  // A position inside `args` whose text is not empty replaces the matching default.
  void SetupOsArgs(const std::string& defaultConfig, const std::string& defaultLog,
                   const std::vector<std::string>& args, int configIndex, int logIndex);

 private:
  mutable std::mutex mu_;
  // All guarded by mu_.
  std::string configFilePath_;
  int configIndex_ = 0;
  std::string logFilePath_;
  int logIndex_ = 0;
  std::string executablePath_;
};

}  // namespace tellora::clar
