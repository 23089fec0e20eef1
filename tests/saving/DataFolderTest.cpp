#include <gtest/gtest.h>

#include <unistd.h>

#include <map>

#include "engine/core/DataFolderLock.h"
#include "tests/saving/SaveTestSupport.h"

namespace tether::test {
namespace {

TEST(DataFolderLockTest, ASecondOpenerIsRefusedUntilTheFirstLetsGo) {
    const fs::path a = fs::path(Application::PersistentDataPath()) / "lock-a";
    const fs::path b = fs::path(Application::PersistentDataPath()) / "lock-b";
    fs::create_directories(a);
    fs::create_directories(b);
    DataFolderLock first, second;
    std::string error;
    ASSERT_TRUE(first.Acquire(a.string(), error)) << error;
    EXPECT_TRUE(fs::exists(a / DataFolderLock::kFileName));
    EXPECT_FALSE(second.Acquire(a.string(), error));
    EXPECT_FALSE(second.Held());
    EXPECT_EQ(error, "the data folder " + a.string() + " is in use by another running game (process " +
                         std::to_string(::getpid()) + ")");
    // Moving on to another folder lets the first one go.
    ASSERT_TRUE(first.Acquire(b.string(), error)) << error;
    EXPECT_EQ(first.Folder(), b.string());
    EXPECT_TRUE(second.Acquire(a.string(), error)) << error;
    first.Release();
    EXPECT_TRUE(DataFolderLock().Acquire(b.string(), error)) << error;
}

// A game started on a data folder that another game holds reads its saves and leaves every
// file as it is: no sweep of the other's temporary files, no save, nothing moved aside.
TEST_F(SaveTest, AFolderAnotherGameHoldsIsReadButNothingInItChanges) {
    const std::string data = Application::PersistentDataPath();
    // Every file of the data folder with its bytes, but for the folder this process moves to.
    auto snapshot = [&] {
        std::map<std::string, std::vector<std::uint8_t>> files;
        for (const auto& e : fs::recursive_directory_iterator(data))
            if (e.is_regular_file() && !e.path().string().starts_with(data + "/elsewhere"))
                files[e.path().string()] = Bytes(e.path());
        return files;
    };
    {
        Model a("model-a");
        Game game({&a.model});
        game.system.Init();
        a.score.SetValue(42);
        game.system.SaveAll();
    }
    Write(SaveFile("STATIC_CONTAINER"), {'d', 'a', 'm', 'a', 'g', 'e', 'd'});
    Write(Root() / "save" / "progress.save.tmp-123-1-abcdef01", {1, 2, 3});  // the other's write in progress
    Log::Info("the other game's log line");

    // The other game: this process lets the folder go, and another opener takes it.
    ASSERT_TRUE(Application::SetPersistentDataPath((fs::path(data) / "elsewhere").string()));
    DataFolderLock other;
    std::string error;
    ASSERT_TRUE(other.Acquire(data, error)) << error;
    const auto before = snapshot();
    log.Clear();
    EXPECT_FALSE(Application::SetPersistentDataPath(data));
    EXPECT_EQ(Application::PersistentDataPath(), data);
    EXPECT_FALSE(Application::OwnsPersistentDataPath());
    EXPECT_EQ(Count("is in use by another running game (process " + std::to_string(::getpid()) + ")",
                    LogLevel::Error), 1);

    Model a("model-a");
    Game game({&a.model});
    game.system.Init();
    EXPECT_EQ(a.score.Value(), 42);
    EXPECT_EQ(Count(SaveFile("STATIC_CONTAINER").string() + " cannot be read: ", LogLevel::Error), 1);
    EXPECT_EQ(Count("it is left in place (the data folder " + data + " is used by another running game)",
                    LogLevel::Error), 1);
    a.score.SetValue(43);
    game.system.SaveAll();
    EXPECT_EQ(Count("Nothing is saved: the data folder " + data + " is used by another running game",
                    LogLevel::Warning), 1);
    EXPECT_THROW(game.system.SaveFile(SaveValue("x"), "progress"), SaveSystemError);
    EXPECT_THROW(game.system.DeleteAllSaves(), SaveSystemError);
    Log::Info("a log line of this game");
    EXPECT_EQ(snapshot(), before);

    other.Release();
    EXPECT_TRUE(Application::SetPersistentDataPath(data));
    EXPECT_TRUE(Application::OwnsPersistentDataPath());
}

}  // namespace
}  // namespace tether::test
