#pragma once
// Reading folders from the file system. Folders are opened by the bytes of
// their names relative to the parent folder's descriptor, so names that are
// not valid UTF-8 and trees deeper than PATH_MAX are read correctly. Links are
// followed for an entry's facts but never entered. No file is ever opened.

#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

#include "scan/find_record.h"

namespace zorvel {

// Fills record from the entry name in the folder dirFd; false when the entry
// vanished or cannot be examined. typeHint is the d_type the enumeration gave
// (DT_UNKNOWN when it gave none).
bool ExamineEntry(int dirFd, const QByteArray& rawName, unsigned char typeHint, FindRecord& record);

// The open folders from the listed folder down to the one being read. Only
// the deepest few keep their descriptors; an ancestor whose descriptor was
// closed is opened again, component by component, when it is needed next.
class FolderChain {
  public:
    FolderChain() = default;
    ~FolderChain();
    FolderChain(const FolderChain&) = delete;
    FolderChain& operator=(const FolderChain&) = delete;

    // Starts the chain at a folder given by its path; false when it cannot
    // be opened as a folder.
    bool OpenRoot(const QString& path);
    // Enters the subfolder rawName of the current folder; false when it
    // cannot be opened (then the chain stays where it was).
    bool Enter(const QByteArray& rawName);
    // Goes back to the parent of the current folder.
    void Leave();

    // Calls visit for every entry of the current folder except "." and "..",
    // in the order the system returns them; entries that vanish are skipped.
    // False when the folder cannot be read.
    bool ReadEntries(const std::function<void(FindRecord&)>& visit);

    std::size_t Depth() const { return levels_.size(); }

    // How many descriptors the chain keeps open at most.
    static constexpr std::size_t kOpenBudget = 64;

  private:
    struct Level {
        QByteArray name;  // relative to the parent; the path for the root
        int fd = -1;
        unsigned long long device = 0;
        unsigned long long inode = 0;
    };

    bool Push(const QByteArray& name, int fd);
    int CurrentFd();
    bool Reopen(std::size_t index);
    void CloseSurplus();
    void CloseAll();

    std::vector<Level> levels_;
    std::size_t openCount_ = 0;
};

}  // namespace zorvel
