// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader is told, read through Qt's accessibility interface:
// in every shipped language, every control that takes the focus has a name,
// the attribute grid names its row and state, the main window's values are
// tied to their captions, and no nameless filler stands in the tree.

#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>

#include "output/cups_spooler.h"
#include "output/pdf_printer_device.h"
#include "scan/catalogue_store.h"
#include "settings/message_ids.h"
#include "ui/catalogue_window.h"
#include "ui/columns_dialog.h"
#include "ui/filter_dialog.h"
#include "ui/format_dialog.h"
#include "ui/help_window.h"
#include "ui/options_dialog.h"
#include "ui/preview_window.h"
#include "ui/printer_dialog.h"
#include "ui/progress_window.h"
#include "window_rig.h"

namespace zorvel::test {
namespace {

QString AccessibleText(QWidget* widget, QAccessible::Text kind) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face != nullptr ? face->text(kind).trimmed() : QString();
}

// Whether widget is part of another control (the text box of a list or a
// spin box, the tab row of a tab widget) that is named as a whole.
bool PartOfAControl(const QWidget* widget) {
    const QWidget* parent = widget->parentWidget();
    return qobject_cast<const QComboBox*>(parent) != nullptr ||
           qobject_cast<const QAbstractSpinBox*>(parent) != nullptr ||
           qobject_cast<const QTabWidget*>(parent) != nullptr;
}

// Hidden on purpose, not merely on a tab page that is not in front.
bool HiddenForGood(const QWidget* widget, const QWidget& window) {
    for (const QWidget* at = widget; at != nullptr && at != &window; at = at->parentWidget()) {
        if (at->isHidden() && qobject_cast<const QStackedWidget*>(at->parentWidget()) == nullptr)
            return true;
    }
    return false;
}

// Whether the reader is told of face without a name: a control that takes
// the focus, or a plain container.
bool NamelessInTree(QAccessibleInterface* face, const QWidget& window) {
    auto* widget = qobject_cast<QWidget*>(face->object());
    if (widget == nullptr || HiddenForGood(widget, window) || PartOfAControl(widget))
        return false;
    const bool focusable = (widget->focusPolicy() & Qt::TabFocus) != 0;
    // The toolkit's own frame around a scroll bar holds nothing but the bar.
    const bool scrollBarFrame = widget->objectName().startsWith(u"qt_scrollarea_") &&
                                widget->objectName().endsWith(u"container");
    const bool filler = face->role() == QAccessible::Client && widget != &window && !scrollBarFrame;
    // A message the language lacks shows as its number between asterisks.
    static const QRegularExpression gap(QStringLiteral("\\*\\*\\d+\\*\\*"));
    const QString name = face->text(QAccessible::Name).trimmed();
    return (focusable || filler) && (name.isEmpty() || gap.match(name).hasMatch());
}

// The class and object names of what the reader is told of without a name,
// walking the tree it walks.
void CollectNameless(QAccessibleInterface* face, const QWidget& window, QStringList& nameless) {
    if (NamelessInTree(face, window))
        nameless << QString::fromLatin1(face->object()->metaObject()->className()) + u' ' +
                        face->object()->objectName();
    for (int i = 0; i < face->childCount(); ++i) {
        if (QAccessibleInterface* child = face->child(i))
            CollectNameless(child, window, nameless);
    }
}

QStringList Nameless(QWidget& window) {
    QStringList nameless;
    CollectNameless(QAccessible::queryAccessibleInterface(&window), window, nameless);
    return nameless;
}

void ExpectAllNamed(QWidget& window) {
    const QStringList nameless = Nameless(window);
    EXPECT_TRUE(nameless.isEmpty()) << window.objectName().toStdString() << ": "
                                    << nameless.join(QStringLiteral(", ")).toStdString();
}

// The object name of the caption an accessible relation ties control to.
QString LabelledBy(QWidget* control) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
    const auto labels = face->relations(QAccessible::Label);
    return labels.isEmpty() ? QString() : labels.constFirst().first->object()->objectName();
}

QStringList ShippedLanguages() {
    return QDir(QStringLiteral(ZORVEL_SHIPPED_DATA_DIR))
        .entryList({QStringLiteral("*.ini")}, QDir::Files);
}

// The help window was a "filler" to readers and the filter dialog's line
// an unnamed frame.
TEST(AccessibleNamesTest, TheHelpIsAWindowAndTheFilterLineASeparator) {
    WindowRig rig;
    HelpWindow help(rig.language.helpFile, rig.language.messages);
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&help);
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name), help.windowTitle());

    frmFilter filter(rig.window->DialogSetupNow(), rig.window.get());
    auto* line = filter.findChild<QFrame*>(QStringLiteral("Line1"));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(line)->role(), QAccessible::Separator);
    // A label, a frame too, stays a label.
    auto* label = filter.findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(label)->role(), QAccessible::StaticText);
}

