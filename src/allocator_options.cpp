// SPDX-License-Identifier: GPL-3.0-or-later
// The options jemalloc reads when the program starts. Four arenas: the
// reading threads then share a few heaps instead of holding one each, which
// keeps the memory of a large run near that of glibc's allocator while their
// frees still seldom wait for each other.
extern "C" {
// NOLINTNEXTLINE: the name and type are jemalloc's.
const char* malloc_conf = "narenas:4";
}
