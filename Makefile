# Two commands for a new machine: `make run` and `make test`.
SAN ?= 0
ifeq ($(SAN),1)
BUILD ?= build-san
CMAKE_FLAGS += -DKVD_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
else
BUILD ?= build
CMAKE_FLAGS += -DCMAKE_BUILD_TYPE=RelWithDebInfo
endif
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 20
JOBS ?= $(shell nproc)

.PHONY: all deps configure build run test fuzz bench clean

all: build

deps:
	@bash scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "No display found: the viewer needs a desktop session (or run it under xvfb-run)."; \
	  echo "Without a display use the command-line tool, e.g.:"; \
	  echo "  $(BUILD)/tools/kvdtool --help"; \
	  echo "  $(BUILD)/tools/kvdtool text examples/welcome.kvd"; \
	else \
	  $(BUILD)/app/kvdviewer; \
	fi

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory fuzz

fuzz: deps
	@if ls fuzz/fuzz_*.cpp >/dev/null 2>&1; then \
	  CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DKVD_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo && \
	  cmake --build $(FUZZ_BUILD) -j $(JOBS) && \
	  bash scripts/run-fuzz $(FUZZ_BUILD) $(FUZZ_SECONDS); \
	fi

bench: build
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && echo "== $$b" && "$$b"; done; true

clean:
	rm -rf build build-san build-fuzz
