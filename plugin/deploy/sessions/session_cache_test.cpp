/*
 * Checks that a session list is read again only after a reported change or a failed reading, and
 * that a folder watch notices what happens to its folder. The cache tests touch no real sessions:
 * a fixture supplies the list and the change answer through the cache's two callbacks, and its
 * count of readings shows whether a call was served from the kept list. The watch test uses a real
 * scratch folder, and the order of its looks matters, since each covers what happened since the
 * one before.
 */
#include "plugin/deploy/sessions/session_cache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/testing/testing.h"
#include "plugin/deploy/sessions/folder_watch.h"

namespace tellora::plugin::deploy::sessions {
namespace {

namespace fs = std::filesystem;

UserSession Session(const std::string& user) {
  UserSession session;
  session.user = user;
  return session;
}

// Reads what the test put in `next`, counting the readings; changes when the test says so.
struct Fixture {
  int readings = 0;
  bool changed = false;
  SessionList next = std::vector<Result<UserSession>>{Session("ann")};
  SessionCache cache{[this] {
                       ++readings;
                       // Handing out a copy leaves `next` in place, so repeated readings give the
                       // same list until the test replaces it.
                       return next;
                     },
                     [this] { return std::exchange(changed, false); }};
};

TEST(SessionCache, ReadsAgainOnlyAfterAChange) {
  Fixture f;
  f.changed = true;  // a first look always reports a change
  ASSERT_TRUE(f.cache.Sessions());
  EXPECT_EQ(f.cache.Sessions()->at(0)->user, "ann");
  EXPECT_EQ(f.readings, 1);

  // The lists differ in length, so the size tells the kept list (1) from a new reading (2).
  f.next = std::vector<Result<UserSession>>{Session("bob"), Session("cy")};
  EXPECT_EQ(f.cache.Sessions()->size(), 1u) << "nothing changed: the kept list";
  f.changed = true;
  EXPECT_EQ(f.cache.Sessions()->size(), 2u);
  EXPECT_EQ(f.readings, 2);
}

TEST(SessionCache, KeepsNoReadingWithAnError) {
  const SessionList failures[] = {
      Fail("sd-login: list sessions: No such file or directory"),
      std::vector<Result<UserSession>>{Session("ann"), Fail("user 1001: no such user")},
  };
  for (const SessionList& failure : failures) {
    Fixture f;
    f.next = failure;
    // The second failure is a list that has a value but holds one failed session; it reaches the
    // caller as read, yet is not kept.
    EXPECT_EQ(f.cache.Sessions().has_value(), failure.has_value());
    f.next = std::vector<Result<UserSession>>{Session("ann")};
    EXPECT_TRUE(f.cache.Sessions()->at(0).has_value()) << "read again without a change";
    f.cache.Sessions();
    // One reading failed and one was good; the third call adds none.
    EXPECT_EQ(f.readings, 2) << "the good reading is kept";
  }
}

TEST(FolderWatch, SeesEveryKindOfChangeAndAFolderMadeAgain) {
  testing::ScratchFolder scratch;
  const fs::path folder = scratch.Path() / "sessions";
  fs::create_directory(folder);
  FolderWatch watch(folder.string());
  EXPECT_TRUE(watch.ChangedSinceLastLook()) << "the first look";
  EXPECT_FALSE(watch.ChangedSinceLastLook());

  scratch.Write("sessions/3", "ACTIVE=1\n");
  EXPECT_TRUE(watch.ChangedSinceLastLook()) << "created";
  EXPECT_FALSE(watch.ChangedSinceLastLook());
  // Both steps come before a single look.
  scratch.Write("sessions/.#3tmp", "ACTIVE=0\n");
  fs::rename(folder / ".#3tmp", folder / "3");
  EXPECT_TRUE(watch.ChangedSinceLastLook()) << "replaced by a rename, as logind writes";
  fs::remove(folder / "3");
  EXPECT_TRUE(watch.ChangedSinceLastLook()) << "removed";

  fs::remove(folder);
  EXPECT_TRUE(watch.ChangedSinceLastLook()) << "the folder went away";
  EXPECT_TRUE(watch.ChangedSinceLastLook()) << "a missing folder can't be watched";
  fs::create_directory(folder);
  EXPECT_TRUE(watch.ChangedSinceLastLook()) << "watched again";
  EXPECT_FALSE(watch.ChangedSinceLastLook());
  scratch.Write("sessions/4", "ACTIVE=1\n");
  EXPECT_TRUE(watch.ChangedSinceLastLook());
}

}  // namespace
}  // namespace tellora::plugin::deploy::sessions
