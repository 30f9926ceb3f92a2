// The queue file at start: whatever it holds, the queue loads (or sets the file aside), serves
// a user, and saves a file that loads back to the same state.
#include <date/tz.h>

#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "plugin/queue/message_queue.h"
#include "plugin/queue/queue_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tellora;
  namespace queue = plugin::queue;
  static fuzz::ScratchFolder scratch;
  static const log::LogPtr log = fuzz::FormattingLog();
  const std::string_view text = fuzz::AsText(data, size);

  // The decoder alone: whatever decodes must encode, and decode again to the same state.
  if (auto state = queue::DecodeQueueFile(text)) {
    auto encoded = queue::EncodeQueueFile(*state);
    if (!encoded) ::abort();
    auto again = queue::DecodeQueueFile(*encoded);
    if (!again || queue::EncodeQueueFile(*again) != encoded) ::abort();
  }

  fuzz::Clear(scratch.Path());
  const std::string file = (scratch.Path() / "telloraMq.json").string();
  fuzz::WriteFile(file, text);
  auto loaded = queue::MessageQueue::CreateMessageQueue(3600, 20, queue::DefaultTimeSource(), file,
                                                        log, date::locate_zone("UTC"));
  (void)loaded->BuildMessageList("alice");
  (void)loaded->DeQueue("bob");
  loaded->RegisterMessageReturnCode({{"MessageId", "m1"}, {"RC", "Yes"}, {"UserName", "alice"}},
                                    *log);
  loaded->DeleteMessage("m2");
  loaded->Save();
  std::ifstream saved(file, std::ios::binary);
  const std::string written{std::istreambuf_iterator<char>(saved), {}};
  if (!queue::DecodeQueueFile(written)) ::abort();  // what the queue writes, it can read
  return 0;
}
