// For a death test's child: a process in which no further thread can start,
// to try the way each place does its work when the system gives no thread.
#pragma once

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdint>

namespace testsupport {

// The sanitizers' own reservations exceed any limit of the address space.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kThreadsCanBeDenied = false;
#else
inline constexpr bool kThreadsCanBeDenied = true;
#endif

// Limits the address space to what is mapped now and `room` bytes more:
// enough for the work on small pictures, too little for a thread's stack
// (RLIMIT_STACK, 8 MiB unless set lower). False where the limit cannot be
// set.
inline bool LeaveNoRoomForThreads(std::uint64_t room = std::uint64_t{6} << 20) {
  if (!kThreadsCanBeDenied) return false;
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return false;
  unsigned long long pages = 0;
  const bool read = std::fscanf(statm, "%llu", &pages) == 1;
  std::fclose(statm);
  if (!read) return false;
  const rlim_t limit = static_cast<rlim_t>(pages * static_cast<unsigned long long>(sysconf(_SC_PAGESIZE)) + room);
  const rlimit address{limit, limit};
  return setrlimit(RLIMIT_AS, &address) == 0;
}

}  // namespace testsupport
