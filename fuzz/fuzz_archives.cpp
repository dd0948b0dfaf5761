// The saved looks as the preference store holds them: the count of looks saved (first line, as
// the store's integer), the delete list (second line, ids joined by "_") and a look's name (the
// rest). Each input is stored as the game stores it and read back through the record: the
// delete list parsed, the gallery's rows built from both (with and without the advert cards),
// one more deletion appended, and the name filtered as its popup shows it.
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <iterator>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/storage/Preferences.h"
#include "fuzz/FuzzSupport.h"
#include "game/extensions/NameFilter.h"
#include "game/system/CONFIG.h"
#include "game/system/DataBaseManager.h"
#include "game/ui/screen/archives/ArchivesScreen.h"

namespace {

struct Record {
  std::unique_ptr<engine::Preferences> prefs;
  std::unique_ptr<DataCore::DataBaseManager> db;
};

// One store for the whole run, in a scratch folder (memory-backed where there is one).
Record& TheRecord() {
  static Record r = [] {
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    static std::string dir = (base / "pastelia-fuzz-archives-XXXXXX").string();
    if (!mkdtemp(dir.data())) std::abort();
    Record rec;
    rec.prefs = engine::Preferences::Open(dir);
    rec.db = std::make_unique<DataCore::DataBaseManager>(rec.prefs.get());
    std::atexit([] { std::filesystem::remove_all(dir); });
    return rec;
  }();
  return r;
}

std::string_view Line(std::string_view& rest) {
  const size_t end = rest.find('\n');
  const std::string_view line = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  return line;
}

// The rows hold the live ids newest first, two to a row, each id once, none deleted.
void CheckRows(const std::vector<CoreUI::ArchivesItemData>& rows, int amount, const std::vector<int>& deleted,
               bool ads) {
  const std::set<int> gone(deleted.begin(), deleted.end());
  if (rows.empty()) __builtin_trap();
  int64_t last = int64_t{amount} + 1;
  size_t looks = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].index != static_cast<int>(i) || rows[i].ids.size() > 2) __builtin_trap();
    if (i + 1 < rows.size() && rows[i].ids.size() != 2) __builtin_trap();
    for (int id : rows[i].ids) {
      if (id == CoreUI::kArchiveAdFirst || id == CoreUI::kArchiveAdSecond) {
        if (!ads) __builtin_trap();
        continue;
      }
      if (id < 1 || id >= last || gone.count(id)) __builtin_trap();
      last = id;
      ++looks;
    }
  }
  const size_t goneInRange = std::distance(gone.lower_bound(1), gone.upper_bound(amount));
  if (static_cast<size_t>(std::max(amount, 0)) - goneInRange != looks) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::Quiet();
  Record& r = TheRecord();
  std::string_view rest = fuzzsupport::Text(data, size);
  const std::string_view amountText = Line(rest);
  const std::string deleteList(Line(rest));
  const std::string name(rest);
  int amount = 0;
  std::from_chars(amountText.data(), amountText.data() + amountText.size(), amount);

  if (!r.prefs->SetInt(DataCore::CONFIG::KEY_AMOUNT_SAVED_ARCHIVES, amount) ||
      !r.prefs->SetString(DataCore::CONFIG::KEY_DELETE_ARCHIVES_ID, deleteList) ||
      !r.prefs->SetString(std::string(DataCore::CONFIG::KEY_ARCHIVE_NAME) + "1", name))
    std::abort();  // the scratch store must take every write

  const int stored = r.db->GetAmountSavedArchives();
  const std::vector<int> deleted = r.db->GetDeleteArchivesIds();
  for (bool ads : {false, true}) CheckRows(CoreUI::BuildArchiveRows(stored, deleted, ads), stored, deleted, ads);

  // A deletion appends its id and keeps every id that read before.
  if (!r.db->SetDeleteArchivesId(amount)) std::abort();
  std::vector<int> want = deleted;
  want.push_back(amount);
  if (r.db->GetDeleteArchivesIds() != want) __builtin_trap();

  game::GetFixedInputValue(r.db->GetArchiveName(1), 200);
  return 0;
}
