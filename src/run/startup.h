#pragma once
// The program's start-up sequence, from the argument list to the exit status.

#include <QStringList>

#include "run/exit_status.h"

namespace zorvel {

// args are the arguments after the program's own path.
int StartProgram(const QStringList& args);

}  // namespace zorvel
