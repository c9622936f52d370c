// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/cups_spooler.h"

#include "output/paper_sizes.h"

#include <cups/cups.h>
#include <QFile>
#include <QTemporaryFile>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <map>

namespace zorvel {

namespace {

// Hundredths of a millimetre, as CUPS gives paper sizes.
constexpr double kHundredthsPerMm = 100.0;
// A spooler that did not answer is not asked again for this long, so that
// one run waits for it once rather than at every question.
constexpr std::chrono::seconds kQuietAfterTimeout{60};

// What the document is sent in, a piece at a time.
constexpr qint64 kDocumentPiece = 64 * 1024;
// IPP's longest name value, in octets.
constexpr qsizetype kMaxIppName = 255;

// name in UTF-8, cut on a character boundary to IPP's longest name.
QByteArray IppName(const QString& name) {
    QByteArray octets = name.toUtf8();
    if (octets.size() <= kMaxIppName)
        return octets;
    qsizetype end = kMaxIppName;
    // Back to the first octet of a character: continuation octets are
    // 10xxxxxx.
    while (end > 0 && (static_cast<unsigned char>(octets[end]) & 0xC0) == 0x80)
        --end;
    octets.truncate(end);
    return octets;
}

// Ends a request whose answer did not come within the connection's timeout.
// libcups may go on with a further request on the same connection: that
// one is given up at once, so that one question waits only once.
int GiveUp(http_t* http, void* timedOut) {
    *static_cast<bool*>(timedOut) = true;
    constexpr double kNoMoreWaiting = 0.001;
    httpSetTimeout(http, kNoMoreWaiting, GiveUp, timedOut);
    return 0;
}

class CupsSpooler final : public PrintSpooler {
  public:
    explicit CupsSpooler(SpoolerTimeouts timeouts) : timeouts_(timeouts) {}
    ~CupsSpooler() override {
        Release();
        if (http_ != nullptr)
            httpClose(http_);
    }
    CupsSpooler(const CupsSpooler&) = delete;
    CupsSpooler& operator=(const CupsSpooler&) = delete;

    std::optional<QStringList> Destinations() override {
        if (!Refresh())
            return std::nullopt;
        QStringList names;
        for (int i = 0; i < count_; ++i) {
            // Instances are saved option sets of one queue, not printers.
            if (dests_[i].instance == nullptr)
                names.append(QString::fromUtf8(dests_[i].name));
        }
        return names;
    }

    QString DefaultDestination() override {
        if (!Refresh())
            return QString();
        const cups_dest_t* dest = cupsGetDest(nullptr, nullptr, count_, dests_);
        return dest != nullptr ? QString::fromUtf8(dest->name) : QString();
    }

    std::optional<PaperMedia> DefaultMedia(const QString& destination) override {
        cups_dest_t* dest = Find(destination);
        cups_dinfo_t* info = Info(destination);
        if (dest == nullptr || info == nullptr)
            return std::nullopt;
        // The queue's own default, not cupsGetDestMediaDefault's, which
        // answers Letter unless the user's options name a media.
        ipp_attribute_t* media = cupsFindDestDefault(Connection(), dest, info, CUPS_MEDIA);
        const char* name = media != nullptr ? ippGetString(media, 0, nullptr) : nullptr;
        if (name != nullptr && *name != '\0') {
            if (std::optional<PaperMedia> named = NamedMedia(destination, QString::fromUtf8(name)))
                return named;
        }
        // A queue whose paper was set through its PPD option (as the CUPS
        // web interface does) may name no media-default, or one it does not
        // offer: its media-col default, or else the PPD's default page size,
        // tells the paper.
        if (std::optional<PaperMedia> sized = DefaultMediaCollection(destination, dest, info))
            return sized;
        const QString pageSize = PpdDefaultPageSize(destination);
        if (const PaperSizeEntry* paper = FindPaperSize(pageSize))
            return NamedMedia(destination, QString::fromLatin1(paper->pwgName));
        return std::nullopt;
    }

    std::optional<PaperMedia> NamedMedia(const QString& destination,
                                         const QString& mediaName) override {
        cups_dest_t* dest = Find(destination);
        cups_dinfo_t* info = Info(destination);
        cups_size_t size{};
        if (dest == nullptr || info == nullptr ||
            !cupsGetDestMediaByName(Connection(), dest, info, mediaName.toUtf8().constData(),
                                    CUPS_MEDIA_FLAGS_DEFAULT, &size) ||
            size.width <= 0 || size.length <= 0)
            return std::nullopt;
        const auto mm = [](int hundredths) { return hundredths / kHundredthsPerMm; };
        return PaperMedia{mediaName, QSizeF(mm(size.width), mm(size.length)),
                          QMarginsF(mm(size.left), mm(size.top), mm(size.right), mm(size.bottom))};
    }

