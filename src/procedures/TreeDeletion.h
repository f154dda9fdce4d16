// deltree: the program's one deletion tool, by directory or by wildcard pattern.
#pragma once

namespace tess {

// `path` is a directory, or a pattern whose last component holds `*` or `?`. `recurse` descends
// into subdirectories; `removeSelf` removes the directory `path` itself at the end (never for a
// pattern). Read-only files and directories are made writable when their deletion is refused.
// Symbolic links and junctions are removed as links and never entered, so nothing outside the
// tree is deleted through them. Returns 1 when every deletion tried succeeded, else 0; a
// failure never stops the rest. Null or an unlistable path gives 0.
int deltree(const char* path, int recurse, int removeSelf);

}  // namespace tess
