#pragma once
// A running engine with an empty save folder (each test has a data folder of its own), the log
// lines of the test, and saves built in code.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "mvvm/DataModel.h"
#include "mvvm/PropertyMembers.h"
#include "saving/DataModelSave.h"
#include "saving/SaveFileIO.h"
#include "saving/SaveSystem.h"
#include "saving/StaticContainer.h"
#include "tests/support/EngineTest.h"
#include "tests/support/LogCapture.h"

namespace tether::test {

namespace fs = std::filesystem;

class SaveTest : public EngineTest {
protected:
    SaveTest() {
        SaveFileIO::SetSync(false);  // the crash test and the benchmark cover durability
    }
    ~SaveTest() override { SaveFileIO::SetSync(true); }

    static fs::path Root() { return fs::path(Application::PersistentDataPath()) / "saves"; }
    static fs::path SaveFile(const std::string& id, const std::string& folder = "save") {
        return Root() / folder / (id + ".save");
    }
    static std::vector<std::uint8_t> Bytes(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void Write(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(bytes.data()),
                                                                      static_cast<std::streamsize>(bytes.size()));
    }
    // Files of a folder by name, sorted.
    static std::vector<std::string> FilesIn(const fs::path& folder) {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(folder, ec)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Lines at `level` or above that contain `text`.
    int Count(const std::string& text, LogLevel level = LogLevel::Info) const {
        int n = 0;
        for (const auto& line : log.Lines())
            if (line.level >= level && line.message.find(text) != std::string::npos) ++n;
        return n;
    }
    std::string Last(const std::string& startsWith) const {
        const auto& lines = log.Lines();
        for (auto it = lines.rbegin(); it != lines.rend(); ++it)
            if (it->message.starts_with(startsWith)) return it->message;
        return {};
    }

    LogCapture log;
};

// A data model with a saved int and a saved text.
struct Model {
    DataModel model;
    IntProperty& score;
    StringProperty& name;

    explicit Model(const std::string& guid, int defaultScore = 1)
        : score(model.AddMember<IntProperty>(guid + "-score", "Score")),
          name(model.AddMember<StringProperty>(guid + "-name", "Name")) {
        model.SetGUID(guid);
        score.SetSaveStateFlag(true);
        score.SetDefaultValue(defaultScore);
        name.SetSaveStateFlag(true);
        name.SetDefaultValue("nobody");
        model.SetDefaultState();
    }
};

// A save system with one data-model save "progress" over the given models.
struct Game {
    SaveSystem system;
    DataModelSave progress;

    explicit Game(std::vector<DataModel*> models, const std::string& id = "progress") {
        progress.SetSaveID(SaveID(id));
        progress.SetName(id);
        std::vector<Ref<DataModel>> refs(models.begin(), models.end());
        progress.SetModels(refs);
        system.SetSaves({Ref<SaveableBase>(&progress)});
        system.GetAutosavingSettings().autosaveInterval.enabled = false;
    }
};

}  // namespace tether::test
