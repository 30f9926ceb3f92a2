#include <fstream>
#include <iterator>

#include "common/app/process_args.h"

namespace tellora::app {

std::vector<std::string> ProcessArguments() {
  // The kernel keeps the arguments as zero-terminated texts, one after the other.
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> args;
  for (std::size_t start = 0; start < all.size();) {
    std::size_t end = all.find('\0', start);
    if (end == std::string::npos) end = all.size();
    args.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  return args;
}

}  // namespace tellora::app
