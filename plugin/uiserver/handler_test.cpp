/*
 * Feeds literal datagrams to the handler and looks at where their effects show: the replies
 * recorded by a fake socket, the batches in the inbound channel, the log and the queue's marks.
 * Senders and users are fakes, so a test chooses which uid a request comes from. Most tests run
 * one-request rounds through Send; the test of a whole round drives RequestRound itself on a queue
 * kept in a file.
 */
#include "plugin/uiserver/handler.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

#include "common/system/durable_file.h"
#include "common/system/file_read.h"
#include "common/testing/testing.h"
#include "plugin/config/legacy_pem_writer.h"
#include "plugin/queue/queue_file.h"
#include "plugin/uiserver/test_support.h"

namespace tellora::plugin::uiserver {
namespace {

using testing::FakeSenders;
using testing::FakeUsers;
using testing::Gunzip;
using testing::ReplySocket;
using testing::TestLog;

// Written exactly as the handler encodes events, without blanks and with sorted parameters, so the
// same text serves as input and as expected output.
std::string ReplyCode(const std::string& user) {
  return R"({"Name":"MessageRC","Date":0,"IsNew":false,"Replies":null,)"
         R"("Parameters":{"MessageId":"m1","RC":"Yes","UserName":")" +
         user + R"("}})";
}
// An event that is not a reply code: it passes whoever sends it, and shows what survives beside a
// dropped one.
const std::string kTicket = R"({"Name":"Ticket","Date":0,"IsNew":false,"Replies":null,)"
                            R"("Parameters":{"AssignTo":"","Description":"d","Title":"t"}})";
// Expected log lines start with the code and a blank.
const std::string kSenderCheck = "SenderCheck ";

// Each test gets its own queue, channel, cache and log. A test that needs other senders or another
// queue replaces the member before it calls MakeServices, which copies the pointers as they are at
// that moment.
class Handle : public ::testing::Test {
 protected:
  Services MakeServices(EndpointFields endpoint = {}) {
    return {queue, inbound, std::move(endpoint), log.log, senders, users};
  }
  // The cache and the refusal log live as long as the test, so kept replies and refusal counts
  // carry over from one Send to the next.
  void Send(const std::string& datagram, const Services& services) {
    handle(services, cache, refusals, socket, tray, datagram);
  }
  void Send(const std::string& datagram) { Send(datagram, MakeServices()); }

  // The text of the only reply sent since the last call.
  std::string TakeReply() {
    EXPECT_EQ(socket.sent.size(), 1U);
    // EXPECT_EQ does not end the function, and front() on an empty vector is undefined.
    if (socket.sent.empty()) return "";
    const ReplySocket::Sent sent = socket.sent.front();
    socket.sent.clear();
    EXPECT_EQ(sent.to, tray);
    const auto text = Gunzip(sent.bytes);
    EXPECT_TRUE(text) << text.error().Text();
    return text.value_or("");
  }

  // Empties the channel without waiting, so a second call shows just what arrived in between.
  std::vector<std::string> HandedOn() {
    std::vector<std::string> batches;
    while (auto batch = inbound->TryReceive()) batches.push_back(*batch);
    return batches;
  }

  // Each message has the id "m1", the MessageId that the registered answers refer to.
  model::UIEvent Enqueue(const std::string& text) {
    model::UIEvent event = queue::NewEventWithTime("message");
    event.Parameters = model::TextMap{{"id", "m1"}, {"text", text}};
    EXPECT_TRUE(queue->EnQueue(event, nullptr));
    return event;
  }

  // Must stay ahead of the queue and the refusal log: members are initialised in order of
  // declaration, and both take log.log.
  TestLog log;
  std::shared_ptr<queue::MessageQueue> queue = testing::MemoryQueue(log.log);
  // Send blocks on a full channel and these tests use one thread, so more than ten batches left
  // unread would hang a test.
  std::shared_ptr<Chan<std::string>> inbound = MakeChan<std::string>(10);
  // The uid each request seems to come from. It is alice's in the table below, so a request for
  // bob is refused unless a test installs other senders.
  std::shared_ptr<FakeSenders> senders = std::make_shared<FakeSenders>(1001);
  std::shared_ptr<FakeUsers> users =
      std::make_shared<FakeUsers>(std::map<std::string, uid_t>{{"alice", 1001}, {"bob", 1002}});
  ReplyCache cache;
  RefusalLog refusals{log.log};
  ReplySocket socket;
  const Endpoint tray{kLoopbackAddress, 50000};
};

