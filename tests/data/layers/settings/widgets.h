// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Qt Widgets below ui, by a header's own name and by its module folder;
// and Qt Core, which is fine.
#include <QString>
#include <QWidget>
#include <QtWidgets/QDialog>
