// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The folders the reading threads read ahead of the walk, as a tree of jobs
// hung from the walk's levels: each level (a folder the walk is in) holds
// the subfolders the walk said it will enter, in its order, and what a
// worker found below a folder it read hangs from that folder's job, down to
// the walk's level limit. Workers take the next queued job in the walk's own
// order; the walk takes a job's result when it enters the very folder.
//
// The window: the jobs running or done and not yet used (held) and the
// bytes they hold are bounded; workers stop taking jobs at the bounds and
// start again only once an eighth of the window is free (hysteresis); the
// subfolders of the walk's own folder, which it enters next, may go a
// quarter beyond.
//
// Locking: a JobTree is not safe to share by itself: its owner guards it
// whole with one mutex (the reader's), and so every job's state, counts and
// links. A running job's results (names, entries, identity) are written by
// its worker without the lock and read by others only once it is marked
// done under the lock; a job the walk has taken (Dropped, off the tree) is
// the walk's alone.

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "scan/posix_directory_reader.h"
#include "scan/walk_rules.h"

namespace zorvel {

struct ReadAheadJob {
    enum class State { Queued, Running, Done, Dropped };

    QByteArray name;
    // The path of the folder it is in, shared by every job found there:
    // a job holds its own name only, so that a deep branch read ahead
    // holds each path once, not once for every folder below it.
    std::shared_ptr<const QByteArray> parentPath;
    State state = State::Queued;
    bool complete = false;
    unsigned long long device = 0;
    unsigned long long inode = 0;
    // What the parent's entry was examined to be, when a worker found this
    // folder in a parent the walk can trust: a folder read ahead that is
    // still that one needs no opening by the walk.
    bool identityKnown = false;
    unsigned long long expectedDevice = 0;
    unsigned long long expectedInode = 0;
    FolderNames names;
    std::vector<EntryFacts> entries;
    std::size_t bytes = 0;
    std::int32_t levelsBelow = 0;  // of the walk below this folder
    std::vector<std::shared_ptr<ReadAheadJob>> found;
    // The job whose found list holds this one (none for a level's child),
    // and how many jobs from this one down are still queued, so that the
    // search for the next folder to read skips what is all taken.
    ReadAheadJob* parent = nullptr;
    std::size_t queuedBelow = 1;

    void AddQueuedBelow(std::size_t added, std::size_t removed);
    // Whether a worker read it whole as the very folder its parent's entry
    // named, so that the walk may enter it without opening it.
    bool ReadAsKnown() const;
};

class JobTree {
  public:
    using Job = ReadAheadJob;
    using JobPtr = std::shared_ptr<ReadAheadJob>;

    JobTree(std::size_t mostFolders, std::size_t mostBytes)
        : mostFolders_(mostFolders), mostBytes_(mostBytes) {}

    // The window.
    bool HasRoom() const;
    bool HasRoomToRefill() const;
    bool HasRoomForNext() const;
    std::size_t Held() const { return held_; }
    std::size_t Queued() const { return queued_; }

    // The next job in the walk's own order that no worker has taken: the
    // deepest level's subfolders first, each followed by what was found
    // below it, then the levels above (unless onlyNext).
    JobPtr NextQueued(bool onlyNext);
    // A worker takes job: it holds room in the window from now on. Returns
    // the job's path, which the job no longer keeps.
    QByteArray Start(Job& job);
    // A worker is done with job (not read, or read whole when complete):
    // found hangs below it and what it read is handed over. False when the
    // walk dropped it meanwhile and it is let go.
    bool Finish(Job& job, std::vector<JobPtr> found, bool complete, FolderNames& names,
                std::vector<EntryFacts>& entries, std::size_t bytes);

    // The walk's levels.
    bool Empty() const { return levels_.empty(); }
    void Clear();
    void PushRoot(const QByteArray& path);
    // The job of the current folder's subfolder rawName still to be
    // entered, or none; index is where it is.
    const Job* ChildToEnter(const QByteArray& rawName, std::size_t& index) const;
    // The walk entered rawName, the child at index (or none that was
    // planned): its job becomes the new level's own, the children before it
    // are dropped.
    void Push(const QByteArray& rawName, std::size_t index);
    // The walk left the current folder; whether that freed room.
    bool Pop();
    // The walk will enter rawNames of the current folder, in that order,
    // with levelsBelow levels below each: their jobs, from what a worker
    // found here where it agrees; a path too long to open whole is left to
    // the walk.
    void PlanChildren(const std::vector<QByteArray>& rawNames, std::int32_t levelsBelow);
    // The current folder's own job, taken off its level; none when there is
    // none or no worker took it (it is dropped then).
    JobPtr TakeOwn();
    // The walk uses job, done: its room is freed, and what it found becomes
    // the current level's.
    void Use(Job& job);
    // Drops what was found below the current folder: the walk cannot trust it.
    void ForgetFound();

    // The subfolders of a folder read ahead at path that the walk's rules
    // enter, in the walk's order where the entries were ranked, as jobs
    // with levelsBelow - 1 levels below them; adds what they hold to bytes.
    static std::vector<JobPtr> FindSubfolders(const WalkRules& rules, std::int32_t levelsBelow,
                                              const FolderNames& names,
                                              const std::vector<EntryFacts>& entries,
                                              const QByteArray& path, std::size_t& bytes);

  private:
    struct Level {
        QByteArray name;
        JobPtr own;                    // this folder read ahead, if it was
        std::vector<JobPtr> children;  // the subfolders to be entered
        std::size_t nextToTake = 0;    // the next child a worker may read
        std::size_t nextToUse = 0;     // the next child the walk may enter
        std::vector<JobPtr> found;     // subfolders a worker found ahead
    };

    void Drop(Job& job);
    void DropChildren(Level& level, std::size_t end);
    void DropLevel(Level& level);
    QByteArray CurrentPath() const;

    const std::size_t mostFolders_;
    const std::size_t mostBytes_;
    std::vector<Level> levels_;
    std::size_t held_ = 0;    // jobs running or done and not yet used
    std::size_t queued_ = 0;  // jobs no worker has taken yet
    std::size_t heldBytes_ = 0;
};

}  // namespace zorvel
