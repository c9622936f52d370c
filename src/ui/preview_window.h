// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The print preview: the pages a printer run would print, shown from the
// very PDF the printer would get, with page navigation, zoom, and the
// choice to print those pages or keep them as a PDF file.

#include <QDialog>
#include <functional>

#include "settings/language.h"
#include "settings/settings.h"
#include "ui/preview_pages.h"
#include "ui/user_dialogs.h"

class QComboBox;
class QPdfDocument;
class QPdfView;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace zorvel {

struct PreviewWindowSetup {
    const Settings& settings;
    const MessageTable& messages;
    UserDialogs& dialogs;
    std::function<void()> showHelp;
    QString saveFolder;  // where Save as PDF starts
};

class frmPreview final : public QDialog {
  public:
    frmPreview(const PreviewWindowSetup& setup, PreviewPages pages, QWidget* owner);
    ~frmPreview() override;

    // The PDF shown; it is removed with the window.
    const QString& PdfPath() const { return pages_.PdfPath(); }
    int PageCount() const;
    // The page shown, 0-based.
    int CurrentPage() const;
    void GoToPage(int page);
    // The spooler's id of the last job Print handed over; 0 when none was.
    int LastJobId() const { return lastJobId_; }

  private:
    void BuildControls();
    void ConnectControls();
    void ApplyTexts();
    void LayOutControls();
    void ShowPageNumber(int page);
    void ChooseZoom(int index);
    void StepZoom(int steps);
    // The zoom factor of the page as shown, also in the fits.
    double ShownFactor() const;

    void cmdPrint_Click();
    void cmdSavePdf_Click();

    PreviewWindowSetup setup_;
    PreviewPages pages_;
    int lastJobId_ = 0;

    QPdfDocument* document_;
    QPdfView* view_;
    QPushButton* cmdPrint_;
    QPushButton* cmdSavePdf_;
    QPushButton* cmdPreviousPage_;
    QSpinBox* txtPage_;
    QPushButton* cmdNextPage_;
    QComboBox* cboZoom_;
    QToolButton* cmdZoomOut_;
    QToolButton* cmdZoomIn_;
    QPushButton* cmdHelp_;
    QPushButton* cmdClose_;
};

}  // namespace zorvel
