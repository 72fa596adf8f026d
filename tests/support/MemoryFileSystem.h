#pragma once

#include "FileSystem.h"

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

// A file system in memory that knows what has reached the disk: a file's bytes become durable
// with fsync, and a new, renamed, linked or removed name, or a new folder, with a sync of the
// folder that holds it. A power loss keeps the durable state plus any part of what was not yet
// synced: unsynced writes torn at 512-byte sectors, unsynced folder changes kept up to some
// point in their order. Any call can be made to fail, once or from then on. Files live in "."
// and in folders made in it; a path is "name" or "folder/name".
class MemoryFileSystem : public FileSystem {
public:
    enum class Fault { Once, FromThenOn };
    enum class Crash { DropUnsynced, KeepAll, Random };

    // Thrown from a call when a power loss is played in the middle of a change.
    struct PowerLoss {};

    MemoryFileSystem() = default;
    // A copy is a disk of its own: writes to one never show in the other. Names that share a
    // file (hard links, a removed file still open) share it in the copy too.
    MemoryFileSystem(const MemoryFileSystem& other) { *this = other; }
    MemoryFileSystem& operator=(const MemoryFileSystem& other) {
        if (this == &other)
            return *this;
        std::map<const Inode*, std::shared_ptr<Inode>> copies;
        auto copyOf = [&](const std::shared_ptr<Inode>& node) -> std::shared_ptr<Inode> {
            if (!node)
                return nullptr;
            auto& c = copies[node.get()];
            if (!c)
                c = std::make_shared<Inode>(*node);
            return c;
        };
        visible_.clear();
        durable_.clear();
        for (const auto& [name, node] : other.visible_)
            visible_[name] = copyOf(node);
        for (const auto& [name, node] : other.durable_)
            durable_[name] = copyOf(node);
        pending_.clear();
        for (const FolderChange& c : other.pending_)
            pending_.push_back({c.name, copyOf(c.node), c.renamedFrom, c.folder});
        fds_.clear();
        for (const auto& [fd, file] : other.fds_)
            fds_[fd] = {copyOf(file.node), file.flags};
        folders_ = other.folders_;
        durableFolders_ = other.durableFolders_;
        next_ = other.next_;
        calls_ = other.calls_;
        failures_ = other.failures_;
        failing_ = other.failing_;
        shortOne_ = other.shortOne_;
        readOnly_ = other.readOnly_;
        beforeCall = other.beforeCall;
        return *this;
    }

