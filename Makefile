# Thin wrapper over the CMake presets: `make run` and `make test` do all the set-up.
PRESET ?= dev

.PHONY: all deps configure build run test test-asan bench clean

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

clean:
	rm -rf build
