// SPDX-License-Identifier: GPL-3.0-or-later
// The dialogs under stress: a per-user settings file of garbage, and values
// no one would type (a header of 40,000 characters, past a text box's usual
// limit of 32,767; control characters in the name pattern). Every dialog
// opens on them, and OK stores what it showed, unchanged.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <limits>

#include "settings/settings_groups.h"
#include "ui/columns_dialog.h"
#include "ui/filter_dialog.h"
#include "ui/format_dialog.h"
#include "ui/options_dialog.h"
#include "ui/printer_dialog.h"
#include "window_rig.h"

namespace zorvel::test {
namespace {

// Opens the dialog and presses its OK button; true when that closed it.
template <class Dialog>
bool ConfirmDialog(Dialog& dialog) {
    dialog.show();
    auto* ok = dialog.template findChild<QPushButton*>(QStringLiteral("cmdOK"));
    EXPECT_NE(ok, nullptr) << dialog.objectName().toStdString();
    if (ok)
        ok->click();
    return !dialog.isVisible() && dialog.result() == QDialog::Accepted;
}

void ConfirmEveryDialog(WindowRig& rig) {
    const DialogSetup setup = rig.window->DialogSetupNow();
    frmFilter filter(setup, rig.window.get());
    EXPECT_TRUE(ConfirmDialog(filter));
    frmFormat format(setup, rig.window.get());
    EXPECT_TRUE(ConfirmDialog(format));
    frmColumns columns(setup, rig.window.get());
    EXPECT_TRUE(ConfirmDialog(columns));
    frmPrinter printer(setup, {QStringLiteral("Test")}, rig.window.get());
    EXPECT_TRUE(ConfirmDialog(printer));
    frmOptions options(setup, rig.window.get());
    EXPECT_TRUE(ConfirmDialog(options));
}

TEST(DialogStressTest, OkStoresHostileValuesAsTheyWere) {
    WindowRig rig;
    QString header;
    while (header.size() < 40000)
        header += QStringLiteral("%p %f %g %d %t %n <&>\"' ");
    Settings& s = rig.settings;
    s.Header = header;
    s.Footer = QStringLiteral("  tab\there, bell\a, line\nbreak  ");
    s.FilterName = QStringLiteral("new\nline\t*[unclosed;\"quoted\" <b>&amp;");
    s.TextViewer = QStringLiteral("/opt/a viewer/with 'quotes' \"and\" ;rm -rf");
    s.FontName = QStringLiteral("No Such Font \u00e9\u4e2d");
    // Margins that seven digits cannot show exactly, and the largest float.
    s.MarginLeft = 12.500008f;
    s.MarginRight = std::numeric_limits<float>::max();
    s.MarginTop = 1.0e-7f;
    const Settings before = s;

    ConfirmEveryDialog(rig);
    EXPECT_EQ(s.Header, before.Header);
    EXPECT_EQ(s.Footer, before.Footer);
    EXPECT_EQ(s.FilterName, before.FilterName);
    EXPECT_EQ(s.TextViewer, before.TextViewer);
    EXPECT_EQ(s.FontName, before.FontName);
    EXPECT_EQ(s.MarginLeft, before.MarginLeft);
    EXPECT_EQ(s.MarginRight, before.MarginRight);
    EXPECT_EQ(s.MarginTop, before.MarginTop);
    EXPECT_TRUE(rig.dialogs.messages.empty());

    // What the dialogs stored reads back the same at the next start.
    IniUserStore user;
    SettingsStore store(user);
    Settings next;
    LoadGeneralSettings(next, store);
    LoadFilterSettings(next, store);
    LoadPrinterSettings(next, store, NoPrinters());
    EXPECT_EQ(next.Header, before.Header);
    EXPECT_EQ(next.Footer, before.Footer);
    EXPECT_EQ(next.FilterName, before.FilterName);
    EXPECT_EQ(next.TextViewer, before.TextViewer);
    EXPECT_EQ(next.MarginLeft, before.MarginLeft);
    EXPECT_EQ(next.MarginRight, before.MarginRight);
    EXPECT_EQ(next.MarginTop, before.MarginTop);
}

TEST(DialogStressTest, AGarbageSettingsFileLoadsAsDefaultsAndEveryDialogStillWorks) {
    WindowRig rig;
    QByteArray garbage;
    for (int i = 0; i < 20000; ++i)
        garbage.append(static_cast<char>((i * 7919 + i / 13) % 256));
    garbage +=
        "\n[Settings]\nTextWidth=\xff\xfe\nFShow=\x01\x02\nLastTab=-99999999999\n"
        "Format==\nAttr=99999\nFilterDateMin=not a date\nMarginLeft=1e999\n=\n[\n";
    QDir().mkpath(rig.config.path() + QStringLiteral("/Zorvel"));
    QFile file(rig.config.path() + QStringLiteral("/Zorvel/Zorvel 3.0.ini"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(garbage);
    file.close();
    IniUserStore user;
    SettingsStore store(user);
    NoPrinters printers;
    LoadAllSettings(rig.settings, store, printers);
    rig.window->MakeFilterLabel();
    rig.window->MakeFormatLabel();
    Settings defaults;
    defaults.Path = rig.settings.Path;
    EXPECT_EQ(rig.settings.TextWidth, defaults.TextWidth);
    EXPECT_EQ(rig.settings.FShow, defaults.FShow);
    EXPECT_EQ(rig.settings.MarginLeft, defaults.MarginLeft);

    ConfirmEveryDialog(rig);
    EXPECT_TRUE(rig.dialogs.messages.empty());
}

}  // namespace
}  // namespace zorvel::test
