#pragma once
// A SQLite file layer for the crash tests: it passes every call to the real one
// and counts the writes and syncs of the database, its WAL and its journal, so a
// test can stop the process at any of them (inside the commit, not only between
// statements) and see whether a commit was synced after its last write.
#include <cstdint>

namespace wstest {

struct IoTrace {
    int ops = 0;       // writes and syncs counted since arming
    int lastWrite = 0; // the op number of the last write (0: none)
    int lastSync = 0;  // the op number of the last sync (0: none)
};

// Installs the layer as SQLite's default; call before the first connection opens.
void installKillVfs();
// Starts counting from 0; with killAt > 0 the process kills itself (SIGKILL) in
// place of that op, before it reaches the file.
void armKillVfs(int killAt);
IoTrace ioTrace();

} // namespace wstest
