// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The links of a web page listing to the files it lists, when the settings
// ask for them: relative to the page's folder, file:// addresses, or below
// a base address. Each is made from the path's bytes, every byte but the
// unreserved ones and "/" percent-encoded, so that no name can give a link
// a scheme of its own (a ":" is encoded) or leave its attribute.

#include <QByteArray>
#include <QString>

#include "settings/settings.h"

namespace zorvel {

class WebPageLinks {
  public:
    // pageFile is where the page is written, empty or a device for
    // standard output: relative links then start at the listed folder.
    WebPageLinks(const Settings& settings, const QString& pageFile);

    bool Enabled() const { return kind_ != Kind::None; }
    // The link to the entry at path (its bytes); a folder's ends in "/".
    QString Href(const QByteArray& path, bool folder) const;

  private:
    enum class Kind { None, Relative, FileUrl, BaseAddress };
    Kind kind_ = Kind::None;
    // The folder relative links start from, and the listed folder the
    // base address stands for, as path texts.
    QString from_;
    QString base_;
};

// The bytes of a path text that holds escape units (util/path_bytes.h).
QByteArray WebLinkPathBytes(const QString& path);

}  // namespace zorvel
