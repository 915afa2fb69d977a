#include "screens/atomic_file.h"

#include <gmock/gmock.h>

#include <functional>

#include "text_file_fixture.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

using AtomicFileTest = SavedFileTest;

// What the writer logged while `save` ran, with its result.
std::string Logged(const std::function<bool()>& save, bool* result) {
  ::testing::internal::CaptureStderr();
  *result = save();
  return ::testing::internal::GetCapturedStderr();
}

TEST_F(AtomicFileTest, MakesMissingFoldersAndReplacesTheWholeFile) {
  ASSERT_TRUE(WriteFileAtomically("a/b/f.txt", "first version, rather long\n"));
  ASSERT_TRUE(WriteFileAtomically("a/b/f.txt", "second\n"));
  EXPECT_EQ(Get("a/b/f.txt"), "second\n");
  EXPECT_EQ(FilesIn("a/b"), std::vector<std::string>{"f.txt"});  // no temporary left
}

TEST_F(AtomicFileTest, AFailureLeavesThePreviousFileWhole) {
  Put("f.txt", "old\n");
  for (AtomicWriteFault fault : {AtomicWriteFault::kFailWrite, AtomicWriteFault::kCrashBeforeRename}) {
    SetAtomicWriteFaultForTesting(fault);
    EXPECT_FALSE(WriteFileAtomically("f.txt", "new\n"));
    EXPECT_EQ(Get("f.txt"), "old\n");
  }
  SetAtomicWriteFaultForTesting(AtomicWriteFault::kNone);
  // The crash's temporary file does not stand in the way of the next save.
  EXPECT_TRUE(WriteFileAtomically("f.txt", "new\n"));
  EXPECT_EQ(Get("f.txt"), "new\n");
}

TEST_F(AtomicFileTest, AFolderThatCannotBeMadeIsAFailure) {
  Put("file", "a plain file where the folder should be");
  AtomicFileWriter w("file/config.dat");
  EXPECT_FALSE(w.ok());
  EXPECT_FALSE(w.Commit());
  EXPECT_EQ(Get("file"), "a plain file where the folder should be");
}

TEST_F(AtomicFileTest, TemporaryFilesOfKilledSavesAreRemovedAndNothingElse) {
  Put("file/score.dat", "kept\n");
  SetAtomicWriteFaultForTesting(AtomicWriteFault::kCrashBeforeRename);
  EXPECT_FALSE(WriteFileAtomically("file/score.dat", "new\n"));
  EXPECT_FALSE(WriteFileAtomically("file/data.dat", "new\n"));
  SetAtomicWriteFaultForTesting(AtomicWriteFault::kNone);
  ASSERT_EQ(FilesIn("file").size(), 3u);  // the two temporary files are left
  Put("file/notes.tmp-short", "mine");
  Put("file/folder.tmp-ABC123/inside", "mine");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(RemoveLeftoverTemporaryFiles("file"), 2);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("left by a save that did not finish"),
            std::string::npos);
  EXPECT_EQ(FilesIn("file"),
            (std::vector<std::string>{"folder.tmp-ABC123", "notes.tmp-short", "score.dat"}));
  EXPECT_EQ(Get("file/score.dat"), "kept\n");
  EXPECT_EQ(RemoveLeftoverTemporaryFiles("no such folder"), 0);
}

