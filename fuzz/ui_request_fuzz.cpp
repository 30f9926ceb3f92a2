// A tray's request datagram, answered by the plugin's handler against a real queue file in a
// scratch folder. Each input starts from the same queue: one message for "alice" that asks
// for a reply. Two sender accounts exist: "alice" (the sender) and "bob".
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "plugin/queue/message_queue.h"
#include "plugin/uiserver/handler.h"
#include "plugin/uiserver/reply_cache.h"
#include "plugin/uiserver/test_support.h"

namespace tellora::fuzz {
namespace {

namespace queue = plugin::queue;
namespace uiserver = plugin::uiserver;

struct Fixture {
  ScratchFolder scratch;
  log::LogPtr log = FormattingLog();
  std::string queueFile = (scratch.Path() / "telloraMq.json").string();
  std::string startingQueue = FirstQueue();

  std::string FirstQueue() {
    auto first = queue::MessageQueue::CreateMessageQueue(3600, 20, queue::DefaultTimeSource(),
                                                         queueFile, log);
    model::UIEvent event = queue::NewEventWithTime("message");
    event.Parameters = model::TextMap{
        {"id", "m1"}, {"text", "Restart?"}, {"requiresReply", "true"}, {"replyOptions2", "Yes~No"}};
    model::BaseUIMessage message;
    message.MessageID = "m1";
    message.ExpirationDate = model::DateTime{.year = 2100};
    if (!first->EnQueue(event, &message)) ::abort();
    std::ifstream in(queueFile, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
};

}  // namespace
}  // namespace tellora::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tellora;
  using namespace tellora::plugin::uiserver;
  static fuzz::Fixture fixture;
  fuzz::WriteFile(fixture.queueFile, fixture.startingQueue);

  Services services;
  services.messageQueue = plugin::queue::MessageQueue::CreateMessageQueue(
      3600, 20, plugin::queue::DefaultTimeSource(), fixture.queueFile, fixture.log);
  services.inMessageChan = std::make_shared<Chan<std::string>>(100);
  services.endpoint = {"endpoint-1", "auth"};
  services.log = fixture.log;
  services.senders = std::make_shared<plugin::uiserver::testing::FakeSenders>(1001);
  services.users = std::make_shared<plugin::uiserver::testing::FakeUsers>(
      std::map<std::string, uid_t>{{"alice", 1001}, {"bob", 1002}});
  ReplyCache cache;
  RefusalLog refusals(fixture.log);
  plugin::uiserver::testing::ReplySocket socket;
  const Endpoint from{kLoopbackAddress, 50000};

  // The same datagram twice: the second answer comes from the reply cache or a moved mark.
  handle(services, cache, refusals, socket, from, fuzz::AsText(data, size));
  handle(services, cache, refusals, socket, from, fuzz::AsText(data, size));
  for (const auto& sent : socket.sent) {
    if (sent.bytes.size() > kMaxReplyBytes) ::abort();
    auto text = plugin::uiserver::testing::Gunzip(sent.bytes);
    if (!text || !model::ParseUIMessage(*text)) ::abort();  // every reply must read back
  }
  return 0;
}
