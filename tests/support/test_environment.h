// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The environment every test program sets for itself before its Qt
// application exists, whatever the shell that runs it has, and the one it
// gives the programs it starts.

#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

namespace zorvel::test {

// Seals the test program from the machine it runs on for as long as it
// lives: an empty home folder of its own (libcups reads the default printer
// and its options from ~/.cups/lpoptions whatever CUPS_SERVER names; the
// per-user folders follow the home), no LPDEST or PRINTER naming another
// default printer, and the user's locale en_US (Qt's own locale data, also
// where the C library has no such locale generated).
class TestEnvironment {
  public:
    TestEnvironment();
    TestEnvironment(const TestEnvironment&) = delete;
    TestEnvironment& operator=(const TestEnvironment&) = delete;

  private:
    QTemporaryDir home_;
};

// Gives a program that a test starts the folder home (made if missing) as
// its home, and no LPDEST or PRINTER.
void SealChildEnvironment(QProcessEnvironment& environment, const QString& home);

// The environment of an unattended run that a test starts: no display, the
// settings (XDG_CONFIG_HOME) and home under state, no printing system, UTC
// and an English UTF-8 locale.
QProcessEnvironment UnattendedRunEnvironment(const QString& state);

}  // namespace zorvel::test
