// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/unprivileged.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace zorvel::test {

namespace {

// Carries a text result from a forked child to its parent through a pipe, and under root drops
// privileges inside that child, so the test process keeps its own rights.
constexpr uid_t kNobody = 65534;

void WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n <= 0)
            return;
        done += static_cast<std::size_t>(n);
    }
}

std::string ReadAll(int fd) {
    std::string text;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(n));
    return text;
}

}  // namespace

std::string RunInChild(const std::function<std::string()>& work) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return "child failed: no pipe";
    const pid_t child = fork();
    if (child < 0)
        return "child failed: no fork";
    if (child == 0) {
        close(pipeFds[0]);
        WriteAll(pipeFds[1], work());
        close(pipeFds[1]);
        // Leaves without the exit handlers and stream buffers copied from the parent, which would
        // otherwise run or be flushed twice.
        _exit(0);
    }
    // Reading ends only once every write end is closed, this copy included. Reading before waitpid
    // keeps a child with more text than the pipe holds from blocking forever.
    close(pipeFds[1]);
    std::string result = ReadAll(pipeFds[0]);
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status))
        result = "child failed: crashed\n" + result;
    return result;
}

std::string RunUnprivileged(const std::function<std::string()>& work) {
    if (geteuid() != 0)
        return work();
    return RunInChild([&work]() -> std::string {
        // The user goes last: after setuid the groups could no longer be changed.
        if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)
            return "child failed: cannot drop privileges";
        return work();
    });
}

}  // namespace zorvel::test
