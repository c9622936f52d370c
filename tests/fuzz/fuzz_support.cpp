// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzz_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace zorvel::fuzz {

const QString& ScratchFolder() {
    // Deliberately leaked: the folder must outlive every static that may still
    // use it, and QTemporaryDir removes it when the process exits normally.
    static QTemporaryDir* folder = [] {
        auto* made = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/zorvel-fuzz-XXXXXX"));
        if (!made->isValid())
            Fail("no scratch folder", made->errorString());
        // Runs on a normal exit only: after Fail, which aborts, the folder and its files remain.
        std::atexit([] { folder->remove(); });
        return made;
    }();
    static const QString path = folder->path();
    return path;
}

QString WriteScratchFile(const QString& name, const QByteArray& bytes) {
    const QString path = ScratchFolder() + u'/' + name;
    QFile file(path);
    // A short write counts as a failure too, so that a target does not go on with a truncated
    // file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        Fail("cannot write scratch file", path);
    return path;
}

// Copies the bytes, so the result does not depend on the fuzzer's buffer.
QByteArray InputBytes(const std::uint8_t* data, std::size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// Empty pieces are kept: "a", NUL, NUL, "b" gives "a", "" and "b". Empty input gives one empty
// string, not an empty list.
QStringList SplitAtNul(const QByteArray& input) {
    QStringList pieces;
    for (const QByteArray& piece : input.split('\0'))
        pieces.append(QString::fromUtf8(piece));
    return pieces;
}

void Fail(const char* what, const QString& detail) {
    std::fprintf(stderr, "%s: %s\n", what, detail.toUtf8().constData());
    // The abort is what the fuzzer sees as a crash.
    std::abort();
}

}  // namespace zorvel::fuzz
