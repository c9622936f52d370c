// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The checksums a listing can give each file: their names as stored in the
// settings, and an incremental digest of each, shown as lower-case hex.

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

namespace zorvel {

// The stored numbers are the order of kChecksumKindIds.
enum class ChecksumKind : std::int32_t { Sha256 = 0, Sha1 = 1, Md5 = 2, Blake2b256 = 3, Xxh3 = 4 };

inline constexpr std::size_t kChecksumKindCount = 5;

// The names under which the settings keep each kind, and which JSON gives
// as a listing's checksum_kind.
QString ChecksumKindId(ChecksumKind kind);
std::optional<ChecksumKind> ChecksumKindFromId(QStringView id);
// What a user reads: "SHA-256", "BLAKE2b-256", "XXH3-64".
QString ChecksumKindTitle(ChecksumKind kind);
// Hex digits of the kind's checksum.
int ChecksumHexLength(ChecksumKind kind);

// One file's digest, fed in blocks.
class Digest {
  public:
    virtual ~Digest() = default;
    virtual void Add(const char* data, std::size_t length) = 0;
    // The checksum as lower-case hex; the digest is spent afterwards.
    virtual QByteArray FinishHex() = 0;
};

std::unique_ptr<Digest> MakeDigest(ChecksumKind kind);

}  // namespace zorvel
