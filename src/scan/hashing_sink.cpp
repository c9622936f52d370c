// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/hashing_sink.h"

#include <QHash>
#include <chrono>
#include <memory>

#include "scan/find_record.h"
#include "util/path_bytes.h"

namespace zorvel {

namespace {

// How often the owner shows the progress and looks for a Cancel.
constexpr qint64 kLookInMilliseconds = 100;

// Files with a checksum: regular files (and links to them). Folders have
// none, and a FIFO, device or socket is never opened.
bool Hashed(const FileRecord& record) {
    // Read-only and hidden do not matter here: 0x03 & 0x14 is 0, so such a file is hashed, while a
    // folder (0x10) or a FIFO (0x04) leaves a bit set.
    return (record.Attributes & (kAttrBitDirectory | kAttrBitSystem)) == 0;
}

// The bytes of a record's name, as stored.
QByteArray NameBytes(const FileRecord& record) {
    return record.RawName.isEmpty() ? record.Name.toUtf8() : record.RawName;
}

}  // namespace

HashingSink::HashingSink(OutputSink& writer, ChecksumKind kind, std::size_t threads,
                         ProgressView& progress, std::function<HashingStop()> stopRequested)
    : writer_(writer),
      kind_(kind),
      threadCount_(threads),
      progress_(progress),
      stopRequested_(std::move(stopRequested)),
      team_([this] {
          // Taking the mutex before notifying keeps the wake-up from falling between a waiter's
          // check of its condition and its going to sleep.
          const MutexLock lock(mutex_);
          changed_.notify_all();
      }) {}

HashingSink::~HashingSink() {
    StopThreads();
}

void HashingSink::BeginListing() {
    sinceStart_.start();
    sinceShown_.start();
    // With no threads the jobs only pile up until Finish, which then hashes them on the calling
    // thread.
    if (threadCount_ > 0)
        team_.Start(threadCount_, [this](std::size_t) { Work(); });
    writer_.BeginListing();
}

// The job points at the record inside its event's entries, so that vector must not grow or be
// reordered while jobs refer to it. Moving the whole vector is harmless, as its elements stay
// where they are.
void HashingSink::AddJob(FileRecord& record, QByteArray path) {
    const MutexLock lock(mutex_);
    jobs_.push_back(Job{std::move(path), &record});
    toHash_ += record.Bytes;
    changed_.notify_one();
}

void HashingSink::AddJobs(Event& event, const QByteArray& folder) {
    for (FileRecord& record : event.entries) {
        if (Hashed(record))
            AddJob(record, JoinedPathBytes(folder, NameBytes(record)));
    }
    const MutexLock lock(mutex_);
    // The index just past this event's last job: 3 files in the first event give 3, and 2 more in
    // the next give 5. An event without hashed files gets the same value as the one before it.
    event.endJob = jobs_.size();
}

void HashingSink::WriteFolderBlock(const QString& folderPath, std::span<const FileRecord> entries,
                                   std::span<const std::int32_t> order,
                                   const QString& summaryLine) {
    // Copied, because the records have to outlive this call until their checksums are taken.
    HandOverFolderBlock(folderPath, std::vector<FileRecord>(entries.begin(), entries.end()),
                        std::vector<std::int32_t>(order.begin(), order.end()), summaryLine);
}

void HashingSink::HandOverFolderBlock(const QString& folderPath, std::vector<FileRecord>&& entries,
                                      std::vector<std::int32_t>&& order,
                                      const QString& summaryLine) {
    Event& event = events_.emplace_back();
    event.kind = EventKind::Block;
    event.path = folderPath;
    event.entries = std::move(entries);
    event.order = std::move(order);
    event.summary = summaryLine;
    // Comes after the entries are in the event, since the jobs take the addresses of the records
    // there.
    AddJobs(event, PathBytes(folderPath));
    LookIn();
}

// An event without files: it waits for the files before it.
HashingSink::Event& HashingSink::AddPlainEvent(EventKind kind, const QString& path) {
    Event& event = events_.emplace_back();
    event.kind = kind;
    event.path = path;
    // The new event is already the last one, so its predecessor is at size() - 2; a first event
    // waits for no job.
    event.endJob = events_.size() > 1 ? events_[events_.size() - 2].endJob : 0;
    return event;
}

void HashingSink::BeginRoot(std::int32_t position, const QString& rootPath) {
    AddPlainEvent(EventKind::Root, rootPath).position = position;
}

void HashingSink::WriteFolderHeading(const QString& folderPath) {
    AddPlainEvent(EventKind::Heading, folderPath);
    // Starts a new branch for the lines that follow: WriteFileLine builds its paths from this
    // root, so the heading has to come before them.
    treeRoot_ = PathBytes(folderPath);
    treeFolders_.clear();
}

// The folder that holds a tree-style line of level: the listed folder and
// the folders on the branch above it, whose lines came before.
QByteArray HashingSink::TreeFolderBytes(std::int32_t level) const {
    QByteArray folder = treeRoot_;
    // For level 2 with the branch {a, b} this joins the root, a and b. A level deeper than the
    // branch known so far stops at the last folder known.
    for (std::int32_t i = 0; i < level && i < static_cast<std::int32_t>(treeFolders_.size()); ++i)
        folder = JoinedPathBytes(std::move(folder), treeFolders_[i]);
    return folder;
}

void HashingSink::WriteFileLine(const FileRecord& entry) {
    Event& event = events_.emplace_back();
    event.kind = EventKind::Line;
    event.entries.push_back(entry);
    const std::int32_t level = std::max<std::int32_t>(entry.Level, 0);
    if ((entry.Attributes & kAttrBitDirectory) != 0) {
        // Cuts the branch back to the folders above this one before adding it: with {a, b} known,
        // a folder c at level 1 leaves {a, c}, and a file at level 2 is then looked for under a
        // and c.
        treeFolders_.resize(static_cast<std::size_t>(level));
        treeFolders_.push_back(NameBytes(entry));
    }
    AddJobs(event, TreeFolderBytes(level));
    LookIn();
}

void HashingSink::WriteDirectoryLine(std::int32_t index) {
    // Passed on at once instead of queued, so it reaches the writer ahead of events still held
    // here.
    writer_.WriteDirectoryLine(index);
}

// The caller holds mutex_. The path is copied out because the job is run without the lock, while
// the owner may still be adding to jobs_.
bool HashingSink::TakeJob(std::size_t& index, QByteArray& path, FileRecord*& record) {
    if (nextJob_ >= jobs_.size())
        return false;
    index = nextJob_++;
    path = jobs_[index].path;
    record = jobs_[index].record;
    return true;
}

void HashingSink::RunJob(std::size_t index, const QByteArray& path, FileRecord& record,
                         std::span<char> buffer,
                         const std::function<void(std::uint64_t)>& progressed) {
    // When kept_ is set, its answer takes the place of reading the file.
    FileHash hash = kept_ ? kept_(path) : HashFile(path, kind_, buffer, stop_, progressed);
    // The record is this thread's until the job is marked done.
    MoreFacts& facts = record.More.Edit();
    facts.checksumTaken = hash.outcome != HashOutcome::Stopped;
    facts.checksum = std::move(hash.hex);
    const MutexLock lock(mutex_);
    jobs_[index].outcome = hash.outcome;
    // A stopped job is not done but still counts in jobsDone_ below: Finish waits for jobs that
    // have ended, while EventsHashed goes by done and holds back the event of a stopped file. An
    // unreadable file is done.
    jobs_[index].done = hash.outcome != HashOutcome::Stopped;
    // Paths are dropped to save memory unless needed later: UnreadableFiles reads those of
    // unreadable files, and HandOver passes them to noted_.
    const bool keepPath = hash.outcome == HashOutcome::Unreadable || noted_;
    jobs_[index].path = keepPath ? path : QByteArray();
    ++jobsDone_;
    // Idle workers and the owner in Finish wait on the same condition, so waking just one could
    // miss the owner.
    changed_.notify_all();
}

void HashingSink::Work() {
    // One block serves all the files of this thread; plain new[] leaves it unfilled, where
    // make_unique would zero it first.
    const std::unique_ptr<char[]> block(new char[kHashBlockBytes]);
    const auto progressed = [this](std::uint64_t bytes) {
        hashed_.fetch_add(bytes, std::memory_order_relaxed);
    };
    for (;;) {
        std::size_t index = 0;
        QByteArray path;
        FileRecord* record = nullptr;
        {
            MutexLock lock(mutex_);
            for (;;) {
                // stop_ is tested before a job is taken and closed_ only when none is left:
                // closing lets the queue run empty, stopping abandons it.
                if (stop_)
                    return;
                if (TakeJob(index, path, record))
                    break;
                if (closed_)
                    return;
                changed_.wait(lock.Native());
            }
        }
        RunJob(index, path, *record, {block.get(), kHashBlockBytes}, progressed);
    }
}

bool HashingSink::LookIn() {
    // A stop once seen stays: later calls answer true without asking again.
    if (stopped_ != HashingStop::None)
        return true;
    if (sinceShown_.isValid() && sinceShown_.elapsed() < kLookInMilliseconds)
        return false;
    sinceShown_.start();
    HashingProgress shown;
    shown.hashed = hashed_.load(std::memory_order_relaxed);
    {
        // The lock covers only the gathering of figures; the progress view is called after its
        // release, so drawing does not hold up the workers.
        const MutexLock lock(mutex_);
        // More bytes may be hashed than were listed, for instance when a file has grown since. The
        // larger value keeps the unsigned subtraction below from wrapping.
        shown.toHash = std::max(toHash_, shown.hashed);
        // Only moves forward, so repeated looks do not scan the finished jobs again.
        while (firstOpen_ < jobs_.size() && jobs_[firstOpen_].done)
            ++firstOpen_;
        if (firstOpen_ < jobs_.size())
            shown.file = PathFromBytes(jobs_[firstOpen_].path);
    }
    shown.walkDone = walkDone_;
    const double seconds = static_cast<double>(sinceStart_.elapsed()) / 1000.0;
    // No speed is given in the first half second, and no time left before the walk is done, as
    // toHash_ still grows until then. With 300 million bytes to hash and 100 million done in 2 s,
    // the speed is 50 million a second and 4 s are left.
    if (seconds > 0.5 && shown.hashed > 0) {
        shown.bytesPerSecond = static_cast<double>(shown.hashed) / seconds;
        if (walkDone_) {
            shown.secondsLeft = static_cast<std::int64_t>(
                static_cast<double>(shown.toHash - shown.hashed) / shown.bytesPerSecond + 0.5);
        }
    }
    progress_.ShowHashing(shown);
    if (walkDone_)
        progress_.ProcessEvents();
    stopped_ = stopRequested_ ? stopRequested_() : HashingStop::None;
    // Seen by the workers between jobs and handed to HashFile, so a file being read is stopped
    // too.
    if (stopped_ != HashingStop::None)
        stop_ = true;
    return stopped_ != HashingStop::None;
}

// Without threads: the owner hashes the files in order, looking in between
// blocks, so that a Cancel stops it within one.
bool HashingSink::HashOnOwner() {
    const std::unique_ptr<char[]> block(new char[kHashBlockBytes]);
    const auto progressed = [this](std::uint64_t bytes) {
        hashed_.fetch_add(bytes, std::memory_order_relaxed);
        LookIn();
    };
    for (;;) {
        std::size_t index = 0;
        QByteArray path;
        FileRecord* record = nullptr;
        {
            const MutexLock lock(mutex_);
            if (!TakeJob(index, path, record))
                return true;
        }
        // A job taken but not run stays open, so its event is not handed over.
        if (LookIn())
            return false;
        RunJob(index, path, *record, {block.get(), kHashBlockBytes}, progressed);
        if (stop_)
            return false;
    }
}

bool HashingSink::Finish() {
    walkDone_ = true;
    {
        const MutexLock lock(mutex_);
        // From here on no jobs are added, and workers that find none left end instead of waiting.
        closed_ = true;
        changed_.notify_all();
    }
    // Makes the next LookIn act at once instead of waiting out its interval.
    sinceShown_.invalidate();
    if (team_.Size() == 0)
        return HashOnOwner() && !LookIn();
    for (;;) {
        {
            MutexLock lock(mutex_);
            // A failed thread may leave its job uncounted, so the count alone might not be
            // reached.
            if (jobsDone_ == jobs_.size() || team_.Failed())
                break;
            // The time limit brings the owner back to LookIn even when no job ends, as with one
            // very large file. LookIn takes the mutex itself, so it is called outside this block.
            changed_.wait_for(lock.Native(), std::chrono::milliseconds(kLookInMilliseconds));
        }
        if (LookIn()) {
            StopThreads();
            return false;
        }
    }
    StopThreads();
    team_.RethrowIfFailed();
    // Forces a last look, which shows the final figures; a Cancel seen there still makes the
    // result false.
    sinceShown_.invalidate();
    return !LookIn();
}

// Called by Finish, by the ending calls and by the destructor, so it has to bear being repeated.
// After a complete run the counts agree and stop_ stays unset.
void HashingSink::StopThreads() {
    {
        const MutexLock lock(mutex_);
        closed_ = true;
        // Threads still at work stop within their block; idle ones end.
        if (jobsDone_ != jobs_.size())
            stop_ = true;
        changed_.notify_all();
    }
    // Joined without the lock, which a thread needs to record its job and end.
    team_.JoinAll();
}

std::size_t HashingSink::EventsHashed() {
    const MutexLock lock(mutex_);
    std::size_t firstOpen = 0;
    while (firstOpen < jobs_.size() && jobs_[firstOpen].done)
        ++firstOpen;
    std::size_t events = 0;
    // Counts the leading events whose jobs are all done. With endJob values 3, 3 and 5 and job 3
    // still open, firstOpen is 3 and the first two events can go out.
    while (events < events_.size() && events_[events].endJob <= firstOpen)
        ++events;
    return events;
}

std::vector<QString> HashingSink::UnreadableFiles() {
    std::vector<QString> files;
    const MutexLock lock(mutex_);
    for (const Job& job : jobs_) {
        if (job.outcome == HashOutcome::Unreadable)
            files.push_back(PathFromBytes(job.path));
    }
    return files;
}

// Numbers the groups of files with equal checksums among the first events,
// in the order the listing shows them. Empty files are all alike and mark
// nothing.
void HashingSink::MarkDuplicates(std::size_t events) {
    // Blocks are visited through order, not as stored, so that group numbers rise as the reader
    // meets them.
    const auto eachShown = [this, events](const auto& visit) {
        for (std::size_t e = 0; e < events; ++e) {
            Event& event = events_[e];
            if (event.kind == EventKind::Block) {
                for (const std::int32_t index : event.order)
                    visit(event.entries[static_cast<std::size_t>(index)]);
            } else if (event.kind == EventKind::Line) {
                for (FileRecord& record : event.entries)
                    visit(record);
            }
        }
    };
    const auto checksum = [](const FileRecord& record) {
        const MoreFacts* facts = record.More.get();
        return facts != nullptr && record.Bytes > 0 ? facts->checksum : QByteArray();
    };
    // Counting comes first because a file's first copy must already know that another follows.
    // Checksums A, B, A, C, B get the groups 1, 2, 1, none, 2.
    QHash<QByteArray, std::int32_t> counts;
    eachShown([&](FileRecord& record) {
        if (const QByteArray sum = checksum(record); !sum.isEmpty())
            ++counts[sum];
    });
    QHash<QByteArray, std::int32_t> groups;
    std::int32_t lastGroup = 0;
    eachShown([&](FileRecord& record) {
        const QByteArray sum = checksum(record);
        if (sum.isEmpty() || counts.value(sum) < 2)
            return;
        auto found = groups.find(sum);
        if (found == groups.end())
            found = groups.insert(sum, ++lastGroup);
        record.More.Edit().duplicateGroup = *found;
    });
}

// The threads must have ended: records are read and moved here without regard to jobs in progress.
void HashingSink::HandOver(std::size_t events) {
    MarkDuplicates(events);
    if (noted_ && events > 0) {
        const MutexLock lock(mutex_);
        // Done before the events are written, since the job's record pointers lead into entries
        // that the writer then takes over. jobsNoted_ keeps a job from being noted twice.
        for (; jobsNoted_ < events_[events - 1].endJob; ++jobsNoted_) {
            const Job& job = jobs_[jobsNoted_];
            if (job.record->More.get() != nullptr)
                noted_(job.path, *job.record->More.get());
        }
    }
    for (std::size_t e = 0; e < events && !writer_.Status().Failed(); ++e) {
        Event& event = events_[e];
        switch (event.kind) {
            case EventKind::Block:
                writer_.HandOverFolderBlock(event.path, std::move(event.entries),
                                            std::move(event.order), event.summary);
                break;
            case EventKind::Root:
                writer_.BeginRoot(event.position, event.path);
                break;
            case EventKind::Heading:
                writer_.WriteFolderHeading(event.path);
                break;
            case EventKind::Line:
                writer_.WriteFileLine(event.entries.front());
                break;
        }
        // Lets go of the event's records and texts as soon as they are written, so memory shrinks
        // as the output proceeds.
        event = Event{};
    }
}

void HashingSink::EndListing() {
    StopThreads();
    // Finish has to run first for a complete listing: otherwise files not yet hashed hold back
    // their event and those after it.
    HandOver(EventsHashed());
    writer_.EndListing();
}

void HashingSink::CancelListing() {
    StopThreads();
    // What was hashed before the Cancel is still written, up to the first event with an open file.
    HandOver(EventsHashed());
    writer_.CancelListing();
}

void HashingSink::AbandonListing() {
    // The held events are not written, but the threads still have to end, as they work on records
    // this object owns.
    StopThreads();
    writer_.AbandonListing();
}

}  // namespace zorvel
