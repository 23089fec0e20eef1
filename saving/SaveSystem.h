#pragma once
// The save system: the sub-system that owns the save folder, the registry of saves (each
// written to a file of its own) and the two operations that matter at run time: load
// everything at boot, save everything when asked (by the autosaver and by data-model events).
//
// Files live at <persistent data>/saves/<sub-folder>/<save ID><extension>. Every ID and folder
// name is checked (SaveFileName) before a path is built from it. Writes are atomic and keep the
// previous good file as "<file>.bak"; a save whose file already holds its bytes is not written
// again, so an unchanged game saves without touching the disk. A file that cannot be read never
// stops the start-up: it is moved aside, the backup or the defaults load instead, and the log
// says which file and why.
// A file written by a newer format version is left as it is and never overwritten. In a data
// folder that another running game holds (Application::OwnsPersistentDataPath), saves are only
// read: nothing is swept, written, moved aside or deleted.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/SubSystem.h"
#include "engine/core/CallbackList.h"
#include "engine/core/EngineLifetime.h"
#include "engine/core/Log.h"
#include "mvvm/Event.h"
#include "saving/AutosavingSettings.h"
#include "saving/BinaryFormatter.h"
#include "saving/DirectorySettings.h"
#include "saving/SaveValue.h"
#include "saving/SerializationBinderObject.h"

namespace tether {

class AutoSaver;
class SaveableBase;
class StaticContainer;

// Misuse of the save system: an unusable ID or folder name, an unsupported setting.
class SaveSystemError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SaveSystem final : public SubSystem {
    TETHER_TYPE(SaveSystem, SubSystem)

public:
    static constexpr const char* DEFAULT_SUB_FOLDER_NAME = "save";

    class SubFolder {
        TETHER_VALUE_TYPE(SubFolder)
    public:
        SubFolder() = default;
        explicit SubFolder(std::string name) : _name(name), _oldName(std::move(name)) {}
        const std::string& Name() const { return _name; }
        operator const std::string&() const { return _name; }

    private:
        std::string _name;
        std::string _oldName;  // for the authoring tools
    };

    class Path {
    public:
        static constexpr const char* SAVE_FOLDER = "/saves/";
        using PathType = DirectorySettings::PathType;
        // The persistent data folder + "/saves/".
        static std::string RootFolder(PathType type);
    };

    // The codec and the folder helpers, shared by every save system.
    class Core {
    public:
        using SerializationType = DirectorySettings::SerializationType;
        // The one serializer, with the three vector layouts.
        static BinaryFormatter& binaryFormatter();
        // Installs a type-name mapper for reading (null removes it). Not owned.
        static void SetSerializationBinder(const SerializationBinder* binder) { binaryFormatter().SetBinder(binder); }
        static void Serialize(SerializationType type, std::vector<std::uint8_t>& stream, const SaveValue& obj);
        static bool Deserialize(SerializationType type, std::span<const std::uint8_t> stream, SaveValue& out,
                                BinaryFormatter::DecodeError& error);
        static std::string GenerateUniqueName();
        static void CreateFolder(const std::string& path);
        static bool FolderExists(const std::string& path);
        // Copies the files directly inside `from` (not sub-folders) into `to`, keeping files
        // that are already there.
        static void CopyFolderWithFiles(const std::string& from, const std::string& to);
        static void RenameFolder(const std::string& path, const std::string& newPath);
        // "SaveSystem: <message>".
        static void Log(const std::string& message, LogLevel logLevel = LogLevel::Info);
    };

    // Invoked at the start of every SaveAll.
    static CallbackSink<>& onBeforeSave() { return _onBeforeSave; }
    // The class-wide key-value store made at boot; null before the first Init.
    static StaticContainer* Container();

    SaveSystem();
    ~SaveSystem() override;

    // Boot: registry, container, binder, saves, LoadAll, the "autosaver", the save triggers.
    void Init() override;
    // Unsubscribes SaveAll from the save triggers and the autosaver; removes the binder it installed.
    void Destory() override;

    // Every top-level save, container first. Nothing when disabled.
    void LoadAll();
    void SaveAll();
    // The container, then the authored saves in order.
    std::vector<SaveableBase*> GetTopLevelSaves() const;
    // One save, with a one-line log.
    bool Load(SaveableBase& saveable);
    void Save(SaveableBase& saveable);

    // Registers under the save's ID; false (error-level log) when the ID is taken or unusable.
    bool AddSavedItem(SaveableBase& entry);
    bool ContainsSave(const std::string& key) const { return _allSaves.contains(key); }
    // When `key` is registered: `save` = that save if it is a T, else null; true. Otherwise false.
    template <typename T>
    bool GetSavedItem(const std::string& key, T*& save) const {
        auto it = _allSaves.find(key);
        save = it == _allSaves.end() ? nullptr : dynamic_cast<T*>(it->second);
        return it != _allSaves.end();
    }

