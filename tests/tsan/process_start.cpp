// Linked into the test programs of the ThreadSanitizer build only.
//
// QProcess starts its child with clone(CLONE_VM | CLONE_VFORK): the child runs in the parent's
// memory until it executes the program. The sanitizer runtime does not see that clone, so the
// calls the child makes on its way to exec (close, dup2, sigaction...) go through the
// sanitizer's interceptors as if they were the parent's thread, and leave that thread's
// bookkeeping of locks and happens-before behind: every later hand-over under a mutex between
// that thread and another is then reported as a race. Here such a clone becomes a fork(), which
// the sanitizer knows, and the child gets memory of its own.

#if defined(__SANITIZE_THREAD__)

#include <dlfcn.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdarg>

extern "C" int clone(int (*fn)(void*), void* stack, int flags, void* arg, ...) {
  va_list more;
  va_start(more, arg);
  pid_t* parentTid = va_arg(more, pid_t*);
  void* tls = va_arg(more, void*);
  pid_t* childTid = va_arg(more, pid_t*);
  va_end(more);
  if ((flags & CLONE_VM) != 0 && (flags & CLONE_VFORK) != 0 && (flags & CLONE_THREAD) == 0) {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(fn(arg));
    // QProcess waits for the child through the pidfd that clone would have given it.
    if (pid > 0 && (flags & CLONE_PIDFD) != 0)
      *reinterpret_cast<int*>(parentTid) = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    return pid;
  }
  using Clone = int (*)(int (*)(void*), void*, int, void*, ...);
  static const auto next = reinterpret_cast<Clone>(::dlsym(RTLD_NEXT, "clone"));
  return next(fn, stack, flags, arg, parentTid, tls, childTid);
}

#endif
