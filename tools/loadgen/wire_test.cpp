/*
 * Holds the load generator's wire format against the tray's own code and a fake plugin. Requests
 * are compared byte for byte with what udpSend really delivered, and once with a literal text, so
 * that a change to the shared encoder shows up as well. Answers are checked with a table of good
 * and broken datagrams.
 */
#include "tools/loadgen/wire.h"

#include <gtest/gtest.h>

#include "common/gzip/gzip.h"
#include "tray/network/fake_plugin.h"
#include "tray/network/udp_send.h"

namespace tellora::tools::loadgen {
namespace {

using namespace std::chrono_literals;
using tray::network::fakes::Answer;
using tray::network::fakes::FakePlugin;

// The tray's own exchange sends these requests; ours must be the same bytes.
TEST(LoadgenWire, RequestsAreTheBytesTheTraySends) {
  FakePlugin plugin([](std::size_t, const std::string&) { return Answer({}); });
  // No event, one and two: the empty batch covers the "[]" that BuildRequest writes itself, the
  // others the encoder, with the separator between events.
  const std::vector<std::vector<model::UIEvent>> batches{
      {},
      {MessageRcEvent("m-1", "alice", std::string(kReadReply))},
      {MessageRcEvent("m-1", "alice", "Yes"), MessageRcEvent("m-2", "alice", "No")},
  };
  const tray::network::PluginOwnerCheck ownPlugin = tray::network::fakes::SystemCheck();
  for (const auto& batch : batches) {
    auto answer =
        tray::network::udpSend(plugin.Address(), "/eventList/alice", batch, ownPlugin, nullptr, 2s);
    ASSERT_TRUE(answer.has_value()) << answer.error().Text();
  }
  const std::vector<std::string> sent = plugin.Requests();
  // Has to stop the test on a mismatch, as the loop below indexes both lists with the same number.
  ASSERT_EQ(sent.size(), batches.size());
  for (std::size_t i = 0; i < batches.size(); ++i) {
    EXPECT_EQ(BuildRequest("alice", batches[i]), sent[i]) << "batch " << i;
  }
}

// The literal also fixes the order of the keys: the parameters come out as MessageId, RC,
// UserName, although MessageRcEvent lists UserName before RC. An empty user name still leaves the
// prefix and the line feed in place.
TEST(LoadgenWire, MessageRcCarriesAllFiveKeysLikeTheTraysEvent) {
  EXPECT_EQ(BuildRequest("bob smith", {MessageRcEvent("id-7", "bob smith", "_READ_")}),
            "/eventList/bob smith\n"
            R"([{"Name":"MessageRC","Date":0,"IsNew":false,"Replies":null,)"
            R"("Parameters":{"MessageId":"id-7","RC":"_READ_","UserName":"bob smith"}}])");
  EXPECT_EQ(BuildRequest("", {}), "/eventList/\n[]");
}

std::string Zipped(std::string_view text) { return gzip::Zip(text).value(); }

// The broken JSON objects each have one fault and are otherwise complete, so a check that was
// dropped from CheckAnswer would let its case through. The truncated case keeps the first 20
// bytes, so it still starts like a gzip stream and only the missing rest can give it away.
TEST(LoadgenWire, AcceptsOnlyGzipOfAUIMessage) {
  model::UIEvent event;
  event.Name = "message";
  event.IsNew = true;
  event.Parameters = model::TextMap{{"text", "hi"}};
  struct Case {
    const char* name;
    std::string datagram;
    bool good;
  } cases[] = {
      {"no events", Answer({}), true},
      {"events and endpoint", Answer({{event, event}, "ep-1", "auth"}), true},
      {"empty datagram", "", false},
      {"plain JSON, not gzip", R"({"Events":null,"EndpointID":"","HelpDeskChatAuth":""})", false},
      {"truncated gzip", Answer({{event}, "ep", ""}).substr(0, 20), false},
      {"gzip of non-JSON", Zipped("Events: none"), false},
      {"gzip of an array", Zipped("[]"), false},
      {"no HelpDeskChatAuth", Zipped(R"({"Events":null,"EndpointID":""})"), false},
      {"no Events", Zipped(R"({"EndpointID":"","HelpDeskChatAuth":""})"), false},
      {"Events a text", Zipped(R"({"Events":"x","EndpointID":"","HelpDeskChatAuth":""})"), false},
      {"EndpointID a number", Zipped(R"({"Events":null,"EndpointID":1,"HelpDeskChatAuth":""})"),
       false},
      {"event without Name",
       Zipped(R"({"Events":[{"Date":1}],"EndpointID":"","HelpDeskChatAuth":""})"), false},
      {"event not an object", Zipped(R"({"Events":[3],"EndpointID":"","HelpDeskChatAuth":""})"),
       false},
  };
  for (const Case& c : cases) {
    Status checked = CheckAnswer(c.datagram);
    // Only the verdict is compared, not the wording of the error; the text is printed when an
    // answer is refused unexpectedly.
    EXPECT_EQ(checked.has_value(), c.good)
        << c.name << (checked ? "" : ": " + checked.error().Text());
  }
}

}  // namespace
}  // namespace tellora::tools::loadgen
