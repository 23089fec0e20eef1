/*
 * Runs the save system against real files and checks three things after each step: the model
 * values, the log lines and the bytes or names left on disk. A typical test builds a Model, hands
 * it to a Game whose "progress" save holds it, lets Init load and SaveAll write, and then plays
 * the next run with a second Model and Game on the same data folder. Files that a load should find
 * are planted before Init. The data path, the sync flag, the container, the formatter and the save
 * events are reached through static calls, so a test that changes one puts it back.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <functional>

#include "mvvm/EventMembers.h"
#include "saving/SaveFileName.h"
#include "tests/saving/SaveTestSupport.h"

namespace tether::test {
namespace {

TEST_F(SaveTest, FirstLaunchLoadsDefaultsAndTheFirstSaveWritesOneFilePerSave) {
    Model a("model-a", 5);
    Game game({&a.model});
    game.system.Init();
    EXPECT_EQ(Last("SaveSystem: Next Saves is loaded: "),
              "SaveSystem: Next Saves is loaded: \nSTATIC_CONTAINER WITH DEFAULT VALUE\nprogress WITH DEFAULT VALUE\n");
    // Loading creates nothing on disk: the root folder appears only with the first save.
    EXPECT_FALSE(fs::exists(Root()));
    EXPECT_EQ(a.score.Value(), 5);

    a.score.SetValue(42);
    game.system.SaveAll();
    EXPECT_EQ(Last("SaveSystem: Next Saves is saved: "), "SaveSystem: Next Saves is saved: \nSTATIC_CONTAINER\nprogress\n");
    EXPECT_EQ(FilesIn(Root() / "save"), (std::vector<std::string>{"STATIC_CONTAINER.save", "progress.save"}));
    // The container's file is written first.
    EXPECT_LE(fs::last_write_time(SaveFile("STATIC_CONTAINER")), fs::last_write_time(SaveFile("progress")));

    // The next run reads what this one wrote.
    Model again("model-a", 5);
    // The new model has the same ID, "model-a", so it picks up the stored value. Its default is 5,
    // which tells a loaded 42 from a load that did nothing.
    Game next({&again.model});
    next.system.Init();
    EXPECT_EQ(Last("SaveSystem: Next Saves is loaded: "), "SaveSystem: Next Saves is loaded: \nSTATIC_CONTAINER\nprogress\n");
    EXPECT_EQ(again.score.Value(), 42);
    EXPECT_TRUE(next.progress.SuccessfulyLoaded());
}

TEST_F(SaveTest, DisabledTouchesNoFile) {
    Model a("model-a");
    Game game({&a.model});
    // Comes before Init, so that the load at start-up is switched off as well as the saves that
    // follow.
    game.system.SetEnabled(false);
    int beforeSave = 0;
    // onBeforeSave is static and outlives this test, while the handler captures a local counter by
    // reference. It therefore has to be unsubscribed before the test returns.
    const auto id = SaveSystem::onBeforeSave().Subscribe([&] { ++beforeSave; });
    game.system.Init();
    game.system.SaveAll();
    game.system.SaveFile(SaveValue("x"), "progress");
    SaveSystem::onBeforeSave().Unsubscribe(id);
    EXPECT_EQ(beforeSave, 0);
    EXPECT_FALSE(game.system.LoadFile("progress").has_value());
    EXPECT_FALSE(fs::exists(Root()));
    // "Next Saves" is common to the loaded and the saved summary, so a count of 0 rules out both.
    EXPECT_EQ(Count("Next Saves"), 0);
}

TEST_F(SaveTest, SubFoldersNameOnePathEachAndChangingClampsAndReloads) {
    Model a("model-a");
    Game game({&a.model});
    // One name has a trailing slash and the others have none. Each path must still end in exactly
    // one: "slot2/" and "slot3" give .../slot2/ and .../slot3/.
    game.system.SetSubFolders({SaveSystem::SubFolder("save"), SaveSystem::SubFolder("slot2/"), SaveSystem::SubFolder("slot3")});
    game.system.Init();
    const std::string root = Application::PersistentDataPath() + "/saves/";
    EXPECT_EQ(game.system.GetSubFolderPath(1), root + "slot2/");
    EXPECT_EQ(game.system.GetSubFolderPath(2), root + "slot3/");

    a.score.SetValue(3);
    game.system.SaveAll();
    const int loadsBefore = Count("Next Saves is loaded");
    // An index out of range is clamped, not refused: with three folders 99 becomes 2, and further
    // down -5 becomes 0. Each change loads the chosen folder, so the score goes from 3 to the
    // default 1 and back to 3.
    game.system.ChangeSubFolder(99);
    EXPECT_EQ(game.system.CurrentSubFolderId(), 2);
    EXPECT_EQ(Count("Next Saves is loaded"), loadsBefore + 1);
    EXPECT_EQ(a.score.Value(), 1);  // slot3 is empty: defaults
    game.system.ChangeSubFolder(-5);
    EXPECT_EQ(game.system.CurrentSubFolderId(), 0);
    EXPECT_EQ(a.score.Value(), 3);

    // A copy is appended to the list, so the copy of folder 0 gets index 3 and the indexes before
    // it stay valid.
    EXPECT_TRUE(game.system.CopySubFolder(0));
    ASSERT_EQ(game.system.SubFolders().size(), 4u);
    EXPECT_TRUE(fs::exists(fs::path(game.system.GetSubFolderPath(3)) / "progress.save"));
    EXPECT_FALSE(game.system.CopySubFolder(1));  // slot2 was never written
    // The entry is added even when there was nothing to copy: the call above returned false, yet
    // the list grew from 4 to 5.
    EXPECT_EQ(game.system.SubFolders().size(), 5u);

    // Deletes the files and also the list entry, so the later folders move down by one and slot2
    // becomes index 0.
    game.system.DeleteSubFolder(0);
    EXPECT_FALSE(fs::exists(Root() / "save"));
    EXPECT_EQ(game.system.SubFolders().front().Name(), "slot2/");
}

TEST_F(SaveTest, DeletingWithoutLogEventsIsSilent) {
    Model a("model-a");
    Game game({&a.model});
    game.system.Init();
    game.system.SaveAll();
    game.system.SetLogEvents(false);
    game.system.DeleteAllSaves();
    EXPECT_FALSE(fs::exists(Root()));
    EXPECT_EQ(Count("deleted"), 0);

    game.system.SetLogEvents(true);
    game.system.SaveAll();
    game.system.DeleteCurrentSave();
    const std::string listed = Last("SaveSystem: Next save files was deleted:");
    // The log line lists the full path of each deleted file on a line of its own, hence the
    // leading line break in the searched text.
    EXPECT_NE(listed.find("\n" + SaveFile("STATIC_CONTAINER").string()), std::string::npos) << listed;
    EXPECT_NE(listed.find("\n" + SaveFile("progress").string()), std::string::npos) << listed;
    EXPECT_FALSE(fs::exists(Root() / "save"));
}

TEST_F(SaveTest, SavingAgainReplacesTheWholeFileAndKeepsTheLastAsBackup) {
    Model a("model-a");
    Game game({&a.model});
    game.system.Init();
    a.name.SetValue(std::string(500, 'x'));
    game.system.SaveAll();
    const auto first = Bytes(SaveFile("progress"));
    a.name.SetValue("short");
    game.system.SaveAll();
    const auto second = Bytes(SaveFile("progress"));
    // The texts differ by 495 bytes, 500 against 5, so a margin of 400 holds whatever the rest of
    // the file takes. A short state written over the long one without cutting it would keep the
    // old tail and fail here.
    EXPECT_LT(second.size() + 400, first.size());
    EXPECT_EQ(second, SaveSystem::Core::binaryFormatter().Serialize(game.progress.SerializeWithoutType()));
    EXPECT_EQ(Bytes(SaveFileIO::BackupPath(SaveFile("progress"))), first);
}

// The inode of what has the file's name, 0 when nothing has: a write always puts a new file
// in place, so a changed inode tells a write from a skipped one.
ino_t InodeOf(const fs::path& file) {
    // lstat looks at the name itself. With stat, a link would report the inode of its target, and
    // replacing the link with a regular file could not be told apart reliably.
    struct stat info {};
    return ::lstat(file.c_str(), &info) == 0 ? info.st_ino : 0;
}

TEST_F(SaveTest, OnlyTheSavesWhoseBytesChangedAreWritten) {
    Model a("model-a");
    Game game({&a.model});
    game.system.Init();
    // Two different states are saved so that a backup exists: the file holds 8 and the backup 7.
    // If the third, unchanged save rotated the files anyway, the backup would become 8 and the 7
    // would be lost.
    a.score.SetValue(7);
    game.system.SaveAll();
    a.score.SetValue(8);
    game.system.SaveAll();
    const auto backup = Bytes(SaveFileIO::BackupPath(SaveFile("progress")));
    const ino_t container = InodeOf(SaveFile("STATIC_CONTAINER"));
    const ino_t progress = InodeOf(SaveFile("progress"));

    game.system.SaveAll();
    EXPECT_EQ(InodeOf(SaveFile("STATIC_CONTAINER")), container);
    EXPECT_EQ(InodeOf(SaveFile("progress")), progress);
    // The previous different state stays the backup, and the summary still names every save:
    // each of them is on disk as it is now.
    EXPECT_EQ(Bytes(SaveFileIO::BackupPath(SaveFile("progress"))), backup);
    EXPECT_EQ(Last("SaveSystem: Next Saves is saved: "), "SaveSystem: Next Saves is saved: \nSTATIC_CONTAINER\nprogress\n");

    // Only the model changes here, so progress gets a new inode and the container keeps its own:
    // the decision to write is made per save, not for the whole list.
    a.score.SetValue(9);
    game.system.SaveAll();
    EXPECT_EQ(InodeOf(SaveFile("STATIC_CONTAINER")), container);
    EXPECT_NE(InodeOf(SaveFile("progress")), progress);
    EXPECT_EQ(a.score.Value(), 9);
}

TEST_F(SaveTest, AFileReadAtStartUpIsNotRewrittenUntilItsStateChanges) {
    {
        Model a("model-a");
        Game game({&a.model});
        game.system.Init();
        a.score.SetValue(4);
        game.system.SaveAll();
    }
    // The first run has ended, so the second can know the file's content only from loading it. Its
    // first SaveAll has the same state to write and must leave the inode alone.
    const ino_t written = InodeOf(SaveFile("progress"));
    Model a("model-a");
    Game game({&a.model});
    game.system.Init();
    game.system.SaveAll();
    EXPECT_EQ(InodeOf(SaveFile("progress")), written);
    a.name.SetValue("Ada");
    game.system.SaveAll();
    EXPECT_NE(InodeOf(SaveFile("progress")), written);
}

// Whatever happened to the file since this run last wrote it, a save leaves the current state
// on disk; it is skipped only when the file already holds exactly that.
TEST_F(SaveTest, AnUnchangedSaveIsWrittenWheneverTheDiskDoesNotHoldIt) {
    // One thing that can happen between two saves. meddle does it after the state has been saved,
    // and written tells whether the next SaveAll must put a new file in place.
    struct Case {
        const char* what;
        std::function<void(Model&, Game&, const fs::path& file)> meddle;
        bool written;
    };
    const std::vector<Case> cases = {
        {"nothing happened", [](Model&, Game&, const fs::path&) {}, false},
        {"another file with the same bytes took its place",
         [](Model&, Game&, const fs::path& file) {
             // The bytes have to be read before the file is removed. The result is a new inode
             // with equal content, which must count as already saved: the content decides, not the
             // identity of the file.
             const auto bytes = Bytes(file);
             fs::remove(file);
             Write(file, bytes);
         },
         false},
        {"its state changed", [](Model& a, Game&, const fs::path&) { a.score.SetValue(9); }, true},
        {"it was deleted", [](Model&, Game&, const fs::path& file) { fs::remove(file); }, true},
        {"it was edited in place, to the same size",
         [](Model&, Game&, const fs::path& file) {
             auto bytes = Bytes(file);
             // Flips one bit of the last byte and keeps the length, so a comparison of sizes alone
             // would take the file for unchanged.
             bytes.back() ^= 0x01;
             // Opening with in and out together neither creates nor truncates, so the bytes are
             // written into the existing inode, unlike the remove and rewrite of the earlier case.
             std::fstream(file, std::ios::binary | std::ios::in | std::ios::out)
                 .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
         },
         true},
        {"it was cut short", [](Model&, Game&, const fs::path& file) { fs::resize_file(file, 3); }, true},
        {"a link to the same bytes took its place",
         [](Model&, Game&, const fs::path& file) {
             // The file moves one level above the save folder and a link takes its name. Read
             // through the link the bytes are still right, but a save must leave a regular file,
             // so it is written again.
             const fs::path elsewhere = file.parent_path().parent_path() / "elsewhere";
             fs::rename(file, elsewhere);
             fs::create_symlink(elsewhere, file);
         },
         true},
        {"a write failed since",
         [](Model&, Game& game, const fs::path& file) {
             fs::remove(file);
             // The folder has content, so a rename cannot replace it and the save fails. Once it
             // is removed, nothing has the save's name, and the next SaveAll must not rely on the
             // write that succeeded before the failure.
             fs::create_directories(file / "in-the-way");
             game.system.SaveAll();  // cannot replace a folder
             fs::remove_all(file);
         },
         true},
        {"it was loaded from its backup",
         [](Model& a, Game& game, const fs::path& file) {
             Write(file, {'d', 'a', 'm', 'a', 'g', 'e', 'd'});
             // The state goes back from 8 to 7 and the damaged file leaves the save's name. The
             // next save must therefore write 7, although 7 is already on disk as the backup.
             game.system.LoadAll();  // moved aside; the backup holds 7
             EXPECT_EQ(a.score.Value(), 7);
         },
         true},
        {"the data folder changed",
         [](Model&, Game&, const fs::path& file) {
             // Three parents up from the save file is this case's data folder, so "moved" lies
             // inside it and starts empty.
             Application::SetPersistentDataPath((file.parent_path().parent_path().parent_path() / "moved").string());
         },
         true},
        {"the save was given another ID",
         [](Model&, Game& game, const fs::path&) { game.progress.SetSaveID(SaveID("progress-2")); }, true},
        {"it was written without syncing, and syncing is on now",
         [](Model&, Game&, const fs::path&) { SaveFileIO::SetSync(true); }, true},
    };
    const std::string base = Application::PersistentDataPath();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        // Each case gets a data folder of its own, case-0, case-1 and so on, so files and backups
        // of one case cannot affect the next. The original path is kept in base and restored after
        // the loop.
        Application::SetPersistentDataPath(base + "/case-" + std::to_string(i));
        Model a("model-a");
        Game game({&a.model});
        game.system.Init();
        a.score.SetValue(7);
        game.system.SaveAll();
        a.score.SetValue(8);
        game.system.SaveAll();  // 7 is the backup

        c.meddle(a, game, SaveFile("progress"));
        // The path is asked for after the meddling, since two cases change it: one through the
        // data folder, one through the save's ID. Nothing exists at the new path yet, so before is
        // 0 and any write counts as a change.
        const fs::path file = game.system.FilePath(game.progress.ID());
        // Taken after the meddling too, so that only what the following SaveAll does can change
        // the inode.
        const ino_t before = InodeOf(file);
        game.system.SaveAll();
        EXPECT_EQ(InodeOf(file) != before, c.written);
        // symlink_status does not follow links, so a link left at the save's name fails here even
        // when its target is a regular file.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
        EXPECT_EQ(Bytes(file), SaveSystem::Core::binaryFormatter().Serialize(game.progress.SerializeWithoutType()));
        // The last case turns syncing on for the whole process, so it is turned off again here.
        SaveFileIO::SetSync(false);
    }
    Application::SetPersistentDataPath(base);
}

TEST_F(SaveTest, AStateThatCannotBeWrittenKeepsTheLastFile) {
    Game game({});
    game.system.Init();
    SaveSystem::Container()->SetString("name", "Ada");
    game.system.SaveAll();
    const auto before = Bytes(SaveFile("STATIC_CONTAINER"));
    // The byte 0xFF occurs in no valid UTF-8 text, so the container cannot be turned into bytes.
    // The file on disk must stay as it was, and the failure must not stop the saves that come
    // after it in the list.
    SaveSystem::Container()->SetString("name", "\xFF");  // no text of a file may hold this
    game.system.SaveAll();
    EXPECT_EQ(Count("saving STATIC_CONTAINER failed: cannot be written as a save file: a text that is not UTF-8",
                    LogLevel::Error), 1);
    EXPECT_EQ(Bytes(SaveFile("STATIC_CONTAINER")), before);
    EXPECT_TRUE(fs::exists(SaveFile("progress")));  // the other saves are written
}

TEST_F(SaveTest, ADuplicateIdIsRefusedButStillSavedUnderThatId) {
    Model a("model-a"), b("model-b");
    Game game({&a.model});
    DataModelSave twin;
    twin.SetSaveID(SaveID("progress"));
    twin.SetName("twin");
    twin.SetModels({Ref<DataModel>(&b.model)});
    game.system.SetSaves({Ref<SaveableBase>(&game.progress), Ref<SaveableBase>(&twin)});
    game.system.Init();
    EXPECT_EQ(Count("SaveSystem: The saveID progress of twin are already exists, it must be unique!", LogLevel::Error), 1);
    // The lookup returns the save registered first under the ID. The twin is reported as a
    // duplicate and cannot be found this way, but it stays in the list that SaveAll writes.
    SaveableBase* found = nullptr;
    ASSERT_TRUE(game.system.GetSavedItem("progress", found));
    EXPECT_EQ(found, &game.progress);
    // The return value tells only whether the ID is known; whether the save has the requested type
    // shows in the pointer. A caller has to check both: here the result is true and the pointer
    // null.
    StaticContainer* wrongKind = nullptr;
    EXPECT_TRUE(game.system.GetSavedItem("progress", wrongKind));
    EXPECT_EQ(wrongKind, nullptr);
    EXPECT_FALSE(game.system.GetSavedItem("nothing", found));
    b.score.SetValue(9);
    game.system.SaveAll();  // the twin writes last, so the file holds its model
    EXPECT_EQ(Last("SaveSystem: Next Saves is saved"), "SaveSystem: Next Saves is saved: \nSTATIC_CONTAINER\nprogress\nprogress\n");
    const auto file = game.system.LoadFile("progress");
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->As<SaveArray>().items.size(), 1u);
}

TEST_F(SaveTest, AnUnregisteredKeyIsLoggedAndWritten) {
    Game game({});
    game.system.Init();
    game.system.SaveFile(SaveValue(std::int32_t(3)), "loose");
    EXPECT_EQ(Count("SaveSystem: Save with key loose is saved explicitly, and not contained in SaveSystem Saves list"), 1);
    // The value comes back with its type, a 32-bit integer 3, although no registered save stands
    // behind the key.
    EXPECT_EQ(game.system.LoadFile("loose"), SaveValue(std::int32_t(3)));
}

TEST_F(SaveTest, NamesThatCouldLeaveTheSaveFolderAreRefused) {
    // The list covers the empty name, the two special folder names, both kinds of slash, a space,
    // a control character and a letter outside ASCII. "..." is accepted below because it is an
    // ordinary file name, and 64 characters is the longest name allowed, 65 being refused.
    for (const char* bad : {"", ".", "..", "../escape", "a/b", "a\\b", "/abs", "sp ace", "nul\n", "é"}) {
        EXPECT_FALSE(SaveFileName::IsValid(bad)) << bad;
    }
    EXPECT_FALSE(SaveFileName::IsValid(std::string(65, 'a')));
    for (const char* good : {"progress", "STATIC_CONTAINER", "slot-2.v1", "..."})
        EXPECT_TRUE(SaveFileName::IsValid(good)) << good;
    EXPECT_TRUE(SaveFileName::IsValid(std::string(64, 'a')));

    Model a("model-a", 6);
    // Set to 60 before Init so that the 6 expected below proves the defaults were really applied.
    // Had the refused save been skipped altogether, the score would still be 60.
    a.score.SetValue(60);
    Game game({&a.model}, "../../outside");
    game.system.Init();
    EXPECT_EQ(Count("cannot name a save file", LogLevel::Error), 2);  // refused at registration and at load
    EXPECT_EQ(a.score.Value(), 6);  // the refused save still starts from its defaults
    EXPECT_EQ(Count("../../outside WITH DEFAULT VALUE"), 1);
    EXPECT_FALSE(game.system.ContainsSave("../../outside"));
    // A bad ID in the list of saves is logged and the start goes on, while a direct call with a
    // bad name throws to its caller.
    EXPECT_THROW(game.system.SaveFile(SaveValue(1), "../../outside"), SaveSystemError);
    EXPECT_THROW(game.system.AddSubFolder("../up"), SaveSystemError);
    game.system.SaveAll();
    EXPECT_EQ(FilesIn(Root() / "save"), std::vector<std::string>{"STATIC_CONTAINER.save"});
    EXPECT_FALSE(fs::exists(fs::path(Application::PersistentDataPath()) / "outside.save"));

    // An authored sub-folder name is checked the same way, before any file is touched.
    Game elsewhere({});
    elsewhere.system.SetSubFolders({SaveSystem::SubFolder("../../up")});
    elsewhere.system.Init();
    // Both saves (the container and "progress") are refused a path.
    EXPECT_EQ(Count("The sub-folder name \"../../up\" cannot name a save file", LogLevel::Error), 2);
    elsewhere.system.SaveAll();
    EXPECT_FALSE(fs::exists(fs::path(Application::PersistentDataPath()) / ".." / "up"));
}

// What the save system does with a file it finds but cannot use.
TEST_F(SaveTest, ADamagedFileNeverStopsStartUpAndIsKept) {
    const BinaryFormatter& formatter = SaveSystem::Core::binaryFormatter();
    // A well-formed file whose content is a text where the save expects entries. It passes the
    // magic and checksum tests and is refused only when the save tries to use it.
    const auto good = formatter.Serialize(SaveValue("not entries"));
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* reason;
    };
    // Starts from a valid file with an empty entry array and applies one change, so each damaged
    // case fails for that change alone.
    auto changed = [&](auto change) {
        auto b = formatter.Serialize(SaveValue(SaveArray{"AdaptableSave.Entry[]", {}}));
        change(b);
        return b;
    };
    const std::vector<Case> cases = {
        {"bad magic", changed([](auto& b) { b[0] = 'X'; }), "bad magic"},
        {"bad checksum", changed([](auto& b) { b.back() ^= 1; }), "checksum"},
        {"truncated", changed([](auto& b) { b.resize(b.size() - 1); }), "truncated"},
        {"wrong type", good, "does not fit save progress"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The files and the log of the previous case are cleared, because the counts of 1 below
        // are meant per case.
        fs::remove_all(Root());
        log.Clear();
        Write(SaveFile("progress"), c.bytes);
        Model a("model-a", 4);
        a.score.SetValue(77);
        Game game({&a.model});
        game.system.Init();
        EXPECT_EQ(a.score.Value(), 4);
        EXPECT_FALSE(game.progress.SuccessfulyLoaded());
        EXPECT_EQ(Count(SaveFile("progress").string() + " cannot be read: ", LogLevel::Error), 1);
        EXPECT_EQ(Count(c.reason, LogLevel::Error), 1);
        EXPECT_EQ(Count("progress WITH DEFAULT VALUE"), 1);
        // Moved aside, byte for byte; the next save writes a fresh file beside it.
        game.system.SaveAll();
        const auto files = FilesIn(Root() / "save");
        // The three are the container, the new progress file and the damaged one, in byte order:
        // capitals sort before small letters, and a name sorts before a longer one that begins
        // with it. A fourth would appear if the damaged file had been turned into a backup.
        ASSERT_EQ(files.size(), 3u);
        EXPECT_TRUE(files[2].starts_with("progress.save.damaged-")) << files[2];
        EXPECT_EQ(Bytes(Root() / "save" / files[2]), c.bytes);
        EXPECT_TRUE(game.system.LoadFile("progress").has_value());
    }
}

// A progress save with score 99, kept outside the save folder where a link may point at it.
fs::path SaveElsewhere() {
    const fs::path data = Application::PersistentDataPath();
    const fs::path elsewhere = data / "elsewhere.save";
    Model m("model-a");
    Game g({&m.model});
    g.system.SetLogEvents(false);
    g.system.Init();
    m.score.SetValue(99);
    g.system.SaveAll();
    // The moved file is a complete, valid save. A load that followed a link to it would succeed
    // and give 99, so any other score proves the link was not followed.
    fs::rename(data / "saves" / "save" / "progress.save", elsewhere);
    fs::remove_all(data / "saves");
    return elsewhere;
}

// What sits at a save's name but is no save file is never followed or opened: it is moved
// aside with the reason, the defaults load, and the next save writes a file in its place.
TEST_F(SaveTest, WhatIsNoSaveFileIsMovedAsideWithTheReason) {
    const fs::path elsewhere = SaveElsewhere();
    const auto elsewhereBytes = Bytes(elsewhere);
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* reason;
        // The type expected after the move. It has to equal the original one, which shows that the
        // thing itself was renamed and not a copy of what it leads to.
        fs::file_type kind;
    };
    // 70u << 20 is 70 * 1048576 = 73400320, the size named in the message. resize_file reaches it
    // without writing the bytes. The pipe case matters because opening a pipe for reading normally
    // waits for a writer, so a load that opened it would hang the start.
    const std::vector<Case> cases = {
        {"too large", [](const fs::path& p) { std::ofstream{p}; fs::resize_file(p, 70u << 20); },
         "it is 73400320 bytes, more than a save can be", fs::file_type::regular},
        {"link to a save", [&](const fs::path& p) { fs::create_symlink(elsewhere, p); },
         "it is a symbolic link", fs::file_type::symlink},
        {"dangling link", [](const fs::path& p) { fs::create_symlink("nowhere", p); }, "it is a symbolic link",
         fs::file_type::symlink},
        {"folder", [](const fs::path& p) { fs::create_directories(p / "inside"); }, "it is a folder",
         fs::file_type::directory},
        {"named pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, "it is a named pipe",
         fs::file_type::fifo},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(Root());
        log.Clear();
        // Needed before make runs, as neither a file, a link nor a pipe can be created in a folder
        // that does not exist.
        fs::create_directories(Root() / "save");
        c.make(SaveFile("progress"));
        Model a("model-a", 4);
        Game game({&a.model});
        game.system.Init();
        EXPECT_EQ(a.score.Value(), 4);
        EXPECT_FALSE(game.progress.SuccessfulyLoaded());
        EXPECT_EQ(Count(SaveFile("progress").string() + " cannot be read: " + c.reason, LogLevel::Error), 1);

        game.system.SaveAll();
        EXPECT_EQ(Last("SaveSystem: Next Saves is saved: "), "SaveSystem: Next Saves is saved: \nSTATIC_CONTAINER\nprogress\n");
        const auto files = FilesIn(Root() / "save");
        ASSERT_EQ(files.size(), 3u);
        ASSERT_TRUE(files[2].starts_with("progress.save.damaged-")) << files[2];
        EXPECT_EQ(fs::symlink_status(Root() / "save" / files[2]).type(), c.kind);
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(SaveFile("progress"))));
        // Neither loading nor saving may touch the target of the link, only the link.
        EXPECT_EQ(Bytes(elsewhere), elsewhereBytes);
    }
}

// Neither is a link read as a backup, nor does a link become one.
TEST_F(SaveTest, ALinkNeverBecomesTheBackupNorIsReadAsOne) {
    const fs::path elsewhere = SaveElsewhere();
    const auto elsewhereBytes = Bytes(elsewhere);
    const fs::path backup = SaveFileIO::BackupPath(SaveFile("progress"));
    {
        Model a("model-a", 4);
        Game game({&a.model});
        game.system.Init();
        game.system.SaveAll();
        // Something puts a link in the save's place while the game runs.
        fs::remove(SaveFile("progress"));
        // Only one save has been made, so there is no backup yet and the link is the sole
        // candidate to become one. SaveAll has to replace it with a regular file without keeping
        // it under the backup name.
        fs::create_symlink(elsewhere, SaveFile("progress"));
        game.system.SaveAll();
        EXPECT_FALSE(fs::is_symlink(backup));
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(SaveFile("progress"))));
    }
    Write(SaveFile("progress"), {'d', 'a', 'm', 'a', 'g', 'e', 'd'});
    fs::remove(backup);
    // With the save itself damaged, the loader turns to the backup, which is now a link to a valid
    // save holding 99. It has to be refused for being a link, since its content would load.
    fs::create_symlink(elsewhere, backup);
    log.Clear();
    Model a("model-a", 4);
    Game game({&a.model});
    game.system.Init();
    EXPECT_EQ(a.score.Value(), 4);  // not the 99 the link points at
    EXPECT_EQ(Count(backup.string() + " cannot be read: it is a symbolic link", LogLevel::Error), 1);
    // symlink_status asks about the link itself, so this shows that the backup name is free again;
    // the next check shows that the target stayed.
    EXPECT_FALSE(fs::exists(fs::symlink_status(backup)));
    EXPECT_EQ(Bytes(elsewhere), elsewhereBytes);
}

TEST_F(SaveTest, ADamagedFileFallsBackToTheLastGoodOne) {
    {
        Model a("model-a");
        Game game({&a.model});
        game.system.Init();
        a.score.SetValue(10);
        game.system.SaveAll();
        a.score.SetValue(20);
        game.system.SaveAll();  // the file holding 10 becomes the backup
    }
    auto bytes = Bytes(SaveFile("progress"));
    // Inverts all bits of the byte in the middle, so that byte is certain to differ while the
    // length stays the same.
    bytes[bytes.size() / 2] ^= 0xFF;
    Write(SaveFile("progress"), bytes);

    Model a("model-a");
    Game game({&a.model});
    game.system.Init();
    EXPECT_EQ(a.score.Value(), 10);
    // A restore from the backup counts as a successful load: the score is 10, the state of the
    // save before the damaged one, and not the default.
    EXPECT_TRUE(game.progress.SuccessfulyLoaded());
    EXPECT_EQ(Count("progress was restored from its backup", LogLevel::Warning), 1);
    // The damaged file is gone from the save's name, so the next save cannot drop the backup.
    game.system.SaveAll();
    EXPECT_EQ(Bytes(SaveFileIO::BackupPath(SaveFile("progress"))).size(), Bytes(SaveFile("progress")).size());
}

// Sets the immutable flag of a folder for its lifetime, so nothing in it can be renamed or
// linked; whether that worked (it takes a file system that has the flag, and the right to set it).
class ImmutableFolder {
public:
    // Reads the folder's flags first and adds the immutable one to them, so its other flags are
    // kept. When the open or either ioctl fails, _set stays false and the folder is left as it
    // was.
    explicit ImmutableFolder(const fs::path& folder) : _fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY)) {
        if (_fd >= 0 && ::ioctl(_fd, FS_IOC_GETFLAGS, &_flags) == 0) {
            int flags = _flags | FS_IMMUTABLE_FL;
            _set = ::ioctl(_fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
    }
    ~ImmutableFolder() {
        // Puts back the flags read at the start, and only if they were changed. This must come
        // before the close, because the ioctl works through the descriptor.
        if (_set) ::ioctl(_fd, FS_IOC_SETFLAGS, &_flags);
        if (_fd >= 0) ::close(_fd);
    }
    // To be checked before relying on the lock, since the constructor reports a failure in no
    // other way.
    bool Set() const { return _set; }

private:
    int _fd;
    int _flags = 0;
    bool _set = false;
};

TEST_F(SaveTest, ADamagedFileThatCannotBeMovedAsideIsNotOverwritten) {
    const std::vector<std::uint8_t> damaged = {'n', 'o', 't', ' ', 'a', ' ', 's', 'a', 'v', 'e'};
    Write(SaveFile("progress"), damaged);
    Model a("model-a", 4);
    Game game({&a.model});
    {
        // The lock covers Init alone and is lifted at the end of the block, before SaveAll. The
        // folder could be written by then, so the file survives because the system remembers that
        // it must not overwrite it.
        ImmutableFolder locked(Root() / "save");
        // GTEST_SKIP returns from the test, and the destructor of locked still runs on the way
        // out.
        if (!locked.Set()) GTEST_SKIP() << "this file system cannot make a folder immutable here";
        game.system.Init();
    }
    EXPECT_EQ(a.score.Value(), 4);
    EXPECT_EQ(Count("it could not be moved aside and will not be overwritten", LogLevel::Error), 1);
    game.system.SaveAll();
    EXPECT_EQ(Bytes(SaveFile("progress")), damaged);
    EXPECT_EQ(Count("it is kept and not overwritten", LogLevel::Error), 1);
}

TEST_F(SaveTest, AFileOfANewerFormatIsNeverOverwritten) {
    auto newer = SaveSystem::Core::binaryFormatter().Serialize(SaveValue(SaveArray{"AdaptableSave.Entry[]", {}}));
    // Raises the version stored in byte 8 and leaves the checksum as it was. The error must still
    // name the newer version, not a bad checksum or damage.
    newer[8] = BinaryFormatter::kFormatVersion + 1;
    Write(SaveFile("progress"), newer);
    Model a("model-a", 4);
    Game game({&a.model});
    game.system.Init();
    EXPECT_EQ(a.score.Value(), 4);
    EXPECT_EQ(Count("written by a newer format version", LogLevel::Error), 1);
    game.system.SaveAll();
    // Saved twice to show that the protection lasts: the error is logged for each attempt, which
    // gives the 2 below. The file also keeps its own name instead of being moved aside like a
    // damaged one.
    game.system.SaveAll();
    EXPECT_EQ(Bytes(SaveFile("progress")), newer);
    EXPECT_EQ(Count("it is kept and not overwritten", LogLevel::Error), 2);
    EXPECT_TRUE(fs::exists(SaveFile("STATIC_CONTAINER")));
}

TEST_F(SaveTest, StartUpSweepsTemporaryFilesOfInterruptedWrites) {
    // A temporary file is known by the end of its name: ".tmp-", two numbers and eight hex digits.
    // The sweep covers those of saves and of backups, and also those in another folder under the
    // root.
    Write(Root() / "save" / "progress.save.tmp-123-1-abcdef01", {1, 2, 3});
    Write(Root() / "save" / "progress.save.bak.tmp-123-2-0000beef", {1});
    Write(Root() / "other" / "x.save.tmp-9-9-00000000", {1});
    // Not temporary files: a save whose ID holds the mark, and other people's files.
    Write(Root() / "save" / "a.tmp-1-2-abcdef01.save", {1});
    // Has the mark but only one number after it, so the whole pattern does not match and the file
    // stays.
    Write(Root() / "save" / "notes.tmp-1", {1});
    Write(Root() / "save" / "notes.txt", {1});
    Game game({});
    game.system.Init();
    EXPECT_EQ(FilesIn(Root() / "save"), (std::vector<std::string>{"a.tmp-1-2-abcdef01.save", "notes.tmp-1", "notes.txt"}));
    EXPECT_TRUE(FilesIn(Root() / "other").empty());
    EXPECT_EQ(Count("removed 3 unfinished temporary files"), 1);
}

TEST_F(SaveTest, OneSaveLoadedOrSavedLogsOneLine) {
    Model a("model-a");
    Game game({&a.model});
    game.system.Init();
    // Load returns whether a stored state was read: false here, as nothing has been saved yet, and
    // true after the Save below.
    EXPECT_FALSE(game.system.Load(game.progress));
    EXPECT_EQ(Last("SaveSystem: progress"), "SaveSystem: progress Loaded WITH DEFAULT VALUE\n");
    game.system.Save(game.progress);
    EXPECT_EQ(Last("SaveSystem: progress"), "SaveSystem: progress Saved\n");
    EXPECT_TRUE(game.system.Load(game.progress));
    EXPECT_EQ(Last("SaveSystem: progress"), "SaveSystem: progress Loaded");
}

TEST_F(SaveTest, TheBinderMapsStoredTypeNamesUntilTheSystemEnds) {
    // Files of an older build called the entry type "Entry"; this build reads them as entries.
    struct Renames final : SerializationBinderObject {
        struct : SerializationBinder {
            std::string BindToType(std::string_view stored) const override {
                if (stored == "Entry[]") return "AdaptableSave.Entry[]";
                // Names are compared whole, so the array name and the name of its elements each
                // need a mapping. Names it does not know are returned unchanged.
                return stored == "Entry" ? "AdaptableSave.Entry" : std::string(stored);
            }
        } binder;
        const SerializationBinder& Binder() const override { return binder; }
    } renames;
    SaveRecord entry;
    entry.typeName = "Entry";
    entry.Add("key", "coins").Add("value", std::int32_t(3));
    // Written before the binder is set, with the old names in the data, so the mapping can take
    // effect only while reading.
    Write(SaveFile("STATIC_CONTAINER"), SaveSystem::Core::binaryFormatter().Serialize(SaveArray{"Entry[]", {entry}}));
    {
        Game game({});
        // Must come before Init, which reads the container file.
        game.system.SetSerializationBinder(&renames);
        game.system.Init();
        EXPECT_EQ(SaveSystem::Container()->GetInt("coins", 0), 3);
        game.system.Destory();
    }
    // The formatter is static and outlives the game, while renames is local to this test. Destory
    // must therefore clear the binder, or the formatter would keep a pointer to a dead object.
    EXPECT_EQ(SaveSystem::Core::binaryFormatter().Binder(), nullptr);
}

TEST(SaveCoreTest, OnlyTheBinaryTypeAndThePersistentPathExist) {
    using Core = SaveSystem::Core;
    // A value outside the supported ones, made by a cast, to reach the branch that refuses it.
    const auto unknownType = static_cast<Core::SerializationType>(1);
    auto message = [](auto call) {
        try {
            call();
        } catch (const SaveSystemError& e) {
            return std::string(e.what());
        }
        // Returned when nothing was thrown, so a missing error shows up as a failed text
        // comparison.
        return std::string("no error");
    };
    std::vector<std::uint8_t> stream;
    SaveValue value;
    BinaryFormatter::DecodeError error;
    EXPECT_EQ(message([&] { Core::Serialize(unknownType, stream, value); }), "Invalid serialization type");
    EXPECT_EQ(message([&] { Core::Deserialize(unknownType, stream, value, error); }), "Invalid serialization type");
    EXPECT_EQ(message([] { SaveSystem::Path::RootFolder(static_cast<SaveSystem::Path::PathType>(1)); }),
              "Save path not found");
    EXPECT_EQ(SaveSystem::Path::RootFolder(SaveSystem::Path::PathType::PersistentDataPath),
              Application::PersistentDataPath() + "/saves/");
}

TEST_F(SaveTest, SaveTriggersSaveEverything) {
    // Declared before the game and so destroyed after it: the event outlives the save system that
    // listens to it.
    DataModel events;
    auto& levelDone = events.AddMember<VoidEvent>("done", "LevelDone");
    Game game({});
    game.system.SetSaveTriggers({Event<>(&levelDone)});
    game.system.Init();
    levelDone.Invoke();
    EXPECT_EQ(Count("Next Saves is saved"), 1);
    game.system.Destory();
    // The event still exists and is raised again, but the count stays at 1, so Destory has ended
    // the subscription.
    levelDone.Invoke();
    EXPECT_EQ(Count("Next Saves is saved"), 1);
}

}  // namespace
}  // namespace tether::test
