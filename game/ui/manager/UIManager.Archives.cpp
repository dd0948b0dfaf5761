// The coordinator's saved looks and photos: archive thumbnails in the profile's Thumbnails
// folder, photos in the desktop's picture folder. The snapshot is taken on the main thread; the
// resizing, JPEG encoding, atomic write and reading back run on one worker thread, whose
// results come back through the World's main-thread queue. A save reports what really
// happened: a write that fails (full disk, unwritable folder) is a failed save, and an edited
// look keeps its earlier thumbnail, outfit and background until the new thumbnail is on disk.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/core/Bitmap.h"
#include "engine/core/Log.h"
#include "engine/platform/PhotoAlbum.h"
#include "engine/render/Renderer.h"
#include "engine/scene/World.h"
#include "engine/storage/Files.h"
#include "engine/storage/ImageCodec.h"
#include "engine/storage/JpegText.h"
#include "game/character/CharacterController.h"
#include "game/character/OutfitCode.h"
#include "game/character/ScreenShootCamera.h"
#include "game/ombrel_sdk/SDKManager.h"
#include "game/system/DataBaseManager.h"
#include "game/ui/screen/archives/ArchivesScreen.h"
#include "game/ui/screen/bg_selection/BGSelectionScreen.h"
#include "game/ui/screen/collection/CollectionScreen.h"
#include "game/ui/screen/game/GameScreen.h"
#include "game/ui/screen/game/tools/LookDrop.h"
#include "game/ui/manager/UIManager.h"

namespace CoreUI {

// One thread, jobs in order: a save's encode and write never overtake each other, and the
// counter tells a settling frame what it waits for.
class ArchiveWorker {
 public:
  using Continuation = std::function<void()>;
  using Job = std::function<Continuation()>;

