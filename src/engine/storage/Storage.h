// Engine storage: everything the game keeps on the device goes through this folder.
//   DataDirectory   where files live (--data-dir, KEEPFALL_DATA_DIR, XDG data home); safe names
//   KeyValueStore   ints, floats and strings by key (settings); explicit Save()
//   TaggedFile      typed, tagged save files: TaggedFileReader, TaggedFileWriter (commit keeps
//                   the tags it did not write)
//   AtomicFile      the crash-safe write and damage recovery both stores share
// Every file is checksummed and replaced atomically with its last good copy kept beside it; damage
// is logged naming the file, the damaged copy kept aside, and the last good copy used.
#pragma once

#include "engine/storage/AtomicFile.h"
#include "engine/storage/DataDirectory.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/TaggedFile.h"
#include "engine/storage/TaggedFileReader.h"
#include "engine/storage/TaggedFileWriter.h"
