/* Another program's reader, for the Windows tests: holds the file named on
 * the command line open for reading, without delete sharing (as most readers
 * open a file), says "held", and closes it when its standard input ends.
 * With --lock it holds the file as the game holds an open world's
 * session.lock instead: shared for reading and writing, the snowman the game
 * writes into it, and Java's FileChannel.tryLock() on it, an exclusive
 * LockFileEx over 0..Long.MAX_VALUE. */
#include <stdio.h>
#include <wchar.h>
#include <windows.h>

int wmain(int argc, wchar_t **argv)
{
    const int lock = argc == 3 && wcscmp(argv[1], L"--lock") == 0;
    if (argc != 2 && !lock) {
        fputs("usage: holdfile [--lock] FILE\n", stderr);
        return 2;
    }
    HANDLE file = lock ? CreateFileW(argv[2], GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                                     OPEN_ALWAYS, 0, NULL)
                       : CreateFileW(argv[1], GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (file == INVALID_HANDLE_VALUE) {
        fprintf(stderr, "holdfile: cannot open the file: error %lu\n", GetLastError());
        return 1;
    }
    static const char snowman[] = "\xe2\x98\x83";
    DWORD written = 0;
    if (lock && !WriteFile(file, snowman, 3, &written, NULL)) {
        fprintf(stderr, "holdfile: cannot write the file: error %lu\n", GetLastError());
        return 1;
    }
    OVERLAPPED whole = {0};
    if (lock && !LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 0xFFFFFFFF, 0x7FFFFFFF, &whole)) {
        fprintf(stderr, "holdfile: cannot lock the file: error %lu\n", GetLastError());
        return 1;
    }
    puts("held");
    fflush(stdout);
    char c;
    while (fread(&c, 1, 1, stdin) == 1) {
    }
    CloseHandle(file);
    return 0;
}