    // Puts a file in place as if it had been there, synced, for a long time.
    void put(const std::string& path, const std::string& bytes) {
        auto node = std::make_shared<Inode>();
        node->visible = node->durable = bytes;
        visible_[path] = node;
        durable_[path] = node;
    }
    bool has(const std::string& path) const { return visible_.count(path) != 0; }
    std::string bytes(const std::string& path) const { return visible_.at(path)->visible; }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& [name, node] : visible_)
            out.push_back(name);
        return out;
    }

    // Makes call number `nth` (1-based, counted from now) fail with `err`; with a short write,
    // a write at that call stores half of its bytes and says so instead.
    void failAt(long nth, int err, Fault fault, bool shortWrite = false) {
        calls_ = 0;
        failures_.clear();
        if (nth > 0)
            failures_.push_back({nth, err, fault, shortWrite});
        else
            failures_.clear();
    }
    // Makes call `nth` (counted from the last failAt) fail once as well: a second failure, for
    // example while the program undoes what the first one cut short.
    void alsoFailAt(long nth, int err, bool shortWrite = false) {
        failures_.push_back({nth, err, Fault::Once, shortWrite});
    }
    void heal() { failures_.clear(); }
    long calls() const { return calls_; }
    // Called before every call, with its number; a power loss is played by throwing PowerLoss.
    std::function<void(long)> beforeCall;

    // The state a power loss at this moment could leave.
    MemoryFileSystem crashed(Crash how, std::mt19937& rng) const {
        auto coin = [&] { return how == Crash::KeepAll || (how == Crash::Random && rng() % 2); };
        MemoryFileSystem out;
        std::map<const Inode*, std::shared_ptr<Inode>> copies;
        auto copyOf = [&](const std::shared_ptr<Inode>& node) {
            auto& c = copies[node.get()];
            if (!c) {
                c = std::make_shared<Inode>();
                c->durable = c->visible = torn(*node, coin);
            }
            return c;
        };
        // Folder changes reach the disk in the order they were made: some prefix of them.
        std::size_t kept = 0;
        if (how == Crash::KeepAll)
            kept = pending_.size();
        else if (how == Crash::Random)
            kept = rng() % (pending_.size() + 1);
        std::map<std::string, std::shared_ptr<Inode>> names = durable_;
        std::set<std::string> folders = durableFolders_;
        for (std::size_t i = 0; i < kept; ++i)
            apply(pending_[i], names, folders);
        out.folders_ = out.durableFolders_ = folders;
        for (const auto& [name, node] : names) {
            // A name in a folder that did not reach the disk went with it.
            if (out.folderExists(folderOf(name)))
                out.visible_[name] = out.durable_[name] = copyOf(node);
        }
        return out;
    }

    int open(const std::string& path, int flags, mode_t) override {
        if (fails())
            return -1;
        if (readOnly_ && (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)))
            return errno = EROFS, -1;
        auto it = visible_.find(path);
        if (it == visible_.end()) {
            if (!(flags & O_CREAT) || !folderExists(folderOf(path)))
                return errno = ENOENT, -1;
            auto node = std::make_shared<Inode>();
            visible_[path] = node;
            pending_.push_back({path, node, {}});
            return addFd(node, flags);
        }
        if ((flags & O_CREAT) && (flags & O_EXCL))
            return errno = EEXIST, -1;
        if (flags & O_TRUNC)
            it->second->visible.clear();
        return addFd(it->second, flags);
    }
    ssize_t pread(int fd, void* buf, std::size_t n, off_t offset) override {
        if (fails())
            return -1;
        const std::string& data = node(fd)->visible;
        if (static_cast<std::size_t>(offset) >= data.size())
            return 0;
        const std::size_t got = std::min(n, data.size() - static_cast<std::size_t>(offset));
        data.copy(static_cast<char*>(buf), got, static_cast<std::size_t>(offset));
        return static_cast<ssize_t>(got);
    }
    ssize_t pwrite(int fd, const void* buf, std::size_t n, off_t offset) override {
        const bool shortOne = fails() && shortOne_;
        if (!shortOne && failing_)
            return -1;
        if ((fds_.at(fd).flags & O_ACCMODE) == O_RDONLY)
            return errno = EBADF, -1;
        if (shortOne)
            n /= 2;
        std::string& data = node(fd)->visible;
        const auto end = static_cast<std::size_t>(offset) + n;
        if (data.size() < end)
            data.resize(end, '\0');
        data.replace(static_cast<std::size_t>(offset), n, static_cast<const char*>(buf), n);
        return static_cast<ssize_t>(n);
    }
    off_t size(int fd) override {
        if (fails())
            return -1;
        return static_cast<off_t>(node(fd)->visible.size());
    }
    int truncate(int fd, off_t size) override {
        if (fails())
            return -1;
        node(fd)->visible.resize(static_cast<std::size_t>(size), '\0');
        return 0;
    }
    int fsync(int fd) override {
        if (fails())
            return -1;
        if (auto n = node(fd))
            n->durable = n->visible;
        return 0;
    }
    int close(int fd) override {
        // Closing changes nothing on the disk, so a power loss just before it is the same as
        // one just after the call before; and descriptors are closed on the way out of a change
        // that a power loss cut short, where nothing may be thrown.
        const bool failed = fails(/*powerMayGo=*/false);
        fds_.erase(fd); // the descriptor is gone either way, as with a real failed close
        return failed ? -1 : 0;
    }
    int unlink(const std::string& path) override {
        if (fails())
            return -1;
        if (!visible_.erase(path))
            return errno = ENOENT, -1;
        pending_.push_back({path, nullptr, {}});
        return 0;
    }
    int rename(const std::string& from, const std::string& to) override {
        if (fails())
            return -1;
        auto it = visible_.find(from);
        if (it == visible_.end())
            return errno = ENOENT, -1;
        auto node = it->second;
        visible_.erase(it);
        visible_[to] = node;
        pending_.push_back({to, node, from});
        return 0;
    }
    int link(const std::string& from, const std::string& to) override {
        if (fails())
            return -1;
        auto it = visible_.find(from);
        if (it == visible_.end() || !folderExists(folderOf(to)))
            return errno = ENOENT, -1;
        if (visible_.count(to) || folders_.count(to))
            return errno = EEXIST, -1;
        visible_[to] = it->second;
        pending_.push_back({to, it->second, {}});
        return 0;
    }
    int mkdir(const std::string& path, mode_t) override {
        if (fails())
            return -1;
        if (visible_.count(path) || folderExists(path))
            return errno = EEXIST, -1;
        folders_.insert(path);
        pending_.push_back({path, nullptr, {}, /*folder=*/true});
        return 0;
    }
    int listFolder(const std::string& path, std::vector<std::string>& names) override {
        if (fails())
            return -1;
        if (!folderExists(path))
            return errno = visible_.count(path) ? ENOTDIR : ENOENT, -1;
        names.clear();
        const std::string prefix = path == "." ? std::string() : path + "/";
        for (const auto& [name, node] : visible_)
            if (folderOf(name) == path)
                names.push_back(name.substr(prefix.size()));
        for (const std::string& folder : folders_)
            if (folderOf(folder) == path)
                names.push_back(folder.substr(prefix.size()));
        return 0;
    }
    // Makes the changes to the names in the folder of `path` durable, in the order they were
    // made; those of other folders stay pending.
    int syncFolderOf(const std::string& path) override {
        if (fails())
            return -1;
        const std::string folder = folderOf(path);
        std::vector<FolderChange> others;
        for (const FolderChange& c : pending_) {
            if (folderOf(c.name) == folder)
                apply(c, durable_, durableFolders_);
            else
                others.push_back(c);
        }
        pending_ = std::move(others);
        return 0;
    }
    int stat(const std::string& path, PathKind& kind) override {
        if (fails())
            return -1;
        if (folderExists(path))
            kind = PathKind::Folder;
        else
            kind = visible_.count(path) ? PathKind::File : PathKind::Missing;
        return 0;
    }
    int mayWrite(const std::string& path) override {
        if (fails())
            return -1;
        if (!has(path) && !folderExists(path))
            return errno = ENOENT, -1;
        if (readOnly_)
            return errno = EROFS, -1;
        return 0;
    }
    // Makes every file and folder read-only, as a file system remounted so.
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
    // Puts a folder in place as if it had been there for a long time.
    void addFolder(const std::string& path) { folders_.insert(path), durableFolders_.insert(path); }

