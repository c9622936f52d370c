// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/read_ahead_jobs.h"

#include <climits>

#include <algorithm>

#include <QHash>

#include "util/path_bytes.h"

namespace zorvel {

// Keeps the accounts for folders read ahead of a walk, as a tree of jobs. On the workers' side
// NextQueued picks a job, Start marks it running and yields its path, and Finish hangs the
// subfolders it found below it. On the walk's side ChildToEnter, Push, TakeOwn, Use and
// PlanChildren bring a job from planned child to current level and reuse what was found under it.
// Each change of state must keep held_, queued_, heldBytes_ and queuedBelow in step, since the
// window and the search rest on them.
void ReadAheadJob::AddQueuedBelow(std::size_t added, std::size_t removed) {
    for (ReadAheadJob* job = this; job != nullptr; job = job->parent)
        job->queuedBelow = job->queuedBelow + added - removed;
}

bool ReadAheadJob::ReadAsKnown() const {
    return state == State::Done && complete && identityKnown && device == expectedDevice &&
           inode == expectedInode;
}

bool JobTree::HasRoom() const {
    return held_ < mostFolders_ && heldBytes_ < mostBytes_;
}

// Workers that stopped for want of room start again only once an eighth of
// the window is free, not each time the walk takes one folder.
bool JobTree::HasRoomToRefill() const {
    // With mostFolders_ at 800, HasRoom fails at 800 held, and this passes again only at 699 or
    // fewer. Below 8 the division gives 0 and the gap vanishes.
    return held_ + mostFolders_ / 8 < mostFolders_ && heldBytes_ + mostBytes_ / 8 < mostBytes_;
}

// Beyond the window, by a quarter of it, only for the subfolders of the
// folder the walk is in, which it enters next: a window full of folders
// far ahead must not leave the walk to read those itself.
bool JobTree::HasRoomForNext() const {
    // With mostFolders_ at 800, this still passes at 999 held.
    return held_ < mostFolders_ + mostFolders_ / 4 && heldBytes_ < mostBytes_ + mostBytes_ / 4;
}

// Changes no job's state, so the same job comes back until Start is called on it.
JobTree::JobPtr JobTree::NextQueued(bool onlyNext) {
    const auto end = onlyNext && !levels_.empty() ? levels_.rbegin() + 1 : levels_.rend();
    for (auto level = levels_.rbegin(); level != end; ++level) {
        auto& children = level->children;
        // Only empty slots are passed for good; a child whose jobs are all taken stays in reach,
        // because Finish may hang new queued jobs below it.
        while (level->nextToTake < children.size() && !children[level->nextToTake])
            ++level->nextToTake;
        for (std::size_t i = level->nextToTake; i < children.size(); ++i) {
            const JobPtr* job = &children[i];
            if (!*job || (*job)->queuedBelow == 0)
                continue;
            // A nonzero count on a job that is not queued itself means the queued one lies deeper,
            // so the search follows the first child with a nonzero count. A folder thus comes
            // before those found in it.
            while ((*job)->state != Job::State::Queued) {
                const auto& found = (*job)->found;
                const auto next = std::find_if(found.begin(), found.end(), [](const auto& child) {
                    return child->queuedBelow > 0;
                });
                if (next == found.end())
                    return nullptr;
                job = &*next;
            }
            return *job;
        }
    }
    return nullptr;
}

QByteArray JobTree::Start(Job& job) {
    QByteArray path = *job.parentPath + '/' + job.name;
    job.parentPath.reset();
    job.state = Job::State::Running;
    // The job leaves its own count and that of every ancestor, so NextQueued stops being led here.
    job.AddQueuedBelow(0, 1);
    --queued_;
    // Room is taken before the size of the result is known; the bytes are added in Finish.
    ++held_;
    return path;
}

bool JobTree::Finish(Job& job, std::vector<JobPtr> found, bool complete, FolderNames& names,
                     std::vector<EntryFacts>& entries, std::size_t bytes) {
    if (job.state == Job::State::Dropped) {
        // Drop leaves held_ alone for a running job, so its place in the window is given back
        // here.
        --held_;
        return false;
    }
    for (const JobPtr& child : found)
        child->parent = &job;
    // Each new job is queued and counts 1 for itself, so the number found is what the ancestors
    // gain.
    job.AddQueuedBelow(found.size(), 0);
    queued_ += found.size();
    job.found = std::move(found);
    job.state = Job::State::Done;
    job.complete = complete;
    // An incomplete job keeps bytes at 0, so Use and Drop later subtract just what was added here.
    // It still counts in held_ until then.
    if (complete) {
        job.names = std::move(names);
        job.entries = std::move(entries);
        job.bytes = bytes;
        heldBytes_ += bytes;
    }
    return true;
}

void JobTree::Clear() {
    while (!levels_.empty()) {
        DropLevel(levels_.back());
        levels_.pop_back();
    }
}

void JobTree::PushRoot(const QByteArray& path) {
    // The whole path serves as the first level's name, which CurrentPath then builds upon.
    levels_.push_back({path, nullptr, {}, 0, 0, {}});
}

const ReadAheadJob* JobTree::ChildToEnter(const QByteArray& rawName, std::size_t& index) const {
    const Level& parent = levels_.back();
    // An index equal to the number of children stands for no match, and Push reads it that way.
    index = parent.children.size();
    for (std::size_t i = parent.nextToUse; i < parent.children.size(); ++i) {
        if (parent.children[i] && parent.children[i]->name == rawName) {
            index = i;
            return parent.children[i].get();
        }
    }
    return nullptr;
}

void JobTree::Push(const QByteArray& rawName, std::size_t index) {
    Level& parent = levels_.back();
    JobPtr own;
    if (index < parent.children.size()) {
        // Moved out before DropChildren runs, so that the entered job's slot is empty and the job
        // is spared. Entering index 2 drops children 0 and 1 and sets nextToUse to 3.
        own = std::move(parent.children[index]);
        DropChildren(parent, index + 1);
    }
    levels_.push_back({rawName, std::move(own), {}, 0, 0, {}});
}

bool JobTree::Pop() {
    if (levels_.empty())
        return false;
    const std::size_t held = held_;
    DropLevel(levels_.back());
    levels_.pop_back();
    // False when the only jobs dropped were queued or running, since a running one keeps its place
    // until Finish.
    return held_ < held;
}

void JobTree::PlanChildren(const std::vector<QByteArray>& rawNames, std::int32_t levelsBelow) {
    if (levels_.empty())
        return;
    Level& level = levels_.back();
    DropChildren(level, level.children.size());
    level.children.clear();
    level.nextToTake = 0;
    level.nextToUse = 0;
    // What a worker found here ahead serves where the walk agrees.
    QHash<QByteArray, JobPtr> found;
    for (JobPtr& job : level.found)
        found.insert(job->name, std::move(job));
    level.found = {};
    // A path the system cannot open whole is left to the walk's chain.
    const auto base = std::make_shared<const QByteArray>(CurrentPath());
    // With a PATH_MAX of 4096, a base of up to 3838 bytes passes.
    const bool openable = base->size() + 257 < PATH_MAX;
    level.children.reserve(rawNames.size());
    for (const QByteArray& name : rawNames) {
        // take removes the job from the map, so what remains at the end is what the walk will not
        // enter. A job reused here is already counted in queued_ if it still waits.
        JobPtr job = found.take(name);
        if (!job && openable) {
            ++queued_;
            job = std::make_shared<Job>();
            job->name = name;
            job->parentPath = base;
        }
        if (job)
            job->levelsBelow = levelsBelow;
        // A null job is stored too, which keeps the children in step with rawNames.
        level.children.push_back(std::move(job));
    }
    for (const JobPtr& job : found)
        Drop(*job);
}

JobTree::JobPtr JobTree::TakeOwn() {
    if (levels_.empty() || !levels_.back().own)
        return nullptr;
    JobPtr job = std::move(levels_.back().own);
    // The walk got here before a worker did. A queued job has found nothing yet, so there is
    // nothing below it to drop.
    if (job->state == Job::State::Queued) {
        job->state = Job::State::Dropped;
        --queued_;
        return nullptr;
    }
    // The job may still be running, and then it stays counted in held_.
    return job;
}

// Expects a job that is done: its bytes are final and its place is counted. Its names and entries
// stay in it for the caller.
void JobTree::Use(Job& job) {
    --held_;
    heldBytes_ -= job.bytes;
    job.state = Job::State::Dropped;
    // The parent links are plain pointers and the job may be freed after this, so a later
    // AddQueuedBelow must not climb into it.
    for (const JobPtr& child : job.found)
        child->parent = nullptr;
    levels_.back().found = std::move(job.found);
}

void JobTree::ForgetFound() {
    Level& level = levels_.back();
    for (const JobPtr& job : level.found)
        Drop(*job);
    level.found = {};
}

// Gives back what a job holds; a running one is left to its worker, which
// sees that it is no longer wanted.
void JobTree::Drop(Job& first) {
    // A list of pending jobs replaces recursion, so a deep branch does not use up the stack,
    // neither here nor when the jobs are destroyed.
    std::vector<JobPtr> below = std::move(first.found);
    const auto dropOne = [this, &below](Job& job) {
        if (job.state == Job::State::Done) {
            --held_;
            heldBytes_ -= job.bytes;
            job.names = {};
            job.entries = {};
            job.bytes = 0;
        }
        if (job.state == Job::State::Queued)
            --queued_;
        // Finish looks for this state when the worker of a running job reports back.
        job.state = Job::State::Dropped;
        job.parent = nullptr;
        // No ancestor needs correcting: the first job dropped hangs from a level and has no
        // parent, and everything below it goes too.
        job.queuedBelow = 0;
        for (JobPtr& child : job.found)
            below.push_back(std::move(child));
        job.found = {};
    };
    dropOne(first);
    while (!below.empty()) {
        // Holds the job alive while dropOne works on it, as the list may have had the last
        // reference.
        const JobPtr job = std::move(below.back());
        below.pop_back();
        dropOne(*job);
    }
}

void JobTree::DropLevel(Level& level) {
    DropChildren(level, level.children.size());
    if (level.own)
        Drop(*level.own);
    for (const JobPtr& job : level.found)
        Drop(*job);
    level.found = {};
}

// Drops the children from nextToUse up to but not including end, which must not exceed the number
// of children.
void JobTree::DropChildren(Level& level, std::size_t end) {
    for (std::size_t i = level.nextToUse; i < end; ++i) {
        if (level.children[i]) {
            Drop(*level.children[i]);
            level.children[i] = nullptr;
        }
    }
    level.nextToUse = std::max(level.nextToUse, end);
    // Workers must not be offered children the walk has already passed, while a nextToTake further
    // on is kept.
    level.nextToTake = std::max(level.nextToTake, level.nextToUse);
}

QByteArray JobTree::CurrentPath() const {
    QByteArray path;
    for (const Level& level : levels_) {
        // A root of "/" already ends in the separator, so "/", "usr" and "lib" give "/usr/lib".
        if (!path.isEmpty() && !path.endsWith('/'))
            path += '/';
        path += level.name;
    }
    return path;
}

namespace {

bool Entered(const WalkRules& rules, const FolderNames& names, const EntryFacts& entry) {
    if ((entry.attributes & kAttrBitDirectory) == 0 || entry.isLink)
        return false;
    // The name is decoded only when the rules depend on it, which spares the conversion for each
    // folder otherwise.
    const QString name = rules.LooksAtNames() ? DecodeUtf8(names.View(entry.name)) : QString();
    return rules.FateOf(name, entry.attributes, entry.isLink, entry.otherDevice,
                        entry.systemMount) == FolderFate::Enter;
}

}  // namespace

// Touches no member of the tree, so it needs no lock for it. The jobs get their parent and are
// counted only in Finish.
std::vector<JobTree::JobPtr> JobTree::FindSubfolders(const WalkRules& rules,
                                                     std::int32_t levelsBelow,
                                                     const FolderNames& names,
                                                     const std::vector<EntryFacts>& entries,
                                                     const QByteArray& path, std::size_t& bytes) {
    std::vector<JobPtr> found;
    if (levelsBelow <= 0 || path.size() + 256 >= PATH_MAX)
        return found;
    // In the walk's order where the entries were ranked, so that the folders
    // the walk enters first are read first.
    std::vector<const EntryFacts*> folders;
    for (const EntryFacts& entry : entries) {
        if (Entered(rules, names, entry))
            folders.push_back(&entry);
    }
    // Stable, so that entries of equal rank keep the order they were read in.
    std::stable_sort(folders.begin(), folders.end(),
                     [](const EntryFacts* a, const EntryFacts* b) { return a->rank < b->rank; });
    if (folders.empty())
        return found;
    const auto parentPath = std::make_shared<const QByteArray>(path);
    // Counted once, as all the jobs made here share the one path.
    bytes += static_cast<std::size_t>(path.size());
    for (const EntryFacts* folder : folders) {
        const EntryFacts& entry = *folder;
        auto child = std::make_shared<Job>();
        child->name = names.Name(entry.name);
        child->parentPath = parentPath;
        child->levelsBelow = levelsBelow - 1;
        // Lets ReadAsKnown compare the folder actually read with this entry; jobs made by
        // PlanChildren lack it and never pass that test.
        child->identityKnown = true;
        child->expectedDevice = entry.device;
        child->expectedInode = entry.inode;
        bytes += sizeof(Job) + static_cast<std::size_t>(child->name.size());
        found.push_back(std::move(child));
    }
    return found;
}

}  // namespace zorvel