    bool Supports(const QString& destination, const QString& attribute,
                  const QString& value) override {
        cups_dest_t* dest = Find(destination);
        cups_dinfo_t* info = Info(destination);
        return dest != nullptr && info != nullptr &&
               cupsCheckDestSupported(Connection(), dest, info, attribute.toUtf8().constData(),
                                      value.toUtf8().constData()) != 0;
    }

    bool Paused(const QString& destination) override {
        // Asked afresh: the queue may have been paused since it was read.
        if (!Refresh())
            return false;
        const cups_dest_t* dest = Find(destination);
        if (dest == nullptr)
            return false;
        const char* state = cupsGetOption("printer-state", dest->num_options, dest->options);
        return state != nullptr && QByteArray(state).toInt() == IPP_PSTATE_STOPPED;
    }

    int Submit(const QString& destination, const QString& pdfPath, const QString& jobName,
               const std::vector<JobAttribute>& attributes, QString* error) override {
        http_t* http = Connection();
        if (http == nullptr) {
            if (error != nullptr)
                *error = QString::fromUtf8(cupsLastErrorString());
            return 0;
        }
        cups_option_t* options = nullptr;
        int optionCount = 0;
        for (const auto& [name, value] : attributes)
            optionCount = cupsAddOption(name.toUtf8().constData(), value.toUtf8().constData(),
                                        optionCount, &options);
        // Sending a large document may take a while.
        httpSetTimeout(http, timeouts_.submitSeconds, GiveUp, &timedOut_);
        const QByteArray printer = destination.toUtf8();
        const int job = cupsCreateJob(http, printer.constData(), IppName(jobName).constData(),
                                      optionCount, options);
        cupsFreeOptions(optionCount, options);
        const bool sent = job != 0 && SendDocument(http, printer, job, pdfPath) && !timedOut_;
        httpSetTimeout(http, timeouts_.answerSeconds, GiveUp, &timedOut_);
        if (sent)
            return job;
        if (error != nullptr)
            *error = timedOut_ ? QStringLiteral("the printing system did not take the job in time")
                               : QString::fromUtf8(cupsLastErrorString());
        // A job cut off while its document was being sent is cancelled, so
        // that the spooler neither holds it nor prints half of it unseen.
        if (job != 0)
            CancelJob(destination, job);
        return 0;
    }

    bool TimedOut() const override { return timedOut_; }

  private:
    // The one connection of every request, bounded by the timeouts; nullptr
    // when the spooler cannot be reached or has not answered in time.
    http_t* Connection() {
        if (timedOut_) {
            // A connection whose request was cut off cannot be used again.
            if (http_ != nullptr)
                httpClose(http_);
            http_ = nullptr;
            if (!quietUntil_)
                quietUntil_ = std::chrono::steady_clock::now() + kQuietAfterTimeout;
            if (std::chrono::steady_clock::now() < *quietUntil_)
                return nullptr;
            timedOut_ = false;
            quietUntil_.reset();
        }
        if (http_ == nullptr) {
            http_ = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                 timeouts_.connectMs, nullptr);
            if (http_ != nullptr)
                httpSetTimeout(http_, timeouts_.answerSeconds, GiveUp, &timedOut_);
        }
        return http_;
    }

    // The paper of the destination's media-col-default, with its margins.
    std::optional<PaperMedia> DefaultMediaCollection(const QString& destination, cups_dest_t* dest,
                                                     cups_dinfo_t* info) {
        ipp_attribute_t* col = cupsFindDestDefault(Connection(), dest, info, "media-col");
        ipp_t* collection = col != nullptr ? ippGetCollection(col, 0) : nullptr;
        ipp_attribute_t* sizeAttribute =
            collection != nullptr
                ? ippFindAttribute(collection, "media-size", IPP_TAG_BEGIN_COLLECTION)
                : nullptr;
        ipp_t* size = sizeAttribute != nullptr ? ippGetCollection(sizeAttribute, 0) : nullptr;
        if (size == nullptr)
            return std::nullopt;
        const auto value = [](ipp_t* from, const char* name) {
            ipp_attribute_t* attribute = ippFindAttribute(from, name, IPP_TAG_INTEGER);
            return attribute != nullptr ? ippGetInteger(attribute, 0) : -1;
        };
        const int width = value(size, "x-dimension");
        const int length = value(size, "y-dimension");
        if (width <= 0 || length <= 0)
            return std::nullopt;
        cups_size_t named{};
        if (cupsGetDestMediaBySize(Connection(), dest, info, width, length,
                                   CUPS_MEDIA_FLAGS_DEFAULT, &named))
            if (std::optional<PaperMedia> media =
                    NamedMedia(destination, QString::fromUtf8(named.media)))
                return media;
        const auto mm = [](int hundredths) { return std::max(hundredths, 0) / kHundredthsPerMm; };
        return PaperMedia{QString(), QSizeF(mm(width), mm(length)),
                          QMarginsF(mm(value(collection, "media-left-margin")),
                                    mm(value(collection, "media-top-margin")),
                                    mm(value(collection, "media-right-margin")),
                                    mm(value(collection, "media-bottom-margin")))};
    }

