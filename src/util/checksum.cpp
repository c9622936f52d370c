// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/checksum.h"

#include <openssl/evp.h>
#include <xxhash.h>

#include <QCryptographicHash>
#include <new>
#include <stdexcept>

namespace zorvel {

namespace {

// Computes a checksum over data fed in blocks, through one of three implementations of Digest, and
// translates each kind to and from its stored name. One table row per kind answers for id, title
// and length, while MakeDigest picks the implementation. A digest is ready once constructed, takes
// the blocks in order through Add, and is ended by a single FinishHex.
struct KindFacts {
    const char* id;
    const char* title;
    int hexLength;
};

// The rows stand in the order of the enum's numbers, since Facts turns a kind into an index and
// ChecksumKindFromId turns an index back into a kind. hexLength is two digits for each byte of the
// result: 32 bytes give 64, the 8 bytes of XXH3 give 16.
constexpr std::array<KindFacts, kChecksumKindCount> kKinds = {{
    {"sha256", "SHA-256", 64},
    {"sha1", "SHA-1", 40},
    {"md5", "MD5", 32},
    {"blake2b", "BLAKE2b-256", 64},
    {"xxh3", "XXH3-64", 16},
}};

const KindFacts& Facts(ChecksumKind kind) {
    return kKinds[static_cast<std::size_t>(kind)];
}

// SHA-256, SHA-1 and MD5 through OpenSSL, whose SHA-256 uses the
// processor's SHA instructions: about 1.4 GB/s against Qt's 0.5 GB/s here.
class OpenSslDigest final : public Digest {
  public:
    explicit OpenSslDigest(const EVP_MD* type) : context_(EVP_MD_CTX_new()) {
        if (context_ == nullptr)
            throw std::bad_alloc();
        // The destructor does not run for an object whose constructor throws, so the context is
        // freed here before the exception leaves.
        if (EVP_DigestInit_ex(context_, type, nullptr) != 1) {
            EVP_MD_CTX_free(context_);
            throw std::runtime_error("The checksum could not be started.");
        }
    }
    ~OpenSslDigest() override { EVP_MD_CTX_free(context_); }
    OpenSslDigest(const OpenSslDigest&) = delete;
    OpenSslDigest& operator=(const OpenSslDigest&) = delete;

    void Add(const char* data, std::size_t length) override {
        EVP_DigestUpdate(context_, data, length);
    }
    QByteArray FinishHex() override {
        unsigned char value[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        EVP_DigestFinal_ex(context_, value, &length);
        return QByteArray(reinterpret_cast<const char*>(value), static_cast<qsizetype>(length))
            .toHex();
    }

  private:
    EVP_MD_CTX* context_;
};

// BLAKE2b with a 32-byte result, which is not BLAKE2b-512 cut short: the
// length goes into the hash's parameters. OpenSSL 3.0 has only the 512-bit
// digest, Qt the real one.
class QtDigest final : public Digest {
  public:
    explicit QtDigest(QCryptographicHash::Algorithm algorithm) : hash_(algorithm) {}
    void Add(const char* data, std::size_t length) override {
        hash_.addData(QByteArrayView(data, static_cast<qsizetype>(length)));
    }
    QByteArray FinishHex() override { return hash_.result().toHex(); }

  private:
    QCryptographicHash hash_;
};

class Xxh3Digest final : public Digest {
  public:
    Xxh3Digest() : state_(XXH3_createState()) {
        if (state_ == nullptr)
            throw std::bad_alloc();
        // A newly created state is not initialised; the reset makes it ready for the 64-bit
        // variant with the default seed.
        XXH3_64bits_reset(state_);
    }
    ~Xxh3Digest() override { XXH3_freeState(state_); }
    Xxh3Digest(const Xxh3Digest&) = delete;
    Xxh3Digest& operator=(const Xxh3Digest&) = delete;

    void Add(const char* data, std::size_t length) override {
        XXH3_64bits_update(state_, data, length);
    }
    // The canonical form is big-endian, as xxhsum prints it.
    QByteArray FinishHex() override {
        XXH64_canonical_t canonical;
        // The digest is an integer in the machine's byte order; hex taken straight from its memory
        // on a little-endian machine would show the bytes reversed.
        XXH64_canonicalFromHash(&canonical, XXH3_64bits_digest(state_));
        return QByteArray(reinterpret_cast<const char*>(canonical.digest), sizeof canonical.digest)
            .toHex();
    }

  private:
    XXH3_state_t* state_;
};

}  // namespace

QString ChecksumKindId(ChecksumKind kind) {
    return QString::fromLatin1(Facts(kind).id);
}

// Letter case does not matter, but the title is no id: "SHA256" is found, "SHA-256" is not.
// Unknown and empty ids give nothing.
std::optional<ChecksumKind> ChecksumKindFromId(QStringView id) {
    for (std::size_t i = 0; i < kKinds.size(); ++i) {
        if (id.compare(QLatin1StringView(kKinds[i].id), Qt::CaseInsensitive) == 0)
            return static_cast<ChecksumKind>(i);
    }
    return std::nullopt;
}

QString ChecksumKindTitle(ChecksumKind kind) {
    return QString::fromLatin1(Facts(kind).title);
}

int ChecksumHexLength(ChecksumKind kind) {
    return Facts(kind).hexLength;
}

std::unique_ptr<Digest> MakeDigest(ChecksumKind kind) {
    switch (kind) {
        case ChecksumKind::Sha256:
            return std::make_unique<OpenSslDigest>(EVP_sha256());
        case ChecksumKind::Sha1:
            return std::make_unique<OpenSslDigest>(EVP_sha1());
        case ChecksumKind::Md5:
            return std::make_unique<OpenSslDigest>(EVP_md5());
        case ChecksumKind::Blake2b256:
            return std::make_unique<QtDigest>(QCryptographicHash::Blake2b_256);
        case ChecksumKind::Xxh3:
            return std::make_unique<Xxh3Digest>();
    }
    // Only a number outside the enum gets here, and it falls back to SHA-256.
    return std::make_unique<OpenSslDigest>(EVP_sha256());
}

}  // namespace zorvel
