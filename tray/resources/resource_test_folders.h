// Test support: a scratch per-user folder and application folder published as the
// tray's resource folders for the duration of a test.
#pragma once

#include <string>

#include "common/testing/testing.h"
#include "tray/resources/resource_folders.h"

namespace tellora::tray::resources {

class ResourceTestFolders {
 public:
  ResourceTestFolders() {
    SetResourceFolders({.resourcesFolders = {UserFolder(), AppFolder()},
                        .configFileName = AppFile("configuration.json")});
  }
  ~ResourceTestFolders() { SetResourceFolders({}); }

  std::string UserFolder() const { return scratch_.File("user"); }
  std::string AppFolder() const { return scratch_.File("app"); }
  std::string UserFile(const std::string& name) const { return scratch_.File("user/" + name); }
  std::string AppFile(const std::string& name) const { return scratch_.File("app/" + name); }
  std::string WriteUser(const std::string& name, std::string_view content) const {
    return scratch_.Write("user/" + name, content);
  }
  std::string WriteApp(const std::string& name, std::string_view content) const {
    return scratch_.Write("app/" + name, content);
  }

 private:
  testing::ScratchFolder scratch_;
};

}  // namespace tellora::tray::resources
