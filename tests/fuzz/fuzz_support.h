// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the fuzz targets share: a scratch folder for the files a target
// hands to code that reads paths, and a way to cut one input into several
// texts.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>

namespace zorvel::fuzz {

// A folder of this process's own, made on first use and removed at exit.
const QString& ScratchFolder();

// Writes bytes to name inside the scratch folder, replacing any file there;
// the file's full path.
QString WriteScratchFile(const QString& name, const QByteArray& bytes);

QByteArray InputBytes(const std::uint8_t* data, std::size_t size);

// The input cut at every NUL byte, each piece decoded as UTF-8.
QStringList SplitAtNul(const QByteArray& input);

// Stops the process with a message when a property of the code under test
// does not hold, so that the fuzzer keeps the input.
[[noreturn]] void Fail(const char* what, const QString& detail);

}  // namespace zorvel::fuzz
