#pragma once
// Pictures decoded on worker threads before anyone asks for them: a scene that will need large
// pictures at once (a skeleton's atlas pages) starts them early, waits without blocking a
// frame until they are done, and takes each decoded picture when it builds; the main thread
// then only uploads. A picture not asked for ahead, or one that failed, is taken as null and
// the caller loads it the usual way (its failure logged there).
#include <SDL.h>

#include <future>
#include <memory>
#include <map>
#include <utility>
#include <string>
#include <vector>

#include "engine/render/Texture.h"

namespace engine {

class Renderer;

class DecodeAhead {
 public:
  DecodeAhead() = default;
  ~DecodeAhead();
  DecodeAhead(const DecodeAhead&) = delete;
  DecodeAhead& operator=(const DecodeAhead&) = delete;

  // Starts decoding each file (read whole and checked, as any picture) on a worker of its own.
  // With `shrink` 2 the picture is kept at half its width and height (each kept pixel the
  // alpha-weighted mean of four), for pictures only ever drawn at half size or less.
  // `urgent` pictures, needed first, do not queue behind the others for a decoder.
  void Start(const std::vector<std::string>& paths, int shrink = 1, bool urgent = false);
  // Every picture started has been decoded (or has failed).
  bool Done() const;
  // The decode of `path` is over (or it was never started here, or was taken): taking it, or
  // a waiting Promise, returns at once.
  bool Ready(const std::string& path) const;
  // A load of `path` should come from here: it was started here and not taken yet, or its
  // texture was promised here.
  bool Has(const std::string& path) const { return pending_.count(path) > 0 || promisedAll_.count(path) > 0; }
  struct Picture {
    SDL_Surface* surface = nullptr;  // ARGB8888, possibly shrunk; the taker frees it
    int width = 0, height = 0;       // the picture's own size
    // Per row of the surface, its longest run of opaque pixels; `opaque`: every pixel is.
    // Scanned on the worker, so the upload only copies.
    std::vector<std::pair<int, int>> runs;
    bool opaque = false;
  };
  // The decoded picture of `path`, waiting for it if need be. Null surface when it was not
  // started here, was taken already, or failed.
  Picture Take(const std::string& path);

  // A texture for `path` now. With `wait` it is filled before returning; else it draws nothing
  // until Pump fills it. Null when `path` was not started here, its size cannot be read, or
  // (waiting) its decode failed: the caller then loads it the usual way.
  TexturePtr Promise(const std::string& path, Renderer& renderer, bool wait);
  // The texture promised for `path` without waiting, filled or not (null when there is none).
  TexturePtr Promised(const std::string& path) const;
  // `path` is in its texture: no promise of it is still open (or none was ever made).
  bool Arrived(const std::string& path) const;
  // Uploads promised pictures whose decode is done, in the order they were promised, in bands
  // of rows, until about `budgetMs` went on it (at least one band a frame): a page of several
  // megabytes fills over a few frames instead of holding one. Returns whether any promise is
  // still open.
  bool Pump(Renderer& renderer, double budgetMs = kPumpBudgetMs);
  static constexpr double kPumpBudgetMs = 2.0;

  // Half the size, alpha-weighted (so transparent pixels lend no colour to the edges).
  static SDL_Surface* Halve(SDL_Surface* argb);

 private:
  // A picture on its way into its promised texture, band by band.
  struct Upload {
    std::string path;
    TexturePtr into;
    Picture picture;
    SDL_Texture* texture = nullptr;  // made on the first step
    int rows = 0;                    // rows copied so far
  };
  std::map<std::string, std::future<Picture>> pending_;
  std::map<std::string, std::pair<int, int>> sizes_;  // read from the files' headers at Start
  std::vector<std::pair<std::string, TexturePtr>> promised_;  // open promises, oldest first
  std::map<std::string, TexturePtr> promisedAll_;  // every promise made, so later loads find it
  std::unique_ptr<Upload> upload_;
  // Surfaces freed on a thread of their own: giving megabytes back to the system can cost
  // the main thread milliseconds.
  std::vector<std::future<void>> freeing_;
  // One step of `up`: makes its texture, or copies the next band; true once it is complete.
  bool Step(Upload& up, Renderer& renderer);
  void Finish(Upload& up, Renderer& renderer);
  void FreeLater(SDL_Surface* s);
};

}  // namespace engine
