# SPDX-License-Identifier: GPL-3.0-or-later
# Thin wrapper over the CMake presets: `make run` and `make test` do all the set-up.
PRESET ?= dev

.PHONY: all deps configure build run test test-orca test-asan test-debug test-soft test-arm64 bench bench-ref fuzz \
	screenshots install deb clean web test-web screenshots-web

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build --preset $(PRESET)

run: build
	@scripts/run-window build/$(PRESET)

# The tests in parallel, one per core (TEST_JOBS=1 for one at a time); those on a desktop of
# their own run alone (tests/CMakeLists.txt).
TEST_JOBS ?= $(or $(CTEST_PARALLEL_LEVEL),$(shell nproc))

test: build
	@ctest --preset $(PRESET) -j $(TEST_JOBS)

# What Orca, Debian's screen reader, says of the window, without a window manager and under
# openbox: each takes a few minutes of waiting for speech to settle.
test-orca: build
	@tests/app/orca_window_test.py build/$(PRESET)/app/kedrow
	@tests/app/orca_window_test.py build/$(PRESET)/app/kedrow --window-manager=openbox

test-asan:
	@$(MAKE) --no-print-directory test PRESET=asan

# The suite unoptimised: extended-precision results must not change with where -O0 keeps a value.
test-debug:
	@$(MAKE) --no-print-directory test PRESET=debug

# The tests whose results go through the extended arithmetic (label extended), with it in
# software (core/soft_extended.h), as arm64 and WebAssembly compute it: every digit must be the
# hardware's. The other tests would build and run the same code as make test's. Then convert's
# exact digits, its kedrow-cli against this machine's.
test-soft: configure
	@cmake --preset soft >/dev/null
	@cmake --build --preset soft --target kedrow_extended_tests kedrow-cli
	@ctest --preset soft -j $(TEST_JOBS)
	@cmake --build --preset $(PRESET) --target kedrow-cli
	@TEST_JOBS=$(TEST_JOBS) scripts/compare-cli --convert build/$(PRESET)/cli/kedrow-cli build/soft/cli/kedrow-cli

# Everything but the window cross-built for arm64, its tests run under qemu, and its kedrow-cli
# compared byte for byte with this machine's on scripts/compare-cli's random texts. All of its
# tests, not only those of label extended: arm64 can break more than the arithmetic (char is
# unsigned there, memory order is weaker, its C library is another build).
test-arm64: configure
	@scripts/install-deps arm64
	@cmake --preset arm64 >/dev/null
	@cmake --build --preset arm64
	@ctest --preset arm64 -j $(TEST_JOBS)
	@cmake --build --preset $(PRESET) --target kedrow-cli
	@TEST_JOBS=$(TEST_JOBS) scripts/compare-cli build/$(PRESET)/cli/kedrow-cli build/arm64/kedrow-cli-emulated
	@TEST_JOBS=$(TEST_JOBS) scripts/compare-cli --convert build/$(PRESET)/cli/kedrow-cli build/arm64/kedrow-cli-emulated

bench: build
	@scripts/run-bench build/$(PRESET)

# kedrow-cli as it is installed (Release, hardened) against the bare loop and against the
# kedrow-cli of REF, built as that commit builds it: by default 6ed57e3, the last before the
# line engine. Times and, under callgrind, instructions.
REF ?= 6ed57e3
bench-ref: deps
	@cmake --preset bench >/dev/null
	@cmake --build --preset bench
	@scripts/run-bench --vs-ref $(REF) --instructions build/bench

# The README's pictures, taken again from the real window offscreen and kept small.
screenshots: build
	@build/$(PRESET)/docs/kedrow_screenshots docs
	@optipng -quiet -o7 -strip all docs/window-converters.png docs/window-editor.png docs/window-calc.png

# The browser page: build/web/ is the whole site (index.html at its root) for any static host.
web:
	@scripts/install-deps web
	@scripts/build-web build/web

# The page's module against kedrow-cli under Node, then the page in headless Chromium.
test-web: build web
	@scripts/test-web build/$(PRESET) build/web

# The README's pictures of the page, phone and desktop, taken by the same browser.
screenshots-web: web
	@scripts/install-deps web
	@scripts/install-node-modules
	@node web/tests/page_test.mjs build/web --screenshots docs
	@optipng -quiet -o7 -strip all docs/web-phone.png docs/web-desktop.png docs/web-editor.png docs/web-calc.png docs/web-table.png

# Every libFuzzer target (clang, ASan+UBSan) for FUZZ_SECONDS each, one after another.
FUZZ_SECONDS ?= 60
fuzz: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz
	@scripts/run-fuzz build/fuzz $(FUZZ_SECONDS)

# System-wide (or into PREFIX=DIR) from a release build; as root or with sudo.
install:
	@$(MAKE) --no-print-directory build PRESET=release
	@cmake --install build/release $(if $(PREFIX),--prefix $(PREFIX))

# The Debian package, written into build/release.
deb:
	@$(MAKE) --no-print-directory build PRESET=release
	@cd build/release && cpack -G DEB

clean:
	rm -rf build
