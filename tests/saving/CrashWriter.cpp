// Saves in a loop until killed; the crash test starts it and kills it at random moments.
// Every save writes one state n to all members: n in each int and a text made of n.
//
//     save_crash_writer <data folder>
#include <cstdio>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "mvvm/DataModel.h"
#include "mvvm/PropertyMembers.h"
#include "saving/DataModelSave.h"
#include "saving/SaveFileIO.h"
#include "saving/SaveSystem.h"
#include "saving/StaticContainer.h"
#include "tests/saving/CrashState.h"

int main(int argc, char** argv) {
    using namespace tether;
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <data folder>\n", argv[0]);
        return 2;
    }
    Log::SetEchoToStderr(false);
    Application::SetPersistentDataPath(argv[1]);
    // A kill ends the process, not the machine: the page cache survives, so the atomicity
    // under test comes from the rename, not from fsync.
    SaveFileIO::SetSync(false);
    Engine engine;

    DataModel model;
    model.SetGUID(crash_state::kModel);
    std::vector<IntProperty*> ints;
    for (int i = 0; i < crash_state::kInts; ++i) {
        ints.push_back(&model.AddMember<IntProperty>("int-" + std::to_string(i)));
        ints.back()->SetSaveStateFlag(true);
    }
    auto& text = model.AddMember<StringProperty>("text");
    text.SetSaveStateFlag(true);

    DataModelSave progress;
    progress.SetSaveID(SaveID("progress"));
    progress.SetModels({Ref<DataModel>(&model)});
    SaveSystem system;
    system.SetLogEvents(false);
    system.GetAutosavingSettings().autosaveInterval.enabled = false;
    system.SetSaves({Ref<SaveableBase>(&progress)});
    system.Init();
    // Tells the test that saving starts now.
    std::fputc('r', stdout);
    std::fflush(stdout);

    for (int n = ints.front()->Value() + 1;; ++n) {
        for (auto* p : ints) p->SetValue(n);
        text.SetValue(crash_state::Text(n));
        SaveSystem::Container()->SetInt("n", n);
        system.SaveAll();
    }
}
