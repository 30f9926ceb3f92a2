#include "common/app/app.h"

#include <fcntl.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <iostream>

#include "common/app/process_args.h"

namespace tellora::app {
namespace {

std::string Footer(const Metadata& metadata) {
  std::string footer = metadata.StringFileInfo.Copyright;
  if (!footer.empty()) footer += "\n";
  return footer + "Compiled on " + FormatRfc3339(metadata.CompiledOn);
}

// The reader of standard output sees its end; descriptor 1 stays taken (by /dev/null) so
// that no file opened later can receive stray output.
void CloseStandardOutput() {
  std::cout.flush();
  std::fflush(stdout);
  int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null < 0) {
    ::close(STDOUT_FILENO);
    return;
  }
  ::dup2(null, STDOUT_FILENO);
  ::close(null);
}

// Options are read up to the first positional argument, which may name the command; it and
// everything after it are positionals as given, whatever they look like.
std::size_t OptionsEnd(const std::vector<std::string>& args) {
  std::size_t end = 1;
  while (end < args.size() && args[end].size() > 1 && args[end][0] == '-' && args[end] != "--") {
    ++end;
  }
  return std::min(end + 1, args.size());
}

}  // namespace

Status Run(const MetadataResult& metadata, const std::vector<std::string>& args,
           const Execute& execute, const Console& console) {
  const Metadata& record = metadata.metadata;
  CLI::App cli(record.StringFileInfo.Description, record.StringFileInfo.Filename);
  std::vector<std::string> positionals;
  CLI::App* version = nullptr;
  CLI::App* help = nullptr;
  try {
    cli.set_version_flag("-v,--version", record.StringFileInfo.ProductVersion);
    cli.footer(Footer(record));
    cli.add_option("arguments", positionals, "Arguments of the main action");
    version = cli.add_subcommand("Version", "Binary Version Information");
    version->alias("Version")->group(record.StringFileInfo.ProductName);
    // The help command beside the help option, as users of such tools expect.
    help = cli.add_subcommand("help", "Shows the usage");
    // CLI11 takes the arguments in reverse order, without the program path.
    const auto optionsEnd = static_cast<std::ptrdiff_t>(OptionsEnd(args));
    std::vector<std::string> reversed(args.rend() - optionsEnd, args.rend());
    if (!reversed.empty()) reversed.pop_back();
    cli.parse(std::move(reversed));
    positionals.insert(positionals.end(), args.begin() + optionsEnd, args.end());
  } catch (const CLI::ParseError& error) {
    if (error.get_exit_code() != 0) return Fail(error.what());
    cli.exit(error, *console.out, *console.out);  // help or version flag: print and succeed
    return {};
  } catch (const CLI::Error& error) {
    return Fail(error.what());
  }
  if (help->parsed()) {
    // The program's usage, not that of the help command (App::help would describe that).
    *console.out << cli.get_formatter()->make_help(&cli, cli.get_name(),
                                                   CLI::AppFormatMode::Normal);
    return {};
  }
  if (version->parsed()) {
    auto written = WriteVersion(metadata, *console.out);
    console.closeOut();
    return written;
  }
  return execute(positionals);
}

Status Create(const Execute& execute) {
  return Run(GetMetadata(), ProcessArguments(), execute, Console{&std::cout, CloseStandardOutput});
}

}  // namespace tellora::app