TEST(AccessibleNamesTest, EveryControlOfEveryWindowIsNamedInEveryShippedLanguage) {
    const QStringList files = ShippedLanguages();
    ASSERT_FALSE(files.isEmpty());
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        WindowRig rig;
        Settings chosen;
        chosen.Language = file;
        rig.language = LoadLanguage(chosen, QStringLiteral(ZORVEL_SHIPPED_DATA_DIR));
        rig.window->ApplyCaptions(rig.language);
        ExpectAllNamed(*rig.window);

        const DialogSetup setup = rig.window->DialogSetupNow();
        frmFilter filter(setup, rig.window.get());
        ExpectAllNamed(filter);
        frmFormat format(setup, rig.window.get());
        ExpectAllNamed(format);
        frmColumns columns(setup, rig.window.get());
        ExpectAllNamed(columns);
        frmOptions options(setup, rig.window.get());
        ExpectAllNamed(options);
        frmPrinter printer(setup, {QStringLiteral("Test")}, rig.window.get());
        ExpectAllNamed(printer);
        CancelToken cancel;
        frmProgress progress(rig.window.get(), cancel, rig.language.messages, rig.dialogs);
        ExpectAllNamed(progress);
        HelpWindow help(rig.language.helpFile, rig.language.messages);
        ExpectAllNamed(help);
        const std::unique_ptr<CatalogueStore> store =
            OpenCatalogue(rig.work.file(QStringLiteral("kept.sqlite")));
        frmCatalogue catalogue(
            *store, rig.settings, rig.language.messages, rig.dialogs, [](std::int64_t) {},
            [](const QString&) {}, rig.window.get());
        ExpectAllNamed(catalogue);
    }
}

TEST(AccessibleNamesTest, TheAttributeGridNamesEachButtonByItsRowAndState) {
    WindowRig rig;
    frmFilter filter(rig.window->DialogSetupNow(), rig.window.get());
    const MessageTable& m = rig.language.messages;
    const struct {
        const char* button;
        int row;
        int state;
    } cases[] = {
        {"chkY2", kMsgHidden, kMsgAttrMustBeSet},
        {"chkX2", kMsgHidden, kMsgAttrMayBeEither},
        {"chkN0", kMsgArchive, kMsgAttrMustBeClear},
        {"chkY4", kMsgDirectoryAttr, kMsgAttrMustBeSet},
    };
    for (const auto& c : cases) {
        auto* button = filter.findChild<QRadioButton*>(QString::fromLatin1(c.button));
        ASSERT_NE(button, nullptr) << c.button;
        EXPECT_EQ(AccessibleText(button, QAccessible::Name),
                  m.msg(c.row) + QStringLiteral(": ") + m.msg(c.state))
            << c.button;
    }
    EXPECT_EQ(
        AccessibleText(filter.findChild<QRadioButton*>(QStringLiteral("chkY2")), QAccessible::Name),
        QStringLiteral("Hidden: must be set"));
}

TEST(AccessibleNamesTest, TheMainWindowsValuesAreTiedToTheirCaptions) {
    WindowRig rig;
    const struct {
        const char* value;
        const char* caption;
    } cases[] = {
        {"lblPath", "Label1"},
        {"lblFilter", "Label3"},
        {"lblFormat", "Label2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LabelledBy(rig.Find<QWidget>(c.value)), QString::fromLatin1(c.caption))
            << c.value;
    // The value itself is read, and the path whole even where the label
    // shortens it.
    rig.settings.Path = rig.work.MakeFolder(QStringLiteral("data/") + QString(120, u'x'));
    rig.window->MakePathLabel();
    EXPECT_NE(rig.Label("lblPath")->text(), rig.settings.Path);
    EXPECT_EQ(AccessibleText(rig.Find<QWidget>("lblPath"), QAccessible::Name), rig.settings.Path);
    EXPECT_EQ(AccessibleText(rig.Find<QWidget>("lblFormat"), QAccessible::Name),
              rig.Label("lblFormat")->text());
    EXPECT_EQ(AccessibleText(rig.Find<QWidget>("fraTo"), QAccessible::Name),
              QStringLiteral("Output to"));
}

// The print preview on the test spooler, in English and German: its page
// view, page box and zoom buttons are named too.
TEST(AccessibleNamesTest, ThePreviewsControlsAreNamed) {
    for (const QString& file : {QStringLiteral("english.ini"), QStringLiteral("german.ini")}) {
        SCOPED_TRACE(file.toStdString());
        WindowRig rig;
        Settings chosen;
        chosen.Language = file;
        rig.language = LoadLanguage(chosen, QStringLiteral(ZORVEL_SHIPPED_DATA_DIR));
        PdfPrinterDevice printer{MakeCupsSpooler()};
        rig.MakeWindow(&printer);
        rig.Click("cmdPreview");
        auto* preview = rig.window->findChild<frmPreview*>();
        ASSERT_NE(preview, nullptr);
        ExpectAllNamed(*preview);
        EXPECT_EQ(AccessibleText(preview->findChild<QWidget*>(QStringLiteral("cmdZoomIn")),
                                 QAccessible::Name),
                  rig.language.messages.msg(kMsgZoomIn));
    }
}

}  // namespace
}  // namespace zorvel::test
