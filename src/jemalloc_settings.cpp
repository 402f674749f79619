// jemalloc's settings for the optimised programs, compiled into each of them through the
// allocator target of the top CMakeLists.txt (the sanitizer builds link neither jemalloc nor
// this file). jemalloc reads `malloc_conf` once, when it starts; MALLOC_CONF in the environment
// still overrides it for an experiment.
//
// A large layout solve builds, copies and sorts arrays of every requested copy in each of its
// passes: with 100,000 copies those are blocks of 8 MiB and more, freed at the end of a pass and
// made again in the next. jemalloc's defaults give such a block back to the kernel the moment it
// is freed: blocks from 8 MiB up come from an arena of their own that keeps nothing, and a freed
// block that joins its free neighbours into 8 MiB or more is purged on the spot in the thread's
// arena as well. The next pass then faulted every page in again: an offset-arm solve of 100,000
// copies took a million page faults where glibc's malloc, which keeps freed memory, took 150,000,
// and several times the system time.
//
// - oversize_threshold:0 gives large blocks no arena of their own: they come from the thread's
//   arena like all others and are reused from there.
// - muzzy_decay_ms:-1 turns the on-the-spot purge off (jemalloc does it only while both decay
//   times are finite). Freed pages still go back, with the dirty decay below, through
//   MADV_FREE: the kernel takes them whenever it needs the memory, and until then they are
//   reused without a fault. jemalloc never forces them out itself.
// - dirty_decay_ms:30000 keeps freed pages ready for about 30 s of allocation activity instead of
//   10: with 10 a deep solve of 20 s already handed back pages of its first passes, and then
//   peaked at a fifth more memory than glibc's malloc; with 30 it peaks at less than a tenth
//   more.
//
// A long `serve` process thus holds at most about the pages its largest request used, hands
// them back over the following half minute of activity, and gives them up at once when the
// kernel runs short; there is no background thread, so an idle process keeps what it holds, as
// before. A stage that frees most of what it made and then makes records of other sizes, or one
// answer of tens of megabytes, hands its kept pages back itself (foundation/freed_memory.h).
extern "C" {
const char* malloc_conf = "oversize_threshold:0,dirty_decay_ms:30000,muzzy_decay_ms:-1";
}