// The consumer gets the events as checked, in our own encoding: what the datagram held
// besides them (other spacing, unknown keys, keys in other letter case) stays here.
TEST_F(Handle, HandsOnTheCheckedEventsReencodedBeforeReplying) {
  // Mixes lower-case and upper-case keys, an unknown key, parameters out of order and a line break
  // between the events.
  const std::string body = R"([ {"name":"MessageRC", "Extra":[1], "PARAMETERS":)"
                           R"({"UserName":"alice","RC":"Yes","MessageId":"m1"}},)"
                           "\n  " +
                           kTicket + " ]";
  std::vector<std::string> handedOnAtReply;
  // Runs as the reply is written. Draining the channel here proves the batch was there first; had
  // it come later, the list would be empty.
  socket.onWrite = [&] { handedOnAtReply = HandedOn(); };
  Send("/eventList/alice\n" + body);
  EXPECT_EQ(handedOnAtReply,
            std::vector<std::string>{"[" + ReplyCode("alice") + "," + kTicket + "]"});
  // With nothing queued, Events is null, not an empty list.
  EXPECT_EQ(TakeReply(), R"({"Events":null,"EndpointID":"","HelpDeskChatAuth":""})");
  EXPECT_EQ(log.writer->Size(), 0) << log.writer->All();
}

// Keys that a reader matching them without regard to letter case could take either of, or a
// key given twice, would let the consumer read another event than the one checked here: such
// a datagram is ignored whole.
TEST_F(Handle, AnEventWithAmbiguousKeysIsIgnoredWhole) {
  const std::string params = R"("Parameters":{"MessageId":"m1","RC":"Yes","UserName":"alice"})";
  const std::string foreign = R"({"MessageId":"m1","RC":"Yes","UserName":"bob"})";
  // The rivals are, in turn: a key in another letter case, the same key twice, a second Parameters
  // in lower case, one with a folded Unicode letter, and a repeated key inside Parameters. The
  // last body puts a good ticket before a bad event, to show that the ticket is not handed on
  // alone.
  const std::vector<std::string> bodies = {
      R"([{"NAME":"Other","name":"MessageRC",)" + params + "}]",
      R"([{"Name":"Other","Name":"MessageRC",)" + params + "}]",
      R"([{"Name":"MessageRC",)" + params + R"(,"parameters":)" + foreign + "}]",
      // U+017F LATIN SMALL LETTER LONG S folds to "s", as Go's encoding/json folds it.
      R"([{"Name":"MessageRC",)" + params + R"(,"Parameter\u017f":)" + foreign + "}]",
      R"([{"Name":"MessageRC","Parameters":{"MessageId":"m1","RC":"Yes","UserName":"alice",)"
      R"("UserName":"bob"}}])",
      "[" + kTicket + R"(,{"Name":"Task","Date":1,"date":2}])",
  };
  // Gives alice something to receive, so that the last check can tell whether her mark moved.
  Enqueue("hello");
  for (const auto& body : bodies) {
    Send("/eventList/alice\n" + body);
    EXPECT_TRUE(HandedOn().empty()) << body;
    EXPECT_TRUE(socket.sent.empty()) << body;
    // Keeps a reply sent by mistake for one body from failing the following ones too.
    socket.sent.clear();
  }
  // Parsing comes before the sender check, so nobody was looked up.
  EXPECT_TRUE(senders->asked.empty());
  EXPECT_EQ(log.writer->Size(), 0) << log.writer->All();
  EXPECT_EQ(queue->DeQueue("alice").size(), 1U) << "alice's mark moved";
}

