#include "engine/storage/DirectorySync.h"

#include <emscripten/emscripten.h>

namespace eng {

// The page mounts its data folder on IDBFS, which holds files in memory until it is synced to
// IndexedDB. A write starts a sync at once; one that arrives while a sync runs is folded into a
// single further sync, which then carries every write. Module.kfStorageSyncs counts finished syncs,
// so the page (and its test) can tell when the latest write is stored.
bool SyncDirectory(const std::filesystem::path&) {
  EM_ASM({
    if (Module.kfStorageSyncing) {
      Module.kfStorageSyncAgain = true;
      return;
    }
    const sync = () => {
      Module.kfStorageSyncing = true;
      FS.syncfs(false, (error) => {
        Module.kfStorageSyncing = false;
        if (error) console.error("The save could not be stored in the browser: " + error);
        else Module.kfStorageSyncs = (Module.kfStorageSyncs || 0) + 1;
        if (Module.kfStorageSyncAgain) {
          Module.kfStorageSyncAgain = false;
          sync();
        }
      });
    };
    sync();
  });
  return true;
}

}  // namespace eng