private:
    struct Inode {
        std::string durable;
        std::string visible;
    };
    struct FolderChange {
        std::string name;
        std::shared_ptr<Inode> node; // null: the name was removed
        std::string renamedFrom;     // a rename moves the name in one step
        bool folder = false;         // the name is a new folder
    };

    static void apply(const FolderChange& c, std::map<std::string, std::shared_ptr<Inode>>& names,
                      std::set<std::string>& folders) {
        if (c.folder)
            folders.insert(c.name);
        else if (c.node)
            names[c.name] = c.node;
        else
            names.erase(c.name);
        if (!c.renamedFrom.empty())
            names.erase(c.renamedFrom);
    }
    bool folderExists(const std::string& path) const {
        return path == "." || folders_.count(path) != 0;
    }
    struct OpenFile {
        std::shared_ptr<Inode> node;
        int flags;
    };

    // What the disk holds of a file after a power loss: each sector old or new, the length old
    // or new; bytes past the old length that did not make it read as zeros.
    template <class Coin> static std::string torn(const Inode& node, Coin&& coin) {
        if (node.durable == node.visible)
            return node.durable;
        const std::size_t length = coin() ? node.visible.size() : node.durable.size();
        std::string out(length, '\0');
        for (std::size_t at = 0; at < length; at += 512) {
            const std::string& from = coin() ? node.visible : node.durable;
            if (at < from.size())
                from.copy(out.data() + at, std::min<std::size_t>(512, length - at), at);
        }
        return out;
    }

    int addFd(std::shared_ptr<Inode> node, int flags) {
        fds_[next_] = {std::move(node), flags};
        return next_++;
    }
    std::shared_ptr<Inode> node(int fd) { return fds_.at(fd).node; }

    struct Failure {
        long nth;
        int err;
        Fault fault;
        bool shortWrite;
    };
    // The failure planned for the next call, if any.
    const Failure* failureNext() const {
        for (const Failure& f : failures_) {
            if (calls_ + 1 == f.nth || (f.fault == Fault::FromThenOn && calls_ + 1 > f.nth))
                return &f;
        }
        return nullptr;
    }
    // Counts the call and tells whether it fails; a failing call changes nothing.
    bool fails(bool powerMayGo = true) {
        const Failure* failure = failureNext();
        failing_ = failure != nullptr;
        shortOne_ = failure && failure->shortWrite;
        const int err = failure ? failure->err : 0;
        ++calls_;
        if (beforeCall && powerMayGo)
            beforeCall(calls_);
        if (failing_)
            errno = err;
        return failing_;
    }

    std::map<std::string, std::shared_ptr<Inode>> visible_;
    std::map<std::string, std::shared_ptr<Inode>> durable_;
    std::vector<FolderChange> pending_;
    std::set<std::string> folders_;
    std::set<std::string> durableFolders_;
    std::map<int, OpenFile> fds_;
    int next_ = 3;

    long calls_ = 0;
    std::vector<Failure> failures_;
    bool failing_ = false;
    bool shortOne_ = false;
    bool readOnly_ = false;
};