    // The "*DefaultPageSize:" of the destination's PPD; "" without one.
    QString PpdDefaultPageSize(const QString& destination) {
        http_t* http = Connection();
        if (http == nullptr)
            return QString();
        // The spooler serves each queue's PPD beside the queue itself.
        QTemporaryFile ppd;
        if (!ppd.open())
            return QString();
        const QByteArray resource =
            "/printers/" + QUrl::toPercentEncoding(destination) + QByteArrayLiteral(".ppd");
        if (cupsGetFd(http, resource.constData(), static_cast<int>(ppd.handle())) != HTTP_STATUS_OK)
            return QString();
        ppd.seek(0);
        static const QByteArray key = "*DefaultPageSize:";
        while (!ppd.atEnd()) {
            const QByteArray line = ppd.readLine(4096).trimmed();
            if (line.startsWith(key))
                return QString::fromLatin1(line.mid(key.size()).trimmed());
        }
        return QString();
    }

    // The PDF file as the job's only document; false when it could not be
    // read or the spooler did not take all of it.
    static bool SendDocument(http_t* http, const QByteArray& printer, int job,
                             const QString& pdfPath) {
        QFile file(pdfPath);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        if (cupsStartDocument(http, printer.constData(), job, nullptr, CUPS_FORMAT_PDF, 1) !=
            HTTP_STATUS_CONTINUE)
            return false;
        bool whole = true;
        while (whole && !file.atEnd()) {
            const QByteArray piece = file.read(kDocumentPiece);
            whole =
                !piece.isEmpty() && cupsWriteRequestData(http, piece.constData(),
                                                         static_cast<std::size_t>(piece.size())) ==
                                        HTTP_STATUS_CONTINUE;
        }
        // The answer is read even after a failure, so that the connection
        // stays usable.
        return cupsFinishDocument(http, printer.constData()) == IPP_STATUS_OK && whole;
    }

    // Cancels the job on a connection of its own: the one whose request
    // was cut off cannot be used again.
    void CancelJob(const QString& destination, int job) const {
        http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(),
                                    1, timeouts_.connectMs, nullptr);
        if (http == nullptr)
            return;
        bool cancelTimedOut = false;
        httpSetTimeout(http, timeouts_.answerSeconds, GiveUp, &cancelTimedOut);
        cupsCancelJob2(http, destination.toUtf8().constData(), job, 0);
        httpClose(http);
    }

    // Reads the destinations afresh; false when the spooler cannot be
    // reached.
    bool Refresh() {
        Release();
        http_t* http = Connection();
        if (http == nullptr)
            return false;
        count_ = cupsGetDests2(http, &dests_);
        if (timedOut_)
            return false;
        // Without destinations the last error tells an empty spooler from
        // one that did not answer.
        return count_ > 0 || cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE ||
               cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND;
    }

    cups_dest_t* Find(const QString& destination) {
        if (dests_ == nullptr)
            Refresh();
        return cupsGetDest(destination.toUtf8().constData(), nullptr, count_, dests_);
    }

    cups_dinfo_t* Info(const QString& destination) {
        if (const auto known = infos_.find(destination); known != infos_.end())
            return known->second;
        cups_dest_t* dest = Find(destination);
        http_t* http = Connection();
        cups_dinfo_t* info =
            dest != nullptr && http != nullptr ? cupsCopyDestInfo(http, dest) : nullptr;
        if (info != nullptr)
            infos_[destination] = info;
        return info;
    }

    void Release() {
        for (const auto& [name, info] : infos_)
            cupsFreeDestInfo(info);
        infos_.clear();
        cupsFreeDests(count_, dests_);
        dests_ = nullptr;
        count_ = 0;
    }

    SpoolerTimeouts timeouts_;
    http_t* http_ = nullptr;
    bool timedOut_ = false;
    std::optional<std::chrono::steady_clock::time_point> quietUntil_;
    cups_dest_t* dests_ = nullptr;
    int count_ = 0;
    std::map<QString, cups_dinfo_t*> infos_;
};

}  // namespace

std::unique_ptr<PrintSpooler> MakeCupsSpooler(SpoolerTimeouts timeouts) {
    return std::make_unique<CupsSpooler>(timeouts);
}

}  // namespace zorvel
