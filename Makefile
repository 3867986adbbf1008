# make play   installs what is missing, builds, generates the datafiles, starts the game
# make test   the same set-up, then every test (end-to-end tests under Xvfb included)
# make bench  builds in release mode and runs the benchmarks
# make fuzz   builds the fuzz targets with clang and runs each FUZZ_SECONDS, over the seeds whose
#             names match FUZZ_SEEDS ('*.it' for the IT files alone; see scripts/fuzz)
# make soak   builds the game and drives it at random under Xvfb for SOAK_MINUTES (see tests/soak)
# make tsan   builds the player with ThreadSanitizer, runs the tick-thread tests and a live trmplay session
# make install PREFIX=/usr/local  builds in release mode and installs the library, trmplay and the game
JOBS ?= $(shell nproc)
BUILD ?= build
TEST_BUILD ?= build-test
PREFIX ?= /usr/local
FUZZ_SECONDS ?= 180
FUZZ_SEEDS ?= *
SOAK_MINUTES ?= 10

.PHONY: all setup build play test bench fuzz soak tsan install clean

all: build

setup:
	@./scripts/setup

build: setup
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DROCKFALL_TESTS=OFF -DROCKFALL_BENCH=OFF
	cmake --build $(BUILD) -j $(JOBS)

play: build
	mkdir -p run
	cp $(BUILD)/data/*.dat run/
	cd run && ../$(BUILD)/game/rockfall

test: setup
	cmake -S . -B $(TEST_BUILD) -DCMAKE_BUILD_TYPE=Debug -DROCKFALL_SANITIZE=ON -DROCKFALL_BENCH=OFF
	cmake --build $(TEST_BUILD) -j $(JOBS)
	cd $(TEST_BUILD) && ctest --output-on-failure -j $(JOBS)

bench: setup
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DROCKFALL_TESTS=OFF -DROCKFALL_BENCH=ON
	cmake --build build-bench -j $(JOBS)
	cmake --build build-bench --target run-benchmarks

fuzz: setup
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DROCKFALL_FUZZ=ON \
	  -DROCKFALL_TESTS=OFF -DROCKFALL_BENCH=OFF
	cmake --build build-fuzz -j $(JOBS) --target fuzz_load_mod fuzz_mod_info write_seeds trmplay
	./scripts/fuzz build-fuzz $(FUZZ_SECONDS) '$(FUZZ_SEEDS)'
	./scripts/play_corpus build-fuzz/modplayer/trmplay 20 build-fuzz/corpus ../shared/modules

soak: build
	mkdir -p $(BUILD)/soak
	cd $(BUILD)/soak && python3 -B $(CURDIR)/tests/soak/soak.py --game $(abspath $(BUILD))/game/rockfall \
	  --data $(abspath $(BUILD))/data --minutes $(SOAK_MINUTES)

# Any ThreadSanitizer report makes the test or trmplay exit with status 66, and make fail.
tsan: setup
	cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DROCKFALL_TSAN=ON -DROCKFALL_BENCH=OFF
	cmake --build build-tsan -j $(JOBS) --target trmod_tests trmplay write_theme
	cd build-tsan && ctest --output-on-failure -R '^trmod\.TickThread\.'
	build-tsan/assets/write_theme build-tsan/theme.xm >/dev/null
	./scripts/tsan_live_play build-tsan/modplayer/trmplay build-tsan/theme.xm

install: setup
	cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DROCKFALL_TESTS=OFF -DROCKFALL_BENCH=OFF \
	  -DCMAKE_INSTALL_PREFIX=$(PREFIX)
	cmake --build build-release -j $(JOBS)
	cmake --install build-release

clean:
	rm -rf $(BUILD) $(TEST_BUILD) build-bench build-release build-fuzz build-tsan
