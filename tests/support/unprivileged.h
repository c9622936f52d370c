// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Permission checks only mean something for a user the kernel holds to them.
// Under root, RunUnprivileged runs the work in a child process that has
// dropped to the "nobody" user; otherwise it runs it in place.

#include <functional>
#include <string>

namespace zorvel::test {

// Runs work in a child process and gives back its text result, with
// "child failed: ..." in front when the child could not run it or crashed.
std::string RunInChild(const std::function<std::string()>& work);

// The work's text result; "child failed: ..." when the child could not run
// it. Folders the work reads must be reachable for others (mode 0755 on the
// way down), since the child is not their owner.
std::string RunUnprivileged(const std::function<std::string()>& work);

}  // namespace zorvel::test