TEST_F(Handle, AnEmptyBatchHandsOnNothing) {
  // All three are valid batches without events, unlike a missing body: each gets a reply, but
  // nothing enters the channel.
  for (const std::string body : {"[]", "null", " [ ] "}) {
    Send("/events/alice\n" + body);
    EXPECT_TRUE(HandedOn().empty()) << body;
    TakeReply();
  }
}

TEST_F(Handle, DropsReplyCodesInAnotherUsersName) {
  // Sent as alice: bob's reply code goes, and the ticket and her own code keep their order.
  Send("/eventList/alice\n[" + ReplyCode("bob") + ", " + kTicket + "," + ReplyCode("alice") + "]");
  EXPECT_EQ(HandedOn(), std::vector<std::string>{"[" + kTicket + "," + ReplyCode("alice") + "]"});
  EXPECT_EQ(log.writer->CountExact(
                log::kError, kSenderCheck + R"(dropped a MessageRC event for user "bob" from )"
                                            R"(a request of user "alice")"),
            1)
      << log.writer->All();
  EXPECT_EQ(log.writer->Size(), 1);
  TakeReply();

  // Nothing is left after the drop, so no "[]" reaches the channel, yet the request itself is
  // still answered.
  Send("/eventList/alice\n[" + ReplyCode("bob") + "]");
  EXPECT_TRUE(HandedOn().empty());
  TakeReply();
}

TEST_F(Handle, RefusedSenderGetsNoReplyAndHandsOnNothing) {
  Enqueue("hello");
  // The sender has uid 1001 and bob is 1002. Even a reply code in bob's own name is not handed on,
  // because the sender check covers the whole request.
  Send("/eventList/bob\n[" + ReplyCode("bob") + "]");
  EXPECT_TRUE(socket.sent.empty());
  EXPECT_TRUE(HandedOn().empty());
  EXPECT_EQ(log.writer->CountExact(
                log::kError, kSenderCheck + R"(request for user "bob" (uid 1002) from uid 1001)"),
            1)
      << log.writer->All();
  EXPECT_EQ(log.writer->Size(), 1);
  // Asks the queue directly, past the sender check: bob still gets the message, so the refused
  // listing did not count as his.
  EXPECT_EQ(queue->DeQueue("bob").size(), 1U) << "bob's mark moved";
}

TEST_F(Handle, AFloodOfRefusedDatagramsWritesOnlyItsFirstEntries) {
  // All 50 refusals pass through the fixture's one RefusalLog, which lets three entries through.
  for (int i = 0; i < 50; ++i) Send("/eventList/bob\n[]");
  EXPECT_TRUE(socket.sent.empty());
  EXPECT_EQ(log.writer->CountExact(
                log::kError, kSenderCheck + R"(request for user "bob" (uid 1002) from uid 1001)"),
            3)
      << log.writer->All();
  EXPECT_EQ(log.writer->Size(), 3);
}

TEST_F(Handle, IgnoredDatagramsLeaveNoTrace) {
  // In turn: no line break after the user name, a path in the wrong letter case, no body, an
  // object instead of a list, and a user name holding the byte 0xff, which is not valid UTF-8.
  const std::vector<std::string> ignored = {
      "/eventList/alice[]",       "/EventList/alice\n[]",
      "/eventList/alice\n",       "/eventList/alice\n{\"Name\":\"x\"}",
      "/eventList/al\xffice\n[]",
  };
  for (const auto& datagram : ignored) Send(datagram);
  EXPECT_TRUE(socket.sent.empty());
  EXPECT_TRUE(HandedOn().empty());
  EXPECT_TRUE(senders->asked.empty());
  EXPECT_EQ(log.writer->Size(), 0) << log.writer->All();
}