    // Writes `obj` to the file of `key` in the current sub-folder (nothing when disabled). A
    // SaveSystemError when it is not written (a file kept from this run's reading, a failed write).
    void SaveFile(const SaveValue& obj, const std::string& key);
    // The file object of `key` (its backup when the file is damaged); none when disabled or
    // when neither is there or readable.
    std::optional<SaveValue> LoadFile(const std::string& key);
    // Reads the file of `key` and hands its object to `apply`; when the file is damaged or
    // `apply` throws, the file is moved aside and the backup is tried. Whether one was applied.
    bool ReadFile(const std::string& key, const std::function<void(const SaveValue&)>& apply);
    // Whether the file of `key` (or its backup) is there as a regular file.
    bool SaveExists(const std::string& key) const;
    bool BackupExists(const std::string& key) const;

    void DeleteCurrentSave();
    void DeleteAllSaves();
    void DeleteSavesAt(const std::string& path);

    void AddSubFolder(std::string name);
    // A folder named with a new GUID.
    void AddSubFolder();
    void DeleteSubFolder(int id);
    // Selects folder `id` clamped to the list; reloads every save while the application runs.
    void ChangeSubFolder(int id);
    // A new GUID-named folder with a copy of the files of folder `id`; false when `id` has no
    // folder on disk (the new entry stays).
    bool CopySubFolder(int id);
    std::string GetSubFolderPath(int id) const;
    std::string GetSubFolderPath(const std::string& name) const;

    std::string RootSavePath() const;
    std::string CurrentSavePath() const { return GetSubFolderPath(_currentSubFolderId); }
    int CurrentSubFolderId() const { return _currentSubFolderId; }
    // The file of `key` in the current sub-folder.
    std::string FilePath(const std::string& key) const;
    AutoSaver* GetAutoSaver() const;

    // Configuration (authored in the "SubSystems" settings; setters for saves built in code).
    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled) { _enabled = enabled; }
    void SetLogEvents(bool logEvents) { _logEvents = logEvents; }
    DirectorySettings& GetDirectorySettings() { return _directorySettings; }
    const std::vector<SubFolder>& SubFolders() const { return _subFolders; }
    void SetSubFolders(std::vector<SubFolder> folders) { _subFolders = std::move(folders); }
    AutosavingSettings& GetAutosavingSettings() { return _autosavingSettings; }
    void SetSaves(std::vector<Ref<SaveableBase>> saves) { _saves = std::move(saves); }
    void SetSaveTriggers(std::vector<Event<>> triggers) { _saveTriggers = std::move(triggers); }
    void SetSerializationBinder(SerializationBinderObject* binder) { _serializationBinder = binder; }

protected:
    // Checks the authored sub-folder names, the extension and the IDs of the saves.
    void OnLoaded() override;

private:
    enum class Candidate { Main, Backup };
    bool TryRead(const std::filesystem::path& file, const std::string& key, Candidate which,
                 const std::function<void(const SaveValue&)>& apply);
    void SubscribeTriggers();

    friend struct ClassWideReset<SaveSystem>;
    static inline CallbackList<> _onBeforeSave;

    bool _enabled = true;
    bool _logEvents = true;
    DirectorySettings _directorySettings;
    std::vector<SubFolder> _subFolders{SubFolder(DEFAULT_SUB_FOLDER_NAME)};
    int _currentSubFolderId = 0;
    AutosavingSettings _autosavingSettings;
    std::vector<Event<>> _saveTriggers;
    std::vector<Ref<SaveableBase>> _saves;
    Ref<SerializationBinderObject> _serializationBinder;
    const SerializationBinder* _installedBinder = nullptr;

    std::string _stringBuilder;
    std::unordered_map<std::string, SaveableBase*> _allSaves;
    std::unique_ptr<StaticContainer> _container;
    Ref<AutoSaver> _autoSaver;
    ScopedSubscription _autoSaverSubscription;
    std::vector<ScopedSubscription> _triggerSubscriptions;
    // What this run last read well from, or wrote to, a save file's main copy.
    struct KnownFile {
        std::vector<std::uint8_t> bytes;
        bool unsynced = false;   // written while syncing was off
        bool uncertain = false;  // a later write failed: what the file holds is unknown
    };
    // Whether the file of `path` already holds _writeBuffer for good, so writing it again
    // would change nothing on disk.
    bool AlreadyWritten(const std::string& path, const KnownFile& known);

    // Files (by path) whose main copy was read or written well this run: only those become the
    // backup at the next write, so a damaged file never replaces a good backup.
    std::unordered_map<std::string, KnownFile> _knownGood;
    // Files written by a newer format version, or that could not be read or moved aside: kept,
    // never overwritten this run. By path, with the reason.
    std::unordered_map<std::string, std::string> _protected;
    std::vector<std::uint8_t> _readBuffer;
    std::vector<std::uint8_t> _writeBuffer;
};


}  // namespace tether
