// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a walk shows while it works, and where the user's Cancel gets in.

#include <QString>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace zorvel {

// A run's walk shares out a bar of this many units: each folder's share is
// split among its subfolders, and with a bar of only 100 the folders of an
// ordinary tree (20 folders of 10 of 1,000 files) each got a share that
// rounds to none, so that the bar sat at 0 % for the whole run.
inline constexpr std::int32_t kProgressUnits = 1'000'000'000;

// How far the checksums of a run are: bytes hashed of the bytes of the
// files found so far (all of them once the walk is done), the rate since
// the first byte, and the time left once the total is known.
struct HashingProgress {
    std::uint64_t hashed = 0;
    std::uint64_t toHash = 0;
    bool walkDone = false;
    double bytesPerSecond = 0;
    std::optional<std::int64_t> secondsLeft;
    // The first file in the listing's order still being hashed; "" when
    // none is.
    QString file;
};

class ProgressView {
  public:
    virtual ~ProgressView() = default;

    // A run begins and ends: a window opens and closes, a terminal line is
    // started and cleared.
    virtual void RunStarted() {}
    virtual void RunFinished() {}

    // The folder being entered; the view shortens it to fit its label.
    virtual void ShowFolder(const QString& path) = 0;
    // Adds units to a bar of kProgressUnits (a walk of 100 units, as tests
    // use, shows a hundredth of it); a bar past its end stays at the end.
    virtual void SetProgress(std::int32_t units) = 0;
    // Shows the bar units further than the units added so far, for the work
    // done in the folder being read before its share is added; a bar never
    // moves back, so it waits there until the added units pass it.
    virtual void ShowWithinFolder(std::int32_t units) { static_cast<void>(units); }
    // Lets pending window events run (a Cancel click takes effect here).
    virtual void ProcessEvents() = 0;
    // Called every few hundred entries inside a folder, so that a view can
    // keep its window responsive in very large folders.
    virtual void KeepAlive() {}
    // A run that hashes its files tells how far it is, a few times a second.
    virtual void ShowHashing(const HashingProgress& hashing) { static_cast<void>(hashing); }
};

// Where a view's bar stands, of kProgressUnits: the units the walk added,
// and the bar shown, which is at least those and never moves back.
class BarUnits {
  public:
    void Reset() { added_ = shown_ = 0; }
    void Add(std::int32_t units) {
        added_ = std::clamp<std::int64_t>(added_ + units, 0, kProgressUnits);
        shown_ = std::max(shown_, added_);
    }
    void ShowWithinFolder(std::int32_t units) {
        shown_ = std::max(shown_, std::min<std::int64_t>(added_ + units, kProgressUnits));
    }
    // The bar shown as a part of whole.
    std::int64_t Shown(std::int64_t whole) const { return shown_ * whole / kProgressUnits; }

  private:
    std::int64_t added_ = 0;
    std::int64_t shown_ = 0;
};

// Entries read or lines written between two KeepAlive calls in a long loop.
inline constexpr std::size_t kKeepAliveInterval = 256;

// Counts one more step of a long loop in steps and lets progress keep its
// window alive at every interval.
inline void KeepAliveStep(std::size_t& steps, ProgressView& progress) {
    if (++steps % kKeepAliveInterval == 0)
        progress.KeepAlive();
}

// Entries of one folder read between two looks at its progress: coarse
// enough that a folder of 150,000 files moves the bar about 150 times.
inline constexpr std::size_t kEntriesPerProgressStep = 1024;

// Shows how far the walk is into a folder's share of the bar while its
// entries are read, so that a large folder moves the bar as it goes and not
// once at its end. Each file is worth share ÷ entries; once subfolders turn
// up, whose trees are still to come, the entries read show at most share ÷
// (subfolders seen + 1), as if the folder's files were one more subfolder.
// What it shows is provisional (ProgressView::ShowWithinFolder): the shares
// the walk adds stay what they were. Entries come in the reader's order;
// where every file comes before the first subfolder, the files show their
// count's part of the share and the bar then waits for the subfolders to
// catch up. Only a reader that tells the folder's size ahead lets its
// entries move the bar; the one-thread reader does not.
class EntryProgress {
  public:
    // subfoldersShare: the folder's subfolders get part of its share.
    EntryProgress(ProgressView& view, std::int32_t share, bool subfoldersShare)
        : view_(view), share_(share), subfoldersShare_(subfoldersShare) {}

    void Step(std::size_t folderEntries, bool walkable) {
        ++seen_;
        if (walkable && subfoldersShare_)
            ++subfolders_;
        if (seen_ % kEntriesPerProgressStep == 0 && folderEntries > 0)
            Show(folderEntries);
    }

  private:
    void Show(std::size_t folderEntries) {
        const auto files = static_cast<std::int64_t>(seen_ - subfolders_);
        std::int64_t due = std::int64_t{share_} * files / static_cast<std::int64_t>(folderEntries);
        due = std::min<std::int64_t>(
            {due, share_ / static_cast<std::int64_t>(subfolders_ + 1), share_});
        if (due <= shown_)
            return;
        shown_ = static_cast<std::int32_t>(due);
        view_.ShowWithinFolder(shown_);
    }

    ProgressView& view_;
    std::int32_t share_;
    bool subfoldersShare_;
    std::size_t seen_ = 0;
    std::size_t subfolders_ = 0;
    std::int32_t shown_ = 0;
};

// A view that shows nothing, for runs without a window or terminal.
class SilentProgress final : public ProgressView {
  public:
    void ShowFolder(const QString&) override {}
    void SetProgress(std::int32_t) override {}
    void ProcessEvents() override {}
};

}  // namespace zorvel