TEST_F(Handle, ReplyFormOfAListing) {
  Enqueue("Disk almost full");
  // Lists as another user, so the message is still new for alice below.
  const auto listed = queue->BuildMessageList("probe");  // learns the key and the window
  ASSERT_EQ(listed.size(), 1U);
  const std::string date = std::to_string(listed[0].Date);
  const std::string validTo = listed[0].Parameters->at("ValidTo");
  // Parameters are sorted in byte order, which puts the capital in "ValidTo" ahead of "id" and
  // "text".
  const auto event = [&](bool isNew) {
    return R"({"Name":"message","Date":)" + date + R"(,"IsNew":)" + (isNew ? "true" : "false") +
           R"(,"Replies":null,"Parameters":{"ValidTo":")" + validTo +
           R"(","id":"m1","text":"Disk almost full"}})";
  };
  const Services services = MakeServices({"endpoint-7", "auth-value"});
  Send("/eventList/alice\n[]", services);
  EXPECT_EQ(TakeReply(), R"({"Events":[)" + event(true) +
                             R"(],"EndpointID":"endpoint-7","HelpDeskChatAuth":"auth-value"})");
  // The first listing moved alice's mark, so the same message is no longer new; everything else
  // stays the same.
  Send("/eventList/alice\n[]", services);
  EXPECT_EQ(TakeReply(), R"({"Events":[)" + event(false) +
                             R"(],"EndpointID":"endpoint-7","HelpDeskChatAuth":"auth-value"})");
}

// Replies are kept compressed between polls; any change of what they carry must show.
TEST_F(Handle, EveryChangeReachesTheNextReply) {
  Enqueue("hello");
  Send("/eventList/alice\n[]");
  TakeReply();
  // The first poll turned IsNew to false, so this is the earliest reply that the next poll can
  // repeat exactly.
  Send("/eventList/alice\n[]");
  const std::string unchanged = TakeReply();
  Send("/eventList/alice\n[]");
  EXPECT_EQ(TakeReply(), unchanged);

  // Changes the replies inside an event already listed, while the number of events stays the same.
  queue->RegisterMessageReturnCode({{"MessageId", "m1"}, {"RC", "Yes"}, {"UserName", "alice"}},
                                   *log.log);
  Send("/eventList/alice\n[]");
  const auto answered = model::ParseUIMessage(TakeReply());
  ASSERT_TRUE(answered);
  ASSERT_EQ(answered->Events.size(), 1U);
  EXPECT_EQ(answered->Events[0].Replies, (model::TextMap{{"alice", "Yes"}}));

  Enqueue("second");
  Send("/eventList/alice\n[]");
  const auto grown = model::ParseUIMessage(TakeReply());
  ASSERT_TRUE(grown);
  ASSERT_EQ(grown->Events.size(), 2U);
  // Newness is told per event: the first was listed before, the second was not.
  EXPECT_FALSE(grown->Events[0].IsNew);
  EXPECT_TRUE(grown->Events[1].IsNew);
}

// An answer may be free text. Each user's listing holds that user's own reply and nothing of
// anyone else's, also when the replies built for several users are kept side by side.
TEST_F(Handle, AListingHoldsOnlyTheRequestersOwnReply) {
  senders = std::make_shared<FakeSenders>(0);  // root may ask in any user's name
  Enqueue("hello");
  // Neither a name nor an answer occurs elsewhere in a reply, so a plain text search finds a leak.
  // Carol gave no answer.
  const std::map<std::string, std::string> answers = {{"alice", "call me at 555-0100"},
                                                      {"bob", "not on Fridays"}};
  for (const auto& [user, rc] : answers) {
    queue->RegisterMessageReturnCode({{"MessageId", "m1"}, {"RC", rc}, {"UserName", user}},
                                     *log.log);
  }
  // A dequeue first, while it still hands out the message; then the listings, interleaved.
  for (const std::string kind : {"events", "eventList"}) {
    // Each user comes back after replies were built for others, so a mix-up among kept replies
    // would show. In the dequeue pass the second visits find no events.
    for (const std::string user : {"alice", "bob", "carol", "alice", "carol", "bob"}) {
      Send("/" + kind + "/" + user + "\n[]");
      const std::string text = TakeReply();
      for (const auto& [other, answer] : answers) {
        if (other == user) continue;
        // Searches the whole reply text, so a leak outside the Replies field is caught as well.
        EXPECT_EQ(text.find(other), std::string::npos) << user << " got " << text;
        EXPECT_EQ(text.find(answer), std::string::npos) << user << " got " << text;
      }
      const auto reply = model::ParseUIMessage(text);
      ASSERT_TRUE(reply) << text;
      const auto own = answers.find(user);
      // Carol's events must carry no Replies at all, which differs from an empty map.
      const std::optional<model::TextMap> expected =
          own == answers.end() ? std::nullopt : std::optional(model::TextMap{*own});
      for (const auto& event : reply->Events) EXPECT_EQ(event.Replies, expected) << text;
    }
  }
}

