// tellora-process-list [--exe PATH]: the processes as both programs see them (the shared
// process table), one line each: pid, owner's user id, executable path. With --exe, only
// the processes running that executable. Used by end-to-end checks.
#include <CLI/CLI.hpp>
#include <iostream>
#include <string>

#include "common/system/process_table.h"

int main(int argc, char** argv) {
  std::string exe;
  CLI::App app("Lists the processes as the tray and the plugin see them.");
  app.add_option("--exe", exe, "only processes running this executable (full path)");
  CLI11_PARSE(app, argc, argv);

  auto table = tellora::sys::psProcessList();
  auto processes = table->Processes();
  if (!processes) {
    std::cerr << "tellora-process-list: " << processes.error().Text() << "\n";
    return 1;
  }
  for (const auto& process : *processes) {
    auto path = table->Exe(process);
    if (!path) continue;  // gone, or a kernel thread
    if (!exe.empty() && *path != exe) continue;
    std::cout << process.Pid << " " << process.Uid << " " << *path << "\n";
  }
  return 0;
}
