/* Preloaded into oskenda-cli by the tests, to stand for file systems the
 * machine has none of: OSKENDA_SHIM_FCHMOD=<errno> makes every fchmod fail
 * with it (a FUSE FAT mount gives ENOSYS), OSKENDA_SHIM_LINK=<errno> every
 * link (exFAT gives EPERM). With OSKENDA_SHIM_PAUSE_LOCK set, the first flock
 * on the generation's lock file itself first says "shim: at the lock" on
 * standard error and waits for a byte on standard input, so that a test can
 * let another process run at that very point. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

static int failure(const char *name)
{
    const char *value = getenv(name);
    return value && *value ? atoi(value) : 0;
}

int fchmod(int fd, mode_t mode)
{
    const int error = failure("OSKENDA_SHIM_FCHMOD");
    if (error) {
        errno = error;
        return -1;
    }
    int (*next)(int, mode_t) = (int (*)(int, mode_t))dlsym(RTLD_NEXT, "fchmod");
    return next(fd, mode);
}

int link(const char *from, const char *to)
{
    const int error = failure("OSKENDA_SHIM_LINK");
    if (error) {
        errno = error;
        return -1;
    }
    int (*next)(const char *, const char *) = (int (*)(const char *, const char *))dlsym(RTLD_NEXT, "link");
    return next(from, to);
}

static int isLockFile(int fd)
{
    static const char kName[] = "/.oskenda-generation.lock";
    char proc[64];
    char path[4096];
    snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
    const ssize_t length = readlink(proc, path, sizeof path - 1);
    if (length < (ssize_t)(sizeof kName - 1))
        return 0;
    path[length] = '\0';
    return strcmp(path + length - (sizeof kName - 1), kName) == 0;
}

int flock(int fd, int operation)
{
    static int paused;
    if (!paused && getenv("OSKENDA_SHIM_PAUSE_LOCK") && (operation & LOCK_EX) && isLockFile(fd)) {
        paused = 1;
        fputs("shim: at the lock\n", stderr);
        fflush(stderr);
        char c;
        while (read(0, &c, 1) < 0 && errno == EINTR) {
        }
    }
    int (*next)(int, int) = (int (*)(int, int))dlsym(RTLD_NEXT, "flock");
    return next(fd, operation);
}