TEST_F(Handle, SecondDequeueGetsNoEvents) {
  Enqueue("hello");
  Send("/events/alice\n[]");
  const auto first = model::ParseUIMessage(TakeReply());
  ASSERT_TRUE(first);
  ASSERT_EQ(first->Events.size(), 1U);
  EXPECT_TRUE(first->Events[0].IsNew);
  // The first dequeue moved alice's mark past the message, so nothing is left for her.
  Send("/events/alice\n[]");
  EXPECT_EQ(TakeReply(), R"({"Events":null,"EndpointID":"","HelpDeskChatAuth":""})");
}

TEST_F(Handle, EmptyUserNameFromRootIsAListing) {
  senders = std::make_shared<FakeSenders>(0);
  Enqueue("hello");
  // The user name between the slash and the line break is empty. It is still a valid request, and
  // the listing holds the message.
  Send("/eventList/\n[]");
  const auto reply = model::ParseUIMessage(TakeReply());
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->Events.size(), 1U);
}

// The queue file's inode (each save replaces the file) and the users it holds marks for.
struct SavedQueue {
  ino_t inode = 0;
  std::set<std::string> users;
};

// A file that can't be read or decoded leaves the defaults, inode 0 and no users.
SavedQueue ReadSavedQueue(const std::string& file) {
  SavedQueue saved;
  if (const auto stamp = sys::StampOf(file)) saved.inode = stamp->inode;
  const auto text = sys::ReadWholeFile(file);
  const auto state =
      text ? queue::DecodeQueueFile(*text) : Result<queue::QueueState>(Fail("unread"));
  if (state) {
    for (const auto& [user, mark] : state->UserMapping) saved.users.insert(user);
  }
  return saved;
}

// Requests read together are answered together: their listings are saved once, and no reply
// leaves before the state it shows is on disk.
TEST_F(Handle, ARoundSavesOnceBeforeItsFirstReply) {
  tellora::testing::ScratchFolder scratch;
  const std::string file = scratch.File("queue.json");
  queue =
      queue::MessageQueue::CreateMessageQueue(3600, 0, queue::DefaultTimeSource(), file, log.log);
  // Uid 0 may ask for anyone, so a single round can hold three users.
  senders = std::make_shared<FakeSenders>(0);
  Enqueue("hello");
  // Taken after the enqueue, so that a save made by the enqueue is not mistaken for one of the
  // round.
  const SavedQueue beforeRound = ReadSavedQueue(file);
  std::vector<SavedQueue> atReplies;
  // Records what the file holds at the moment each reply leaves.
  socket.onWrite = [&] { atReplies.push_back(ReadSavedQueue(file)); };

  const Services services = MakeServices();
  RequestRound round(services, cache, refusals, socket);
  round.Apply(tray, "/eventList/alice\n[]");
  round.Apply({kLoopbackAddress, 50001}, "/eventList/bob\n[]");
  // A dequeue among the listings: it gets its reply in the same round but asks for no save, so
  // carol is not among the users checked below.
  round.Apply({kLoopbackAddress, 50002}, "/events/carol\n[]");
  EXPECT_TRUE(socket.sent.empty());
  // Both listings have been applied by now, but the save is left to Answer, so the file is still
  // the old one.
  EXPECT_EQ(ReadSavedQueue(file).inode, beforeRound.inode) << "saved before the round ended";
  round.Answer();

  ASSERT_EQ(socket.sent.size(), 3U);
  EXPECT_EQ(socket.sent[1].to, (Endpoint{kLoopbackAddress, 50001}));
  // The first reply already finds a new file with the marks of both listing users, and the later
  // replies find that same file.
  for (const SavedQueue& saved : atReplies) {
    EXPECT_NE(saved.inode, beforeRound.inode);
    EXPECT_EQ(saved.inode, atReplies.front().inode) << "one save for the round";
    EXPECT_TRUE(saved.users.contains("alice") && saved.users.contains("bob"));
  }
  // Nothing was saved after the last reply either.
  EXPECT_EQ(ReadSavedQueue(file).inode, atReplies.front().inode);

  // A round of dequeues only writes nothing, as a dequeue never did.
  Enqueue("second");
  // Read afresh, because the enqueue may have replaced the file itself.
  const ino_t afterEnqueue = ReadSavedQueue(file).inode;
  atReplies.clear();
  round.Apply(tray, "/events/alice\n[]");  // moves alice's mark to the second message
  // Reuses the round object. Its listed_ was reset by the previous Answer; otherwise this would
  // save again.
  round.Answer();
  ASSERT_EQ(atReplies.size(), 1U);
  EXPECT_EQ(atReplies[0].inode, afterEnqueue);
}

