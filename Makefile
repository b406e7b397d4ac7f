# Entry points for newcomers and CI. Every target installs what it needs first.
JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan

.PHONY: setup build run test test-sanitize bench install clean

setup:
	@bash scripts/setup.sh

$(BUILD)/build.ninja: | setup
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: setup $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/src/ui/trillix $(ARGS)

# The tests build with warnings as errors, as CI does; `make build` keeps what the build
# folder was configured with (warnings stay warnings unless TRILLIX_WERROR is on). Twice
# as many tests as processors run at once: the widget tests and the FUSE comparison spend
# much of their time waiting (on timers, an X server, FUSE's own processes).
test: setup $(BUILD)/build.ninja
	cmake -S . -B $(BUILD) -DTRILLIX_WERROR=ON
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $$(( $(JOBS) * 2 ))

# The core, the CLI and their tests again under AddressSanitizer and UBSan (no GUI). The
# FUSE comparisons, which measure timing rather than memory use, run in `make test` only.
test-sanitize: setup
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTRILLIX_SANITIZE=ON \
	      -DTRILLIX_BUILD_GUI=OFF -DTRILLIX_BUILD_BENCHMARKS=OFF -DTRILLIX_WERROR=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS) -E '^fuse_comparison'

bench: build
	@for b in $(BUILD)/benchmarks/bench_*; do echo "== $$b"; $$b; done

# Installs the editor, the CLI, the desktop launcher, icons, song file type and manual
# under PREFIX (default: your own ~/.local), then refreshes the desktop's caches.
PREFIX ?= $(HOME)/.local
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)
	-update-mime-database $(PREFIX)/share/mime
	-update-desktop-database $(PREFIX)/share/applications

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
