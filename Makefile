# Thin wrapper over CMake presets. Each entry point does the whole set-up from nothing.
JOBS ?= $(shell nproc)
PRESET ?= release
BUILD := build/$(PRESET)

.PHONY: run test bench deps configure build asan-test asan-game clean fuzz soak

deps:
	@scripts/setup-deps

configure: deps
	@test -f $(BUILD)/build.ninja || cmake --preset $(PRESET)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/pastelia --data $(BUILD)/data $(ARGS)

test: build
	ctest --test-dir $(BUILD) -j $(JOBS) --output-on-failure --timeout 300
	$(MAKE) --no-print-directory asan-test

# The routine and scene tests again under AddressSanitizer: g++ coroutine frames are where
# lifetime bugs hide. (The game's own suites run under it with `make asan-game`; left out of
# `make test` to keep a 2-core run well inside its time.)
asan-test: deps
	@test -f build/asan/build.ninja || cmake --preset asan -DPASTELIA_BUILD_CONTENT=OFF
	cmake --build build/asan -j $(JOBS) --target engine_core_tests engine_scene_tests
	ctest --test-dir build/asan -j $(JOBS) --output-on-failure -R '^(engine_core|engine_scene)\.'

asan-game: deps
	@test -f build/asan/build.ninja || cmake --preset asan -DPASTELIA_BUILD_CONTENT=OFF
	cmake --build build/asan -j $(JOBS) --target game_shell_tests game_ui_general_tests game_record_tests \
	  game_collapsible_banner_tests game_native_ads_tests
	ctest --test-dir build/asan -j $(JOBS) --output-on-failure \
	  -R '^(game_shell|game_ui_general|game_record|game_collapsible_banner|game_native_ads)\.'

# Every benchmark binary, one after another, on a quiet machine (see docs/performance.md).
# bench_screens runs the program itself on the real screens at both sizes and closes with each
# figure against its target and beside the bare-SDL replay of the same draws.
bench: build
	cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	@for b in $(BUILD)/bench/*/bench_*; do echo "== $$b"; SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy $$b $(ARGS) || exit 1; done

# Every parser under libFuzzer with AddressSanitizer and UndefinedBehaviorSanitizer (clang, the
# fuzz preset), seeded from the packaged data; each stops after FUZZ_RUNS executions or
# FUZZ_SECONDS, whichever comes first, FUZZ_JOBS targets at a time (FUZZ_TARGETS picks some).
# Figures: build/fuzz/figures.txt.
FUZZ_SECONDS ?= 3600
FUZZ_RUNS ?= 10000000
FUZZ_JOBS ?= 1
export FUZZ_RUNS FUZZ_JOBS
fuzz: deps
	@test -f build/release/data/checksums.txt || $(MAKE) --no-print-directory build PRESET=release
	@test -f build/fuzz/build.ninja || cmake --preset fuzz
	cmake --build build/fuzz -j $(JOBS) --target fuzzers
	fuzz/make_corpus.sh build/release/data . build/fuzz/corpus
	fuzz/run.sh build/fuzz/fuzz build/fuzz/corpus $(FUZZ_SECONDS) $(FUZZ_TARGETS) | tee build/fuzz/figures.txt

# 1,000 scripted battles, 1,000 saved looks and 1,000 room visits, each in one run (memory
# growth under 5 MiB), the same under AddressSanitizer and LeakSanitizer (SOAK_ASAN_* of them),
# 100 kills at random moments during purchases and battle rewards and 100 more during saves of
# looks and room pieces, and the full-disk sweep (file-size limits, and small tmpfs mounts where
# this user may mount); figures in docs/robustness.md. Outside `make test`: it takes most of an
# hour.
SOAK_BATTLES ?= 1000
SOAK_LOOKS ?= 1000
SOAK_VISITS ?= 1000
SOAK_ASAN_BATTLES ?= 1000
SOAK_ASAN_LOOKS ?= 1000
SOAK_ASAN_VISITS ?= 1000
SOAK_KILLS ?= 100
soak: build
	tests/soak/soak_battles.sh $(BUILD)/pastelia $(BUILD)/data $(SOAK_BATTLES)
	tests/soak/soak_looks.sh $(BUILD)/pastelia $(BUILD)/data $(SOAK_LOOKS)
	tests/soak/soak_rooms.sh $(BUILD)/pastelia $(BUILD)/data $(SOAK_VISITS)
	tests/scripts/kill_random.sh $(BUILD)/pastelia $(BUILD)/data $(SOAK_KILLS)
	tests/scripts/kill_looks.sh $(BUILD)/pastelia $(BUILD)/data $(SOAK_KILLS)
	tests/soak/full_disk_sweep.sh $(BUILD)/pastelia $(BUILD)/data
	@test -f build/asan/build.ninja || cmake --preset asan -DPASTELIA_BUILD_CONTENT=OFF
	cmake --build build/asan -j $(JOBS) --target pastelia
	ASAN_OPTIONS=detect_leaks=1 tests/soak/soak_battles.sh build/asan/pastelia $(BUILD)/data $(SOAK_ASAN_BATTLES)
	ASAN_OPTIONS=detect_leaks=1 tests/soak/soak_looks.sh build/asan/pastelia $(BUILD)/data $(SOAK_ASAN_LOOKS)
	ASAN_OPTIONS=detect_leaks=1 tests/soak/soak_rooms.sh build/asan/pastelia $(BUILD)/data $(SOAK_ASAN_VISITS)

clean:
	rm -rf build
