// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Driving a dialog that a button opens with exec(): the steps run once the
// dialog is the active modal window.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>

namespace zorvel::test {

// Runs steps on the modal dialog of type D as soon as it is shown; steps
// must close it. A different or missing dialog fails the test and is
// closed, so that the test cannot hang.
template <class D>
void WhenModal(std::function<void(D&)> steps) {
    QTimer::singleShot(0, [steps = std::move(steps)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = dynamic_cast<D*>(modal)) {
            steps(*dialog);
            return;
        }
        ADD_FAILURE() << "no modal dialog of the expected type";
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* open = dynamic_cast<QDialog*>(window); open && open->isVisible())
                open->reject();
        }
    });
}

}  // namespace zorvel::test
