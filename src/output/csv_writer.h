// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The writer of CSV listings (RFC 4180): the table of a listing
// (table_listing_writer.h) with its rows written as the walk hands them
// over. Every text field is quoted and made safe to open (no formula, no
// control character). The kind for Excel adds the byte-order mark Excel
// needs to read UTF-8 and splits by the list separator of the user's region.

#include <QString>

#include "output/table_listing_writer.h"

namespace zorvel {

class CsvWriter final : public TableListingWriter {
  public:
    explicit CsvWriter(OutputContext context);

  protected:
    bool StartTable() override;
    // A text made safe to open, or a value the program made (a number, a
    // time), after the separator.
    void AddText(const QString& text) override;
    void AddNumber(const QString& digits) override { AddValue(digits); }
    void AddTime(const IsoTime& time) override;
    void AddOtherValue(const DataValue& value) override { AddValue(value.text); }
    void EndRow() override;

  private:
    void AddValue(const QString& value);
    void StartField();

    QString row_;
    bool rowStarted_ = false;
    QChar separator_ = u',';
};

}  // namespace zorvel
