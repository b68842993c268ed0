// notice.cpp -- a start-up failure shown in a window by xmessage.
#include "sys/notice.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

extern char **environ;

void Sys_Notice(const char *text)
{
    const char *display = getenv("DISPLAY");
    if (!text || !*text || !display || !*display || isatty(STDERR_FILENO))
        return;
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[0], STDIN_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipe_fds[1]);
    char *argv[] = {const_cast<char *>("xmessage"), const_cast<char *>("-title"), const_cast<char *>("Vennaroikka"),
                    const_cast<char *>("-center"), const_cast<char *>("-default"), const_cast<char *>("okay"),
                    const_cast<char *>("-file"), const_cast<char *>("-"), nullptr};
    pid_t pid;
    const int spawned = posix_spawnp(&pid, "xmessage", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipe_fds[0]);
    if (spawned == 0) {
        // A window closed before it read everything must not end the game.
        void (*was)(int) = signal(SIGPIPE, SIG_IGN);
        size_t left = strlen(text);
        while (left > 0) {
            const ssize_t n = write(pipe_fds[1], text, left);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            text += n;
            left -= size_t(n);
        }
        signal(SIGPIPE, was);
    }
    close(pipe_fds[1]);
    if (spawned == 0)
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
}
