#include "output/cups_spooler.h"

#include <cups/cups.h>

#include <map>

namespace zorvel {

namespace {

// Hundredths of a millimetre, as CUPS gives paper sizes.
constexpr double kHundredthsPerMm = 100.0;

class CupsSpooler final : public PrintSpooler {
  public:
    ~CupsSpooler() override { Release(); }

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
        cups_size_t size{};
        if (dest == nullptr || info == nullptr ||
            !cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, dest, info, 0, &size) || size.width <= 0 ||
            size.length <= 0)
            return std::nullopt;
        const auto mm = [](int hundredths) { return hundredths / kHundredthsPerMm; };
        return PaperMedia{QSizeF(mm(size.width), mm(size.length)),
                          QMarginsF(mm(size.left), mm(size.top), mm(size.right), mm(size.bottom))};
    }

    bool Supports(const QString& destination, const QString& attribute,
                  const QString& value) override {
        cups_dest_t* dest = Find(destination);
        cups_dinfo_t* info = Info(destination);
        return dest != nullptr && info != nullptr &&
               cupsCheckDestSupported(CUPS_HTTP_DEFAULT, dest, info, attribute.toUtf8().constData(),
                                      value.toUtf8().constData()) != 0;
    }

    int Submit(const QString& destination, const QString& pdfPath, const QString& jobName,
               const std::vector<JobAttribute>& attributes, QString* error) override {
        cups_option_t* options = nullptr;
        int optionCount = 0;
        for (const auto& [name, value] : attributes)
            optionCount = cupsAddOption(name.toUtf8().constData(), value.toUtf8().constData(),
                                        optionCount, &options);
        const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, destination.toUtf8().constData(),
                                       pdfPath.toLocal8Bit().constData(),
                                       jobName.toUtf8().constData(), optionCount, options);
        cupsFreeOptions(optionCount, options);
        if (job == 0 && error != nullptr)
            *error = QString::fromUtf8(cupsLastErrorString());
        return job;
    }

  private:
    // Reads the destinations afresh; false when the spooler cannot be
    // reached.
    bool Refresh() {
        Release();
        count_ = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests_);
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
        cups_dinfo_t* info = dest != nullptr ? cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest) : nullptr;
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

    cups_dest_t* dests_ = nullptr;
    int count_ = 0;
    std::map<QString, cups_dinfo_t*> infos_;
};

}  // namespace

std::unique_ptr<PrintSpooler> MakeCupsSpooler() {
    return std::make_unique<CupsSpooler>();
}

}  // namespace zorvel
