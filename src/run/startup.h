#pragma once
// The program's start-up sequence, from the argument list to the exit status.

#include <QStringList>

namespace zorvel {

// Exit statuses of a run that ends the program.
enum ExitStatus { kExitDone = 0, kExitNotProduced = 1, kExitCommandLine = 2, kExitCancelled = 3 };

// args are the arguments after the program's own path.
int StartProgram(const QStringList& args);

}  // namespace zorvel
