// SPDX-License-Identifier: GPL-3.0-or-later
// The windows on the hostile tree: names that hold line breaks, escapes and
// bytes that are not UTF-8 stay on one line in the labels, and the tree
// lists from the main window in every file type.

#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>

#include "output/hostile_tree.h"
#include "ui/progress_window.h"
#include "window_rig.h"

namespace zorvel::test {
namespace {

// Puts the hostile names through the path label, the progress label and listings written from the
// main window, and looks for control characters that got through. Both tests share this check:
// codes below 0x20 and 0x7F count unless the caller allows them, as the listings need for their
// own line ends and tabs. Codes from 0x80 to 0x9F are not counted.
bool HasControlCharacter(const QString& text, const QString& allowed = {}) {
    for (const QChar c : text) {
        if ((c.unicode() < 0x20 || c.unicode() == 0x7F) && !allowed.contains(c))
            return true;
    }
    return false;
}

// Joins the path as bytes, so a name that is not UTF-8 goes through the same decoding as one read
// from disk. Cut to 250 bytes, the name with "-dir" is at most 254, within the usual limit of 255.
QString HostilePath(const HostileTree& hostile, const QByteArray& name) {
    return QFile::decodeName(QFile::encodeName(hostile.tree.root()) + '/' + name.left(250) +
                             "-dir");
}

TEST(HostileWindowTest, NamesStayOnOneLineInThePathAndProgressLabels) {
    HostileTree hostile;
    WindowRig rig;
    CancelToken cancel;
    frmProgress progress(rig.window.get(), cancel, rig.language.messages, rig.dialogs);
    QLabel* pathLabel = rig.Label("lblPath");
    QLabel* progressLabel = progress.findChild<QLabel*>(QStringLiteral("lblProgress"));
    ASSERT_NE(progressLabel, nullptr);
    for (const QByteArray& name : HostileNames()) {
        // Percent-encoding keeps the trace itself printable on one line.
        SCOPED_TRACE(name.toPercentEncoding().toStdString());
        const QString path = HostilePath(hostile, name);
        rig.settings.Path = path;
        rig.window->MakePathLabel();
        EXPECT_FALSE(HasControlCharacter(pathLabel->text()));
        // Only the visible text is cleaned; the tooltip must keep the path unchanged.
        EXPECT_EQ(pathLabel->toolTip(), path);
        progress.ShowFolder(path);
        EXPECT_FALSE(HasControlCharacter(progressLabel->text()));
    }
}

TEST(HostileWindowTest, TheTreeListsFromTheMainWindowInEveryFileType) {
    HostileTree hostile;
    WindowRig rig;
    // The same window serves all three runs, so a finished run must not end the program.
    rig.settings.ExitWhenDone = false;
    rig.settings.Path = hostile.tree.root();
    rig.settings.Format = ListFormat::IncludeSubdirectories;
    ShowEverything(rig.settings);
    rig.window->show();
    rig.window->SetOutputTo(OutputTarget::File);
    const struct {
        int typeIndex;
        const char* file;
        QString allowed;
    } cases[] = {{0, "fixed.txt", QStringLiteral("\r\n")},
                 {1, "tabs.txt", QStringLiteral("\r\n\t")},
                 {2, "page.html", QStringLiteral("\r\n")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QString output = rig.work.file(QString::fromLatin1(c.file));
        rig.AnswerSave(output, c.typeIndex);
        rig.Click("cmdOK");
        const QString text = QString::fromUtf8(ReadBytes(output));
        EXPECT_TRUE(text.contains(QStringLiteral("bottom.txt")));
        // Line ends are allowed in the check below, which would miss a line break left in a name;
        // this line catches it.
        EXPECT_TRUE(text.contains(QStringLiteral("new?line")));
        EXPECT_FALSE(HasControlCharacter(text, c.allowed));
        EXPECT_TRUE(rig.window->isVisible());
        EXPECT_TRUE(rig.window->isEnabled());
    }
}

}  // namespace
}  // namespace zorvel::test