// Random letters barely compress, so each event adds about its own size to the reply.
std::string Incompressible(std::size_t size, std::mt19937& random) {
  // 64 letters carry 6 bits in each 8-bit byte, so compression saves about a quarter: 20000
  // letters take about 15000 bytes.
  static constexpr std::string_view kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+-";
  std::string text(size, ' ');
  for (char& c : text) c = kAlphabet[random() % kAlphabet.size()];
  return text;
}

TEST_F(Handle, ReplyLargerThanADatagramIsNotSent) {
  // A fixed seed gives the same letters, and so the same sizes, on each run.
  std::mt19937 random(7);
  for (int i = 0; i < 2; ++i) Enqueue(Incompressible(20000, random));
  Send("/eventList/alice\n[]");
  EXPECT_EQ(socket.sent.size(), 1U) << "about 30000 bytes still fit";
  // at() throws if no reply was sent, where plain indexing would be undefined.
  EXPECT_LE(socket.sent.at(0).bytes.size(), kMaxReplyBytes);
  socket.sent.clear();

  // The listing now holds all eight messages: 160000 letters shrink to about 120000 bytes, well
  // over the limit of 65507.
  for (int i = 0; i < 6; ++i) Enqueue(Incompressible(20000, random));
  Send("/eventList/alice\n[]");
  EXPECT_TRUE(socket.sent.empty());
  // The oversized reply is dropped without a log entry.
  EXPECT_EQ(log.writer->Size(), 0) << log.writer->All();
}

TEST(EndpointFieldsOf, PresentOrEmpty) {
  const std::string passphrase = "pass phrase";
  // The auth value is built from an encrypted private key and its passphrase, so the test makes a
  // real key.
  auto key = config::GenerateRsaKey(2048);
  ASSERT_TRUE(key) << key.error().Text();
  auto pem = config::WriteEncryptedPkcs8Pem(key->get(), passphrase);
  ASSERT_TRUE(pem) << pem.error().Text();
  config::AgentCoreConfig core;
  core.EndpointID = "endpoint-7";
  core.PrivateKey = *pem;
  TestLog log;
  core.BuildHelpDeskChatAuth(log.log, "txn", passphrase);
  // Without this, the comparison below could pass with two empty strings.
  ASSERT_FALSE(core.GetHelpDeskChatAuth().empty()) << log.writer->All();

  const EndpointFields built = EndpointFieldsOf(core);
  EXPECT_EQ(built.EndpointID, "endpoint-7");
  EXPECT_EQ(built.HelpDeskChatAuth, core.GetHelpDeskChatAuth());

  // A configuration whose auth value was never built still gives its endpoint id.
  config::AgentCoreConfig unbuilt;
  unbuilt.EndpointID = "endpoint-8";
  const EndpointFields withoutAuth = EndpointFieldsOf(unbuilt);
  EXPECT_EQ(withoutAuth.EndpointID, "endpoint-8");
  EXPECT_EQ(withoutAuth.HelpDeskChatAuth, "");

  const EndpointFields absent = EndpointFieldsOf(std::nullopt);
  EXPECT_EQ(absent.EndpointID, "");
  EXPECT_EQ(absent.HelpDeskChatAuth, "");
}

}  // namespace
}  // namespace tellora::plugin::uiserver
