// The files this process holds open. Windows refuses to delete a file that is open (the C
// runtime opens without delete sharing); the simulated host keeps the same rule for the files
// the program itself has open, which is what the program can get wrong.
#pragma once

#include <sys/types.h>

namespace tess::platform::posix {

// The stream on `fd` holds the file `device`/`inode` until NoteClosed(fd).
void NoteOpened(int fd, dev_t device, ino_t inode);
// The same for a file the program has just made and not yet asked the status of: which file
// it is, is asked only when IsOpen needs it (rarely: a file is most often written and closed
// before anything asks), saving a status call per file written.
void NoteOpenedUnnamed(int fd);
// Before `fd` is closed.
void NoteClosed(int fd);
bool IsOpen(dev_t device, ino_t inode);

}  // namespace tess::platform::posix
