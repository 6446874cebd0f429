# Thin wrapper over the CMake presets: `make run` and `make test` do all the set-up.
PRESET ?= dev

.PHONY: all deps configure build run test test-asan bench install deb clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build --preset $(PRESET)

run: build
	@scripts/run-window build/$(PRESET)

test: build
	@ctest --preset $(PRESET)

test-asan:
	@$(MAKE) --no-print-directory test PRESET=asan

bench: build
	@scripts/run-bench build/$(PRESET)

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
