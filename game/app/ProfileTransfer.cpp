#include "game/app/ProfileTransfer.h"

#include <cstdio>

#include "engine/storage/Files.h"
#include "engine/storage/ProfileBackup.h"
#include "engine/storage/ProfileLock.h"

namespace game {
namespace {
int Report(const engine::backup::Result& r) {
  std::fprintf(r.ok ? stdout : stderr, "pastelia: %s\n", r.message.c_str());
  return r.ok ? 0 : 1;
}
}  // namespace

int ExportProfileTo(const std::string& profileFlag, const std::string& file) {
  // No lock: the online copy reads a consistent store while a running game writes on.
  return Report(engine::backup::ExportProfile(engine::files::ResolveProfileDir(profileFlag), file));
}

int ImportProfileFrom(const std::string& profileFlag, const std::string& file) {
  // Checked before the lock is taken, so a bad file is refused the same way whether or not the
  // game is running.
  const engine::backup::Result check = engine::backup::CheckBackup(file);
  if (!check.ok) return Report(check);
  const std::string dir = engine::files::ResolveProfileDir(profileFlag);
  if (dir.empty()) {
    std::fprintf(stderr, "pastelia: no profile folder could be made at %s; nothing was changed.\n", profileFlag.c_str());
    return 1;
  }
  std::string whyNot;
  auto lock = engine::ProfileLock::Acquire(dir, &whyNot);
  if (!lock || !lock->Held()) {
    std::fprintf(stderr, "pastelia: %s\npastelia: close Pastelia first; nothing was changed.\n",
                 whyNot.empty() ? "the profile cannot be locked" : whyNot.c_str());
    return 1;
  }
  return Report(engine::backup::ImportProfile(dir, file));
}

}  // namespace game
