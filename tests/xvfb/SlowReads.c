/* Preloaded (LD_PRELOAD) into a program under test: every read of a file
 * under $SLOW_READS_FOLDER first waits $SLOW_READS_MS milliseconds, as reads
 * of a cold disk do at login, so that the program's loading of such a file
 * takes long enough for a test to meet it half-way. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static int underSlowFolder(int fd) {
    const char* folder = getenv("SLOW_READS_FOLDER");
    if (!folder || !*folder)
        return 0;
    char link[64], path[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, path, sizeof path - 1);
    if (n <= 0)
        return 0;
    path[n] = '\0';
    const size_t length = strlen(folder);
    return strncmp(path, folder, length) == 0 && (path[length] == '/' || path[length] == '\0');
}

ssize_t read(int fd, void* buffer, size_t count) {
    typedef ssize_t (*Read)(int, void*, size_t);
    static Read realRead;
    if (!realRead) {
        /* dlsym answers an object pointer; C has no cast to a function one. */
        void* symbol = dlsym(RTLD_NEXT, "read");
        memcpy(&realRead, &symbol, sizeof realRead);
    }
    if (underSlowFolder(fd)) {
        const char* ms = getenv("SLOW_READS_MS");
        const long wait = ms ? atol(ms) : 0;
        const struct timespec pause = {wait / 1000, (wait % 1000) * 1000000L};
        nanosleep(&pause, NULL);
    }
    return realRead(fd, buffer, count);
}
