// The files this process holds open. Windows refuses to delete a file that is open (the C
// runtime opens without delete sharing); the simulated host keeps the same rule for the files
// the program itself has open, which is what the program can get wrong.
#pragma once

#include <sys/types.h>

namespace tess::platform::posix {

void NoteOpened(dev_t device, ino_t inode);
void NoteClosed(dev_t device, ino_t inode);
bool IsOpen(dev_t device, ino_t inode);

}  // namespace tess::platform::posix
