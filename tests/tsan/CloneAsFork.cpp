// For ThreadSanitizer runs of the tests only; no target builds it. Qt 6.4 starts a child
// process (the test servers) with clone(CLONE_VM | CLONE_VFORK), and the sanitizer's clone
// interceptor then does its fork bookkeeping in a child that shares the parent's memory: from
// then on the starting thread's locks go unseen, so every hand-over from it to another thread
// reads as a race, and the next thread started ends the process ("starting new threads after
// multi-threaded fork is not supported"). Preloaded, this turns that start into a plain fork,
// which the sanitizer follows; a race it should find is still found.
//
//   g++ -shared -fPIC -O1 tests/tsan/CloneAsFork.cpp -o build-tsan/libCloneAsFork.so -ldl
//   TSAN_OPTIONS=suppressions=tests/tsan/suppressions.txt \
//       LD_PRELOAD=$PWD/build-tsan/libCloneAsFork.so build-tsan/tests/engine/test_engine
#include <dlfcn.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdarg>

extern "C" int clone(int (*fn)(void *), void *stack, int flags, void *arg, ...)
{
    va_list more;
    va_start(more, arg);
    int *parentTid = va_arg(more, int *);
    void *tls = va_arg(more, void *);
    int *childTid = va_arg(more, int *);
    va_end(more);
    if ((flags & (CLONE_VM | CLONE_VFORK)) != (CLONE_VM | CLONE_VFORK)) {
        using TClone = int (*)(int (*)(void *), void *, int, void *, ...);
        static const auto next = reinterpret_cast<TClone>(dlsym(RTLD_NEXT, "clone"));
        return next(fn, stack, flags, arg, parentTid, tls, childTid);
    }
    // The child only sets up its descriptors and replaces itself: nothing it writes is meant
    // for the parent, so a copy of the memory serves as well as the shared one.
    const pid_t pid = fork();
    if (pid == 0)
        _exit(fn(arg));
    if (pid > 0 && (flags & CLONE_PIDFD))
        *parentTid = int(syscall(SYS_pidfd_open, pid, 0));
    return pid;
}