  explicit ArchiveWorker(engine::MainThreadQueue& queue) : queue_(queue), thread_([this] { Run(); }) {}
  ~ArchiveWorker() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  void Post(Job job) {
    ++inFlight_;
    {
      std::lock_guard lock(mutex_);
      jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
  }
  int InFlight() const { return inFlight_.load(); }

 private:
  void Run() {
    for (;;) {
      Job job;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
        if (stop_) return;
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      Continuation done;
      try {
        done = job();
      } catch (const std::exception& e) {
        engine::log::Error("archive worker: a job failed: {}", e.what());
      }
      if (done) queue_.Post(std::move(done));
      --inFlight_;
    }
  }

  engine::MainThreadQueue& queue_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  bool stop_ = false;
  std::atomic<int> inFlight_{0};
  std::thread thread_;
};

namespace {

DataCore::DataBaseManager* Db() { return DataCore::DataBaseManager::Instance(); }

// The JPEG with the look code in a comment segment (viewers skip it); the plain JPEG when there
// is no code or the segment cannot be placed, since the picture matters more than its code.
std::optional<std::string> WithLook(std::optional<std::string> jpeg, const std::string& code) {
  if (!jpeg || code.empty()) return jpeg;
  if (auto tagged = engine::codec::WithJpegText(*jpeg, LookDrop::kJpegKey, code)) return tagged;
  engine::log::Warn("UIManager: the look code could not be put into the picture");
  return jpeg;
}

std::string FolderIn(const std::string& root, const char* folder) {
  const std::string dir = engine::files::JoinPath(root.empty() ? std::string(".") : root, folder);
  if (!engine::files::IsFolder(dir)) engine::files::CreateFolder(dir);
  return dir;
}

UIManager::Picture PictureOf(engine::World& world, const engine::Bitmap& pixels, const std::string& name) {
  auto* r = world.Get<engine::Renderer>();
  if (!r || pixels.Empty()) return nullptr;
  engine::TexturePtr tex = r->CreateTexture(pixels, name);
  return tex ? engine::Sprite::Whole(std::move(tex), name) : nullptr;
}

// Keeps the decoded cell pictures of this many looks; a long list decodes again as it scrolls.
constexpr size_t kThumbCacheSize = 24;

}  // namespace

ArchiveWorker& UIManager::Worker() {
  if (!archiveWorker_) {
    archiveWorker_ = std::make_shared<ArchiveWorker>(world().mainQueue);
    engine::Ref<UIManager> self(this);
    world().AddFrameStep(engine::World::Phase::AfterEvents, "archive work", [self] {
      if (self) self->SettleArchiveWork();
    });
  }
  return *archiveWorker_;
}

int UIManager::ArchiveWorkInFlight() const { return archiveWorker_ ? archiveWorker_->InFlight() : 0; }

void UIManager::SettleArchiveWork() {
  if (!settleArchiveWork || !archiveWorker_) return;
  // Right after the frame's queue ran: whatever was posted before this frame lands now, as it
  // would have at the start of the frame on a fast machine.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (archiveWorker_->InFlight() > 0 && std::chrono::steady_clock::now() < limit)
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  if (world().mainQueue.PendingCount() > 0) world().mainQueue.Drain();
}

void UIManager::ResizeLooksScreens() {
  if (bgSelectionScr && bgSelectionScr->node().activeInHierarchy()) bgSelectionScr->OnCanvasResized();
  if (archivesScr && archivesScr->node().activeInHierarchy()) archivesScr->OnCanvasResized();
  if (collectionScr && collectionScr->node().activeInHierarchy()) collectionScr->OnCanvasResized();
}

// ---- paths --------------------------------------------------------------------------------

std::string UIManager::GetThumbnailPath(int id) {
  return FolderIn(persistentDataPath, "Thumbnails") + "/screenshot_" + std::to_string(id) + ".png";
}

std::string UIManager::GetScreenshotPath(int id) {
  return FolderIn(persistentDataPath, "Screenshots") + "/screenshot_" + std::to_string(id) + ".png";
}

void UIManager::DeleteArchiveFile(int id) {
  for (const std::string& path : {GetThumbnailPath(id), GetScreenshotPath(id)}) {
    ForgetThumbnail(path);
    if (engine::files::Exists(path) && !engine::files::DeleteFile(path))
      engine::log::Warn("UIManager: could not delete {}", path);
  }
}

// ---- pictures -----------------------------------------------------------------------------

engine::Bitmap UIManager::Resize(const engine::Bitmap& source, int targetX, int targetY) {
  if (source.width == targetX && source.height == targetY) return source;
  return engine::codec::StretchResize(source, targetX, targetY);
}

UIManager::Picture UIManager::DefaultArchivePicture() const {
  if (!defaultArchiveTex) return nullptr;
  return engine::Sprite::Whole(defaultArchiveTex, "defaultArchiveTex");
}

UIManager::Picture UIManager::LoadSpriteByPath(const std::string& path) {
  auto bytes = engine::files::ReadFile(path);
  auto pixels = bytes ? engine::codec::Decode(*bytes, path) : std::nullopt;
  Picture p = pixels ? PictureOf(world(), *pixels, path) : nullptr;
  return p ? p : DefaultArchivePicture();
}

// The cache key: the path with the file's size and time, so a file changed on disk (rewritten,
// damaged) is read again.
static std::string CacheKey(const std::string& path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  const auto time = std::filesystem::last_write_time(path, ec).time_since_epoch().count();
  return path + "@" + std::to_string(ec ? 0 : size) + ":" + std::to_string(ec ? 0 : time);
}

void UIManager::ForgetThumbnail(const std::string& path) {
  const std::string prefix = path + "@";
  std::erase_if(thumbCache_, [&](const auto& kv) { return kv.first.rfind(prefix, 0) == 0; });
  std::erase_if(thumbCacheOrder_, [&](const std::string& k) { return k.rfind(prefix, 0) == 0; });
}

void UIManager::LoadSpriteByPathAsync(const std::string& path, int maxSide, std::weak_ptr<const void> owner,
                                      std::function<void(Picture)> done) {
  const std::string key = CacheKey(path);
  if (auto it = thumbCache_.find(key); it != thumbCache_.end()) {
    if (done) done(it->second);
    return;
  }
  engine::Ref<UIManager> self(this);
  Worker().Post([self, path, key, maxSide, owner = std::move(owner), done = std::move(done)]() -> ArchiveWorker::Continuation {
    auto bytes = engine::files::ReadFile(path, true);
    auto pixels = bytes ? engine::codec::Decode(*bytes, path) : std::nullopt;
    if (pixels && maxSide > 0 && (pixels->width > maxSide || pixels->height > maxSide)) {
      const float k = static_cast<float>(maxSide) / static_cast<float>(std::max(pixels->width, pixels->height));
      *pixels = engine::codec::StretchResize(*pixels, std::max(1, static_cast<int>(pixels->width * k)),
                                             std::max(1, static_cast<int>(pixels->height * k)));
    }
    auto shared = pixels ? std::make_shared<engine::Bitmap>(std::move(*pixels)) : nullptr;
    return [self, path, key, owner, done, shared] {
      if (!self || owner.expired()) return;
      Picture p = shared ? PictureOf(self->world(), *shared, path) : nullptr;
      if (p) {
        self->ForgetThumbnail(path);
        self->thumbCache_[key] = p;
        self->thumbCacheOrder_.push_back(key);
        while (self->thumbCacheOrder_.size() > kThumbCacheSize) {
          self->thumbCache_.erase(self->thumbCacheOrder_.front());
          self->thumbCacheOrder_.erase(self->thumbCacheOrder_.begin());
        }
      } else {
        engine::log::Warn("UIManager: {} cannot be shown; the placeholder stands in", path);
        p = self->DefaultArchivePicture();
      }
      if (done) done(p);
    };
  });
}

// ---- archives -----------------------------------------------------------------------------

void UIManager::SaveToArchives(SaveAct act, int bgId) {
  engine::Ref<UIManager> self(this);
  auto saved = [self, act, bgId](std::shared_ptr<SimpleDoll::ShotTexture> shot) {
    if (self) self->SavedToArchives(std::move(shot), act, bgId);
  };
  auto failed = [self, act, bgId] {
    if (!self) return;
    engine::log::Warn("UIManager: the look's snapshot failed; it is saved with the placeholder picture");
    std::shared_ptr<SimpleDoll::ShotTexture> placeholder;
    if (self->defaultArchivePixels) {
      placeholder = std::make_shared<SimpleDoll::ShotTexture>();
      const engine::Bitmap& px = *self->defaultArchivePixels;
      placeholder->pixels.width = px.width;
      placeholder->pixels.height = px.height;
      placeholder->pixels.rgb = engine::codec::ToRgb(px);
      placeholder->texture = self->defaultArchiveTex;
    }
    self->SavedToArchives(std::move(placeholder), act, bgId);
  };
  if (player) player->ScreenShoot(saved, failed);
  else failed();
  // The dress-up screen's favourite-item analytics go with the request.
  if (gameScr) gameScr->TrackingFavouriteItem();
}

void UIManager::SavedToArchives(std::shared_ptr<const SimpleDoll::ShotTexture> tex, SaveAct act, int bgId) {
  auto* db = Db();
  if (db) {
    const int n = db->GetAmountCharacterCreated() + 1;
    db->SetAmountCharacterCreated(n);
    if (n <= 20) {
      OmbrelSDK::SDKManager::PushAFEvent("completed_level_" + std::to_string(n));
      if (n <= 11) OmbrelSDK::SDKManager::AddTrackingEvent("finish_doll_" + std::to_string(n - 1));
    }
  }
  const bool editing = editArchiveId > 0;
  const int id = editing ? editArchiveId : (db ? db->GetAmountSavedArchives() : 0) + 1;
  if (!tex || tex->Empty()) {
    engine::log::Warn("UIManager: archive {} has no picture to save", id);
    return TellSaved(SAVE_UNSUCCESSFUL, act, false);
  }
  thumbnailTexture = tex->texture;
  const std::string outfit = GetDataAllItem();
  // The look rides in the picture, so the thumbnail dropped on the window wears it again.
  const std::string code = player ? SimpleDoll::OutfitCode::Encode(player->combinedSkins, bgId) : std::string();
  const std::string path = GetThumbnailPath(id);
  engine::Ref<UIManager> self(this);
  // The record is written once the thumbnail is on disk: a failed write leaves no look without
  // a picture, and an edited look keeps what it had.
  // The worker gets the pixels only: the snapshot's texture must be released on this thread.
  auto pixels = std::make_shared<const engine::RgbBitmap>(tex->pixels);
  Worker().Post([self, pixels, path, id, editing, bgId, outfit, code, act]() -> ArchiveWorker::Continuation {
    const engine::Bitmap source = engine::codec::FromRgb(pixels->rgb.data(), pixels->width, pixels->height);
    const engine::Bitmap rgba = Resize(source, pixels->width, pixels->height);
    auto jpeg = WithLook(engine::codec::EncodeJpeg(rgba), code);
    const bool written = jpeg && engine::files::WriteFileAtomic(path, *jpeg);
    if (!jpeg) engine::log::Warn("UIManager: archive {} could not be encoded", id);
    return [self, written, path, id, editing, bgId, outfit, act] {
      if (!self) return;
      UIManager& ui = *self;
      ui.ForgetThumbnail(path);
      auto* d = Db();
      bool stored = written;
      if (written && d) {
        stored = d->InOneWrite([&] {
          bool ok = d->SetArchivesBackgroundId(id, bgId) && d->SetArchivesFullItem(id, outfit);
          if (!editing) ok = ok && d->SetAmountSavedArchives(id);
          return ok;
        });
        if (stored && d->GetChoosedOutfitId() == id) ui.SaveDataMain();
      }
      if (!stored) {
        // A new look whose record could not be written must not show a stray picture later.
        if (written && !editing) engine::files::DeleteFile(path);
        return ui.TellSaved(SAVE_UNSUCCESSFUL, act, false);
      }
      engine::log::Info("UIManager: archive {} saved ({})", id, editing ? "edited" : "new");
      ui.StartDelayAction(2, [act] {
        if (act) act(true);
      });
    };
  });
}

void UIManager::TellSaved(const char* text, SaveAct act, bool ok) {
  ShowNotification(text, 0.75f);
  if (!act) return;
  try {
    act(ok);
  } catch (const std::exception& e) {
    engine::log::Warn("UIManager: a save's completion failed: {}", e.what());
  }
}

// ---- the photo album ----------------------------------------------------------------------

void UIManager::SaveToGallery(SaveAct act) {
  engine::Ref<UIManager> self(this);
  auto failed = [self, act] {
    if (self) self->TellSaved(UNABLE_TO_SAVE, act, false);
  };
  auto saved = [self, act, failed](std::shared_ptr<SimpleDoll::ShotTexture> shot) {
    if (!self) return;
    if (!shot || shot->Empty()) return failed();
    auto* db = Db();
    const int n = (db ? db->GetGalleryId() : 0) + 1;
    const std::string name = "PasteliaSS" + std::to_string(n) + ".jpg";
    const engine::PhotoAlbum album(self->picturesDir);
    // The pixels go to the worker; the snapshot's texture stays (and is released) here.
    auto pixels = std::make_shared<const engine::RgbBitmap>(std::move(shot->pixels));
    // The photo carries its look (and the studio's background while the studio shows).
    const bool studio = self->bgSelectionScr && self->bgSelectionScr->node().activeInHierarchy();
    const std::string code =
        self->player ? SimpleDoll::OutfitCode::Encode(self->player->combinedSkins, studio ? self->selectedThemeId : -1)
                     : std::string();
    self->Worker().Post([self, pixels, name, n, album, code, act]() -> ArchiveWorker::Continuation {
      std::string path;
      try {
        auto jpeg = WithLook(
            engine::codec::EncodeJpeg(engine::codec::FromRgb(pixels->rgb.data(), pixels->width, pixels->height)), code);
        if (jpeg && !jpeg->empty()) path = album.Save(ALBUM_NAME, name, *jpeg);
        else engine::log::Warn("UIManager: the photo could not be encoded");
      } catch (const std::exception& e) {
        engine::log::Error("error save to gallery: {}", e.what());
      }
      return [self, path, n, act] {
        if (!self) return;
        auto* d = Db();
        // Counted only once the file is there, so a failed photo's name is used by the next.
        if (path.empty() || (d && !d->SetGalleryId(n))) return self->TellSaved(UNABLE_TO_SAVE, act, false);
        self->StartDelayAction(2, [self, act] {
          if (self) self->TellSaved(SAVED_TO_LIBRARY, act, true);
        });
      };
    });
  };
  if (player) player->ScreenShootFullBody(saved, failed);
  else failed();
}

}  // namespace CoreUI
