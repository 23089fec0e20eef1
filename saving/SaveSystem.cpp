/*
 * Maps save IDs to files in the current sub-folder and moves value trees between those files and
 * the saves. Init registers the saves, loads them and only then connects SaveAll to the autosaver
 * and the triggers. Reading and writing share two records keyed by path: which main files are
 * known good, and which must be kept as they are. SaveFile consults both to refuse, skip or write,
 * and to decide whether the current file becomes the backup. Writing and deleting saves require
 * ownership of the data folder; reading does not.
 */
#include "saving/SaveSystem.h"

#include <algorithm>
#include <exception>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/reflect/Serializer.h"
#include "saving/AutoSaver.h"
#include "saving/SaveFileIO.h"
#include "saving/SaveFileName.h"
#include "saving/SaveableBase.h"
#include "saving/StaticContainer.h"

namespace tether {

namespace fs = std::filesystem;

TETHER_REGISTER_NAMED(SaveSystem::SubFolder, "SaveSystem.SubFolder") {
    type.Field("name", &SaveSystem::SubFolder::_name);
    type.Field("oldName", &SaveSystem::SubFolder::_oldName);
}

// The registry, the container and the per-file records are not fields: Init builds them afresh.
TETHER_REGISTER(SaveSystem) {
    type.Field("enabled", &SaveSystem::_enabled);
    type.Field("logEvents", &SaveSystem::_logEvents);
    type.Field("directorySettings", &SaveSystem::_directorySettings);
    type.Field("subFolders", &SaveSystem::_subFolders);
    type.Field("currentSubFolderId", &SaveSystem::_currentSubFolderId);
    type.Field("autosavingSettings", &SaveSystem::_autosavingSettings);
    type.Field("saveTriggers", &SaveSystem::_saveTriggers);
    type.Field("saves", &SaveSystem::_saves);
    type.Field("serializationBinder", &SaveSystem::_serializationBinder);
}

// The list is static, so destroying a SaveSystem leaves its subscribers in place; this reset
// removes them.
TETHER_ENGINE_RESET_CLASS(SaveSystem) { SaveSystem::_onBeforeSave.Clear(); }

namespace {

// Points at the container of the system initialised last; that system's _container keeps the
// ownership.
Ref<StaticContainer> sContainer;

// Turns the reason text into an exception for code about to build a path; OnLoaded and
// AddSavedItem log the same reason instead.
void RequireFileName(const std::string& name, const char* what) {
    const std::string problem = SaveFileName::Problem(name);
    if (!problem.empty()) throw SaveSystemError(std::string(what) + " \"" + name + "\" cannot name a save file: " + problem);
}

std::string ReadOnlyReason() {
    return "the data folder " + Application::PersistentDataPath() + " is used by another running game";
}

// A sub-folder name may end with one "/", which is not doubled.
std::string WithoutTrailingSlash(const std::string& name) {
    // Only one slash is dropped: "slot/" becomes "slot", while "slot//" becomes "slot/", which the
    // name check then refuses.
    return !name.empty() && name.back() == '/' ? name.substr(0, name.size() - 1) : name;
}

// Gives the checked form of a folder name for use in a path. AddSubFolder calls it for the check
// alone.
std::string FolderComponent(const std::string& name) {
    std::string component = WithoutTrailingSlash(name);
    RequireFileName(component, "The sub-folder name");
    return component;
}

}  // namespace

// ---- Core --------------------------------------------------------------------------------------

BinaryFormatter& SaveSystem::Core::binaryFormatter() {
    // Built on the first call and shared by every system, so a binder or limit set through one
    // applies to all.
    static BinaryFormatter formatter;
    return formatter;
}

void SaveSystem::Core::Serialize(SerializationType type, std::vector<std::uint8_t>& stream, const SaveValue& obj) {
    if (type != SerializationType::Binary) throw SaveSystemError("Invalid serialization type");
    binaryFormatter().Serialize(obj, stream);
}

// An unsupported type throws, but bytes that do not decode return false with `error` filled in,
// which TryRead sorts into newer and damaged files.
bool SaveSystem::Core::Deserialize(SerializationType type, std::span<const std::uint8_t> stream, SaveValue& out,
                                   BinaryFormatter::DecodeError& error) {
    if (type != SerializationType::Binary) throw SaveSystemError("Invalid serialization type");
    return binaryFormatter().Deserialize(stream, out, error);
}

std::string SaveSystem::Core::GenerateUniqueName() { return SaveID::NewGUID(); }

void SaveSystem::Core::CreateFolder(const std::string& path) {
    std::string error;
    if (!SaveFileIO::CreateFolders(path, error)) throw SaveSystemError(error);
}

bool SaveSystem::Core::FolderExists(const std::string& path) {
    std::error_code ec;
    // With an error code, a missing or inaccessible folder gives false instead of an exception.
    return fs::is_directory(path, ec);
}

void SaveSystem::Core::CopyFolderWithFiles(const std::string& from, const std::string& to) {
    // These std::filesystem calls throw on failure, and files copied before the failure stay in
    // the target.
    fs::create_directories(to);
    for (const auto& entry : fs::directory_iterator(from)) {
        if (!entry.is_regular_file()) continue;
        fs::copy_file(entry.path(), fs::path(to) / entry.path().filename(), fs::copy_options::skip_existing);
    }
}

void SaveSystem::Core::RenameFolder(const std::string& path, const std::string& newPath) { fs::rename(path, newPath); }

void SaveSystem::Core::Log(const std::string& message, LogLevel logLevel) {
    ::tether::Log::Write(logLevel, "SaveSystem: " + message);
}

std::string SaveSystem::Path::RootFolder(PathType type) {
    if (type != PathType::PersistentDataPath) throw SaveSystemError("Save path not found");
    // "/data" gives "/data/saves/"; the closing slash lets GetSubFolderPath append a folder name
    // directly.
    return Application::PersistentDataPath() + SAVE_FOLDER;
}

// ---- boot --------------------------------------------------------------------------------------

void SaveSystem::OnLoaded() {
    // A name that cannot become a path would fail every save of the run: say so once, now,
    // with the file and the field that hold it.
    auto check = [](const std::string& where, const std::string& name, std::string_view checked, const char* kind) {
        if (const std::string problem = SaveFileName::Problem(checked); !problem.empty())
            Core::Log(where + ": \"" + name + "\" cannot name a save " + kind + ": " + problem, LogLevel::Error);
    };
    for (std::size_t i = 0; i < _subFolders.size(); ++i) {
        const std::string& name = _subFolders[i].Name();
        // The check sees the name as the path will use it, while the message quotes it as
        // authored.
        check(GetPath() + ": subFolders[" + std::to_string(i) + "].name", name, WithoutTrailingSlash(name), "folder");
    }
    // An empty extension is legal and leaves the bare ID as file name. The name check refuses
    // empty strings, hence the guard.
    if (const std::string& extension = _directorySettings.extension; !extension.empty())
        check(GetPath() + ": directorySettings.extension", extension, extension, "file");
    for (const auto& ref : _saves) {
        const SaveableBase* save = ref.Get();
        if (!save) continue;
        const bool byGuid = save->GetSaveID().idType == SaveID::IDType::GUID;
        const std::string id = save->ID();
        check(save->GetPath() + (byGuid ? ": saveID.GUID" : ": saveID.saveID"), id, id, "file");
    }
}

StaticContainer* SaveSystem::Container() { return sContainer.Get(); }

SaveSystem::SaveSystem() = default;

SaveSystem::~SaveSystem() { Destory(); }

// The order matters. The container registers before the authored saves, so a save that reuses its
// ID is the one refused. The binder is installed before LoadAll because it maps type names while
// files are read. The autosaver and the triggers come last, so neither can start a SaveAll over
// saves that are not loaded yet.
void SaveSystem::Init() {
    // On a repeated Init, old registrations would make AddSavedItem refuse the same IDs as
    // duplicates, and old records would describe files this Init has not read.
    _allSaves.clear();
    _knownGood.clear();
    _protected.clear();
    _container = std::make_unique<StaticContainer>();
    sContainer = _container.get();
    _container->Register(*this);
    if (SerializationBinderObject* binder = _serializationBinder.Get()) {
        _installedBinder = &binder->Binder();
        Core::SetSerializationBinder(_installedBinder);
    }
    for (const auto& save : _saves)
        if (SaveableBase* s = save.Get()) s->Register(*this);

    if (_enabled && Application::OwnsPersistentDataPath()) {
        // Interrupted writes of an earlier run leave temporary files; the saves they belonged
        // to are intact, so the leftovers only take space. Without the folder's lock they may
        // be the writes of the game that holds it, in progress.
        const std::string root = RootSavePath();
        if (const std::size_t swept = SaveFileIO::SweepTemporaryFiles(root))
            Core::Log("removed " + std::to_string(swept) + " unfinished temporary files under " + root);
    } else if (_enabled) {
        Core::Log(ReadOnlyReason() + ": its saves are read, and nothing in it is written, moved or deleted",
                  LogLevel::Warning);
    }
    LoadAll();

    GameObject& host = GameObject::Create("autosaver");
    AutoSaver& autoSaver = host.AddComponent<AutoSaver>();
    autoSaver.Initialize(_autosavingSettings);
    _autoSaver = &autoSaver;
    // The callback captures `this`, as those of the triggers do, so the subscriptions must end
    // before this object does; Destory sees to that.
    _autoSaverSubscription = autoSaver.onBeforeAutoSave().SubscribeScoped([this] { SaveAll(); });
    SubscribeTriggers();
}

void SaveSystem::SubscribeTriggers() {
    for (auto& trigger : _saveTriggers) {
        // The try is inside the loop, so a trigger that throws loses only its own subscription.
        try {
            _triggerSubscriptions.push_back(trigger.Invoked().SubscribeScoped([this] { SaveAll(); }));
        } catch (const std::exception& e) {
            Core::Log(std::string("a save trigger is not bound to an event: ") + e.what(), LogLevel::Error);
        }
    }
}

// May run twice, once when called and again from the destructor: clearing empty lists does
// nothing, and the pointer checks fail the second time.
void SaveSystem::Destory() {
    _triggerSubscriptions.clear();
    _autoSaverSubscription.Reset();
    // A system initialised later may have put its own container here, which must then stay.
    if (_container && sContainer.Get() == _container.get()) sContainer = nullptr;
    // The serializer outlives this system; the mapper belongs to an asset that may not.
    if (_installedBinder && Core::binaryFormatter().Binder() == _installedBinder) Core::SetSerializationBinder(nullptr);
    _installedBinder = nullptr;
}

AutoSaver* SaveSystem::GetAutoSaver() const { return _autoSaver.Get(); }

// ---- bulk operations ---------------------------------------------------------------------------

std::vector<SaveableBase*> SaveSystem::GetTopLevelSaves() const {
    // Returns a fresh list of non-owning pointers, so a callback that changes _saves during a bulk
    // operation does not disturb the caller's loop.
    std::vector<SaveableBase*> saves;
    saves.reserve(_saves.size() + 1);
    if (_container) saves.push_back(_container.get());
    for (const auto& save : _saves)
        if (SaveableBase* s = save.Get()) saves.push_back(s);
    return saves;
}

void SaveSystem::LoadAll() {
    if (!_enabled) return;
    _stringBuilder.clear();
    _stringBuilder += "Next Saves is loaded: \n";
    for (SaveableBase* save : GetTopLevelSaves()) {
        // Stays false when Load throws, so the summary lists that save as having default values.
        bool loaded = false;
        try {
            loaded = save->Load();
        } catch (const std::exception& e) {
            // One broken save must not keep the others from loading; it gets its defaults.
            Core::Log("loading " + save->ID() + " failed: " + e.what(), LogLevel::Error);
            // Defaults can throw as well; caught here, the failure does not end the loop for the
            // remaining saves.
            try {
                save->LoadDefault();
            } catch (const std::exception& d) {
                Core::Log("the defaults of " + save->ID() + " failed too: " + d.what(), LogLevel::Error);
            }
            // Set here because a Load that threw may not have reached the point of setting it.
            save->SetLoadState(false);
        }
        _stringBuilder += save->ID();
        if (!loaded) _stringBuilder += " WITH DEFAULT VALUE";
        _stringBuilder += '\n';
    }
    if (_logEvents) Core::Log(_stringBuilder);
}

void SaveSystem::SaveAll() {
    if (!_enabled) return;
    if (!Application::OwnsPersistentDataPath()) {
        Core::Log("Nothing is saved: " + ReadOnlyReason(), LogLevel::Warning);
        return;
    }
    // Placed after both early returns, so subscribers are not invoked for a pass that would write
    // nothing.
    _onBeforeSave.Invoke();
    // Cleared after the callbacks, since one that calls Load or Save on this system fills the same
    // buffer.
    _stringBuilder.clear();
    _stringBuilder += "Next Saves is saved: \n";
    for (SaveableBase* save : GetTopLevelSaves()) {
        // A save that throws, for instance because its file is protected, is logged and the next
        // one is tried.
        try {
            save->Save();
        } catch (const std::exception& e) {
            // Not listed: the summary names only what was written.
            Core::Log("saving " + save->ID() + " failed: " + e.what(), LogLevel::Error);
            continue;
        }
        _stringBuilder += save->ID();
        _stringBuilder += '\n';
    }
    if (_logEvents) Core::Log(_stringBuilder);
}

bool SaveSystem::Load(SaveableBase& saveable) {
    if (!_enabled) return false;
    // An exception from the save reaches the caller here, whereas LoadAll catches it and falls
    // back to defaults.
    const bool loaded = saveable.Load();
    _stringBuilder = saveable.ID() + " Loaded";
    if (!loaded) _stringBuilder += " WITH DEFAULT VALUE\n";
    if (_logEvents) Core::Log(_stringBuilder);
    return loaded;
}

void SaveSystem::Save(SaveableBase& saveable) {
    if (!_enabled) return;
    _stringBuilder = saveable.ID() + " Saved\n";
    // When this throws, the log call below is skipped, so a failed write is not reported as saved.
    saveable.Save();
    if (_logEvents) Core::Log(_stringBuilder);
}

// ---- registry ----------------------------------------------------------------------------------

bool SaveSystem::AddSavedItem(SaveableBase& entry) {
    const std::string id = entry.ID();
    // Checked before the insertion, so the registry holds no ID that FilePath would refuse as a
    // key.
    if (const std::string problem = SaveFileName::Problem(id); !problem.empty()) {
        Core::Log("The saveID \"" + id + "\" of " + entry.GetName() + " cannot name a save file: " + problem,
                  LogLevel::Error);
        return false;
    }
    // emplace leaves an existing entry alone: the first save registered under an ID keeps it. The
    // stored pointer does not own the save.
    if (!_allSaves.emplace(id, &entry).second) {
        Core::Log("The saveID " + id + " of " + entry.GetName() + " are already exists, it must be unique!",
                  LogLevel::Error);
        return false;
    }
    return true;
}

// ---- files -------------------------------------------------------------------------------------

std::string SaveSystem::RootSavePath() const { return Path::RootFolder(_directorySettings.path); }

std::string SaveSystem::GetSubFolderPath(int id) const {
    // With two folders, 0 and 1 pass while -1 and 2 throw. With an empty list even 0 throws, and
    // so does everything that builds on CurrentSavePath.
    if (id < 0 || static_cast<std::size_t>(id) >= _subFolders.size())
        throw SaveSystemError("No sub-folder " + std::to_string(id) + " (there are " + std::to_string(_subFolders.size()) + ")");
    return GetSubFolderPath(_subFolders[static_cast<std::size_t>(id)].Name());
}

std::string SaveSystem::GetSubFolderPath(const std::string& name) const {
    // Root "/data/saves/" with the name "save" or "save/" gives "/data/saves/save/".
    return RootSavePath() + FolderComponent(name) + "/";
}

std::string SaveSystem::FilePath(const std::string& key) const {
    RequireFileName(key, "The save ID");
    const std::string& extension = _directorySettings.extension;
    // The extension is part of the file name and obeys the same rules.
    if (!extension.empty()) RequireFileName(extension, "The extension");
    // Key "abc" with extension ".sav" in folder "save" ends in "/saves/save/abc.sav". The length
    // limit applied to key and extension separately.
    return CurrentSavePath() + key + extension;
}

// Saves and backups are regular files: a link in their place is not followed, so it is no save.
bool SaveSystem::SaveExists(const std::string& key) const {
    if (!_enabled) return false;
    std::error_code ec;
    // symlink_status describes a link itself instead of its target, and with an error code a
    // missing file simply gives false. An unusable key still throws from FilePath.
    return fs::is_regular_file(fs::symlink_status(FilePath(key), ec));
}

bool SaveSystem::BackupExists(const std::string& key) const {
    if (!_enabled) return false;
    std::error_code ec;
    return fs::is_regular_file(fs::symlink_status(SaveFileIO::BackupPath(FilePath(key)), ec));
}

// Refusals come first, then the encoding, then the comparison with what the file is known to hold;
// folder and file are written only when all of that calls for it.
void SaveSystem::SaveFile(const SaveValue& obj, const std::string& key) {
    if (!_enabled) return;
    const std::string file = FilePath(key);
    // An unregistered key is only logged, and the write goes ahead.
    if (!ContainsSave(key))
        Core::Log("Save with key " + key + " is saved explicitly, and not contained in SaveSystem Saves list");
    if (!Application::OwnsPersistentDataPath()) throw SaveSystemError(file + " is not written: " + ReadOnlyReason());
    if (auto kept = _protected.find(file); kept != _protected.end())
        throw SaveSystemError(file + " " + kept->second + "; it is kept and not overwritten");
    Core::Serialize(_directorySettings.serializationType, _writeBuffer, obj);
    // No record exists until this run has read or written the main file well. The first write over
    // a file without one therefore passes keepBackup as false and leaves an existing backup alone.
    const auto known = _knownGood.find(file);
    // An unchanged save is not written again: the rename, not the bytes, is what a write costs.
    // The previous different state stays the backup.
    if (known != _knownGood.end() && AlreadyWritten(file, known->second)) return;
    Core::CreateFolder(CurrentSavePath());
    std::string error;
    if (!SaveFileIO::WriteAtomic(file, _writeBuffer, known != _knownGood.end(), error)) {
        // The write may have failed only at the final folder flush, with the new file already in
        // place, so either version may be there. The flag makes the next save write even if its
        // bytes equal the recorded ones.
        if (known != _knownGood.end()) known->second.uncertain = true;
        throw SaveSystemError(error);
    }
    // The entry is created only after a successful write, because its mere presence lets the next
    // write turn the file into the backup.
    KnownFile& written = known != _knownGood.end() ? known->second : _knownGood[file];
    // Hands the new bytes to the record without a copy and gives _writeBuffer the old vector's
    // storage to reuse.
    std::swap(written.bytes, _writeBuffer);
    written.unsynced = !SaveFileIO::Sync();
    written.uncertain = false;
}

bool SaveSystem::AlreadyWritten(const std::string& path, const KnownFile& known) {
    // The middle test covers a file written while syncing was off: once syncing is on, equal bytes
    // are written again so that they are flushed too.
    if (known.uncertain || (known.unsynced && SaveFileIO::Sync()) || known.bytes != _writeBuffer) return false;
    // This run's memory of the file is not the file: it may have been deleted, replaced or
    // edited since. Reading it back costs microseconds.
    return SaveFileIO::Holds(path, _writeBuffer, _readBuffer);
}

std::optional<SaveValue> SaveSystem::LoadFile(const std::string& key) {
    if (!_enabled) return std::nullopt;
    std::optional<SaveValue> result;
    // The callback only copies the value, so any content that decodes is accepted, whichever save
    // it belongs to.
    ReadFile(key, [&](const SaveValue& value) { result = value; });
    return result;
}

// `apply` may run twice: if it throws on the main file, it is called again with the backup's
// value. It must therefore cope with whatever its first attempt left half applied.
bool SaveSystem::ReadFile(const std::string& key, const std::function<void(const SaveValue&)>& apply) {
    if (!_enabled) return false;
    const fs::path file = FilePath(key);
    if (TryRead(file, key, Candidate::Main, apply)) return true;
    const fs::path backup = SaveFileIO::BackupPath(file);
    // A restored backup gets no _knownGood entry, so the next write does not replace it with the
    // main file. When the main file is protected, the backup still loads here but SaveFile goes on
    // refusing that key.
    if (TryRead(backup, key, Candidate::Backup, apply)) {
        Core::Log(key + " was restored from its backup " + backup.string(), LogLevel::Warning);
        return true;
    }
    return false;
}

// Returns true once `apply` has accepted the value. A false from inside the switch leaves the file
// untouched: it is missing, unreadable or from a newer format. Leaving the switch means the file
// is damaged or no regular file, and the code below it tries to move it aside and logs the reason
// in `why`.
bool SaveSystem::TryRead(const fs::path& file, const std::string& key, Candidate which,
                         const std::function<void(const SaveValue&)>& apply) {
    std::string why;
    // The header is added so that it does not count against maxFileBytes.
    const std::size_t limit = Core::binaryFormatter().GetLimits().maxFileBytes + BinaryFormatter::kHeaderSize;
    switch (SaveFileIO::ReadAll(file, _readBuffer, limit, why)) {
        case SaveFileIO::ReadResult::Missing: return false;
        case SaveFileIO::ReadResult::Unreadable:
            // Unreadable from here (permissions, I/O errors): its content is unknown, so it is
            // neither moved nor replaced.
            if (which == Candidate::Main) _protected.emplace(file.string(), "could not be read (" + why + ")");
            Core::Log("cannot read " + file.string() + ": " + why + "; it is kept and will not be overwritten",
                      LogLevel::Error);
            return false;
        case SaveFileIO::ReadResult::NotASaveFile: break;  // moved aside below, unopened
        case SaveFileIO::ReadResult::Read: {
            BinaryFormatter::DecodeError error;
            SaveValue value;
            if (Core::Deserialize(_directorySettings.serializationType, _readBuffer, value, error)) {
                try {
                    // Inside the try, so content that decodes but does not suit the save is
                    // handled like a damaged file.
                    apply(value);
                    // Recorded only after `apply` succeeded, and as a copy because the next read
                    // reuses _readBuffer. A following save with the same bytes can then skip its
                    // write.
                    if (which == Candidate::Main) _knownGood[file.string()] = KnownFile{_readBuffer};
                    return true;
                } catch (const std::exception& e) {
                    why = std::string("its content does not fit save ") + key + ": " + e.what();
                }
            } else if (error.code == BinaryFormatter::ErrorCode::NewerVersion) {
                // Progress made with a newer build: keep it untouched for when that build returns.
                _protected.emplace(FilePath(key), "was written by a newer format version");
                // The entry above uses the main path even when the newer file is the backup,
                // because SaveFile looks up only main paths. Without it, the second save from now
                // would replace that backup with the main file.
                Core::Log(file.string() + " cannot be read: " + error.ToString() +
                              "; it is kept and will not be overwritten",
                          LogLevel::Error);
                return false;
            } else {
                why = error.ToString();
            }
        }
    }
    // The game that holds the data folder decides what becomes of its files.
    const bool mayMove = Application::OwnsPersistentDataPath();
    // An empty path means either that moving is not allowed or that it failed; mayMove tells the
    // two apart below.
    const fs::path aside = mayMove ? SaveFileIO::MoveAside(file) : fs::path();
    // Wording for a successful move; the branches below replace it in the other cases.
    std::string where = "moved to " + aside.string();
    if (!mayMove) {
        where = "it is left in place (" + ReadOnlyReason() + ")";
    } else if (aside.empty()) {
        where = "it could not be moved aside";
        // Left in place, the damaged file must outlive the next save too.
        if (which == Candidate::Main) {
            _protected.emplace(file.string(), "cannot be read (" + why + ") and could not be moved aside");
            where += " and will not be overwritten";
        }
    }
    Core::Log(file.string() + " cannot be read: " + why + "; " + where, LogLevel::Error);
    return false;
}

void SaveSystem::DeleteCurrentSave() { DeleteSavesAt(CurrentSavePath()); }

void SaveSystem::DeleteAllSaves() { DeleteSavesAt(RootSavePath()); }

void SaveSystem::DeleteSavesAt(const std::string& path) {
    // A missing folder returns before the ownership check, so deleting nothing does not throw even
    // in a read-only run.
    if (!Core::FolderExists(path)) return;
    if (!Application::OwnsPersistentDataPath()) throw SaveSystemError("Nothing is deleted: " + ReadOnlyReason());
    if (_logEvents) {
        // The list has to be gathered now, since after the removal there is nothing left to walk.
        _stringBuilder = "Next save files was deleted:";
        for (const auto& entry : fs::recursive_directory_iterator(path))
            if (entry.is_regular_file()) _stringBuilder += "\n" + entry.path().string();
        Core::Log(_stringBuilder);
    }
    // Throws on failure, and the records below are then kept along with whatever files remain.
    fs::remove_all(path);
    // What was deleted can no longer be a backup's source, nor a newer build's file.
    std::erase_if(_knownGood, [&](const auto& known) { return known.first.starts_with(path); });
    // Both maps match by text prefix, so the closing slash of `path` counts: deleting
    // ".../saves/save/" keeps the records of ".../saves/save2/".
    std::erase_if(_protected, [&](const auto& kept) { return kept.first.starts_with(path); });
}

// ---- sub-folders -------------------------------------------------------------------------------

void SaveSystem::AddSubFolder(std::string name) {
    // Called for its exception; the name is stored as authored, and a closing slash is dropped
    // only when a path is built.
    FolderComponent(name);
    _subFolders.emplace_back(std::move(name));
}

// A GUID passes the name check: 36 characters, within the 64 allowed, made of hexadecimal digits
// and hyphens.
void SaveSystem::AddSubFolder() { AddSubFolder(Core::GenerateUniqueName()); }

void SaveSystem::ChangeSubFolder(int id) {
    // With three folders, 7 becomes 2 and -1 becomes 0. For an empty list the max keeps `last` at
    // 0, because std::clamp requires its lower bound not to exceed the upper one.
    const int last = std::max(0, static_cast<int>(_subFolders.size()) - 1);
    _currentSubFolderId = std::clamp(id, 0, last);
    // Nothing is saved before the reload, so a caller who wants to keep the current state calls
    // SaveAll before switching.
    if (!Application::QuitRequested()) LoadAll();
}

void SaveSystem::DeleteSubFolder(int id) {
    // Comes before the erase on purpose: a bad id throws in GetSubFolderPath, so the iterator
    // below is valid, and a refused deletion leaves the list as it was.
    DeleteSavesAt(GetSubFolderPath(id));
    _subFolders.erase(_subFolders.begin() + id);
    // Clamps the index to the shorter list and reloads: with folders 0 to 2 and 2 current,
    // deleting 2 selects 1.
    ChangeSubFolder(_currentSubFolderId);
}

bool SaveSystem::CopySubFolder(int id) {
    // Resolved first, so a bad id throws before a new entry has been added.
    const std::string from = GetSubFolderPath(id);
    AddSubFolder();
    if (!Core::FolderExists(from)) return false;
    // AddSubFolder appends, so the new folder is the last index.
    Core::CopyFolderWithFiles(from, GetSubFolderPath(static_cast<int>(_subFolders.size()) - 1));
    return true;
}

}  // namespace tether
