// How much memory a piece of work takes at its peak: run in a child process, so the parent's
// own earlier peaks do not hide it, and so a run that would exhaust the memory only ends the
// child.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <functional>

namespace cw::test {

// The growth of the peak resident size, in MB, while `work` runs in a forked child; -1 when
// the child did not end normally. The child only runs `work` and leaves at once.
inline long peak_growth_mb(const std::function<void()>& work) {
    int fd[2];
    if (::pipe(fd) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fd[0]);
        rusage before{}, after{};
        ::getrusage(RUSAGE_SELF, &before);
        work();
        ::getrusage(RUSAGE_SELF, &after);
        const long grown = (after.ru_maxrss - before.ru_maxrss) / 1024;
        [[maybe_unused]] ssize_t n = ::write(fd[1], &grown, sizeof grown);
        ::_exit(0);
    }
    ::close(fd[1]);
    long grown = -1;
    if (::read(fd[0], &grown, sizeof grown) != ssize_t(sizeof grown)) grown = -1;
    ::close(fd[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? grown : -1;
}

}  // namespace cw::test