// Every step of the writer failing, over a damaged file, a good one and no
// file at all: the name keeps what it held, byte for byte, and the log says
// what happened to it.
TEST_F(AtomicFileTest, EachFailingStepLeavesWhatTheNameHeldAndSaysSo) {
  struct Step {
    AtomicWriteFault fault;
    const char* logged;  // nullptr: a kill logs nothing
  } steps[] = {
      {AtomicWriteFault::kFailCreate, "not saved (create failed: "},
      {AtomicWriteFault::kFailWrite, "not saved (write failed: "},
      {AtomicWriteFault::kFailFlush, "not saved (flush failed: "},
      {AtomicWriteFault::kFailClose, "not saved (close failed: "},
      {AtomicWriteFault::kFailRename, "not saved (rename failed: "},
      {AtomicWriteFault::kCrashBeforeRename, nullptr},
  };
  enum Before { kDamaged, kGood, kNone };
  const std::string old_bytes = "old bytes\n\x01";
  for (const Step& step : steps) {
    for (Before before : {kDamaged, kGood, kNone}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(step.fault)) + "/" + std::to_string(before));
      std::filesystem::remove_all("file");
      ClearSaveGuardsForTesting();
      if (before != kNone) Put("file/f.dat", old_bytes);
      if (before == kDamaged) SetSaveGuard("file/f.dat", SaveGuard::kKeepDamagedAsBad);
      SetAtomicWriteFaultForTesting(step.fault);
      bool saved = true;
      const std::string said =
          Logged([] { return WriteFileAtomically("file/f.dat", "new\n"); }, &saved);
      SetAtomicWriteFaultForTesting(AtomicWriteFault::kNone);
      EXPECT_FALSE(saved);

      if (before == kNone) {
        EXPECT_FALSE(Exists("file/f.dat"));
      } else {
        EXPECT_EQ(Get("file/f.dat"), old_bytes);
      }
      // Only a rename that failed comes after the damaged file was kept.
      const bool bad_kept = before == kDamaged && step.fault == AtomicWriteFault::kFailRename;
      EXPECT_EQ(Exists("file/f.dat.bad"), bad_kept);
      if (bad_kept) {
        EXPECT_EQ(Get("file/f.dat.bad"), old_bytes);
      }
      if (step.fault != AtomicWriteFault::kCrashBeforeRename && Exists("file")) {
        for (const std::string& name : FilesIn("file"))
          EXPECT_THAT(name, Not(HasSubstr(".tmp-"))) << "a temporary file left";
      }

      if (step.logged == nullptr) {
        EXPECT_EQ(said, "");
      } else {
        EXPECT_THAT(said, HasSubstr("file/f.dat: " + std::string(step.logged)));
        EXPECT_THAT(said, Not(HasSubstr("the damaged file is kept as")));
        if (bad_kept) {
          EXPECT_THAT(said, HasSubstr("the damaged file stays as it is, and a copy of it is kept "
                                      "as file/f.dat.bad"));
        } else if (before == kNone) {
          EXPECT_THAT(said, Not(HasSubstr("previous")));
          EXPECT_THAT(said, Not(HasSubstr("kept")));
        } else {
          EXPECT_THAT(said, HasSubstr("; the previous file is kept"));
        }
      }

      // The next save goes ahead, and still keeps the damaged bytes aside.
      EXPECT_TRUE(WriteFileAtomically("file/f.dat", "new\n"));
      EXPECT_EQ(Get("file/f.dat"), "new\n");
      if (before == kDamaged) {
        EXPECT_EQ(Get("file/f.dat.bad"), old_bytes);
      }
    }
  }
}

// Kept by a hard link, or by a copy where hard links are refused: either way
// an older .bad gives way, the log says so, and a clean save logs nothing.
TEST_F(AtomicFileTest, ADamagedFileIsKeptAsBadBeforeTheNewOneReplacesIt) {
  for (AtomicWriteFault fault : {AtomicWriteFault::kNone, AtomicWriteFault::kNoHardLinks}) {
    SCOPED_TRACE(static_cast<int>(fault));
    std::filesystem::remove_all("file");
    Put("file/f.dat", "damaged\n");
    Put("file/f.dat.bad", "damaged long ago, and longer\n");
    SetSaveGuard("file/f.dat", SaveGuard::kKeepDamagedAsBad);
    SetAtomicWriteFaultForTesting(fault);
    bool saved = false;
    std::string said = Logged([] { return WriteFileAtomically("file/f.dat", "new\n"); }, &saved);
    EXPECT_TRUE(saved);
    EXPECT_EQ(said, "saved files: file/f.dat: the damaged file is kept as file/f.dat.bad\n");
    EXPECT_EQ(Get("file/f.dat"), "new\n");
    EXPECT_EQ(Get("file/f.dat.bad"), "damaged\n");
    EXPECT_EQ(FilesIn("file"), (std::vector<std::string>{"f.dat", "f.dat.bad"}));
    // Kept once: the next save simply replaces the file.
    said = Logged([] { return WriteFileAtomically("file/f.dat", "newer\n"); }, &saved);
    EXPECT_TRUE(saved);
    EXPECT_EQ(said, "");
    EXPECT_EQ(Get("file/f.dat.bad"), "damaged\n");
  }
}

// When the damaged bytes cannot be kept (here a folder stands at the .bad
// name), the save is refused and the damaged file stays under its name.
TEST_F(AtomicFileTest, ADamagedFileThatCannotBeKeptRefusesTheSave) {
  for (AtomicWriteFault fault : {AtomicWriteFault::kNone, AtomicWriteFault::kNoHardLinks}) {
    SCOPED_TRACE(static_cast<int>(fault));
    std::filesystem::remove_all("file");
    Put("file/f.dat", "damaged\n");
    Put("file/f.dat.bad/in the way", "");
    SetSaveGuard("file/f.dat", SaveGuard::kKeepDamagedAsBad);
    SetAtomicWriteFaultForTesting(fault);
    bool saved = true;
    const std::string said =
        Logged([] { return WriteFileAtomically("file/f.dat", "new\n"); }, &saved);
    EXPECT_FALSE(saved);
    EXPECT_THAT(said, HasSubstr("file/f.dat: not saved: the damaged file cannot be kept as "
                                "file/f.dat.bad ("));
    EXPECT_THAT(said, Not(HasSubstr("the damaged file is kept as")));
    EXPECT_EQ(Get("file/f.dat"), "damaged\n");
    EXPECT_EQ(FilesIn("file"), (std::vector<std::string>{"f.dat", "f.dat.bad"}));
    EXPECT_EQ(SaveGuardOf("file/f.dat"), SaveGuard::kKeepDamagedAsBad);
  }
}

}  // namespace
