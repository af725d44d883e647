# Two commands do all the set-up: `make run` and `make test`. Each first installs
# whatever Debian packages it is missing (scripts/setup-deps.sh), then builds:
# `make run` only the program, `make test` everything.
PRESET ?= default
BUILD_DIR := build/$(PRESET)

# NAME:RUNS gives a set its own number of runs: one of 50,000 takes minutes.
BENCH_SETS ?= 100,1000,3000,10000,50000:1,real
BENCH_RUNS ?= 5

FUZZ_SECONDS ?= 30
FUZZ_TARGETS := string_list templates row_line catalogue text_layout view font_headers

# The tests are configured only where their packages are installed, so that
# `make run` needs none of them.
HAVE_TEST_PACKAGES = $(shell dpkg-query -W -f='$${Status}' libgtest-dev 2>/dev/null | grep -q 'install ok installed' && echo ON || echo OFF)

.PHONY: all deps deps-run build run test test-sanitize test-thread fuzz bench bench-ci screenshot clean

all: build

deps:
	@bash scripts/setup-deps.sh test

deps-run:
	@bash scripts/setup-deps.sh run

build: deps
	@cmake --preset $(PRESET) -G Ninja -DBUILD_TESTING=ON >/dev/null
	@cmake --build --preset $(PRESET)

run: deps-run
	@cmake --preset $(PRESET) -G Ninja -DBUILD_TESTING=$(HAVE_TEST_PACKAGES) >/dev/null
	@cmake --build --preset $(PRESET) --target glyphane
	@$(BUILD_DIR)/program/glyphane

test: build
	@ctest --preset $(PRESET)

# Every test again, built with AddressSanitizer and UndefinedBehaviorSanitizer.
# The runs set intercept_tls_get_addr=0 (the sanitize preset and the tests that
# set their own ASAN_OPTIONS): GCC 12's runtime takes a thread-local block that
# happens to start 16 bytes into a page for an old glibc's block with a header,
# reads a wrong range from before it, and the leak check's tracer then dies at
# exit ("Tracer caught signal 11") after a test has passed.
test-sanitize: deps
	@cmake --preset sanitize -G Ninja -DBUILD_TESTING=ON >/dev/null
	@cmake --build --preset sanitize
	@ctest --preset sanitize

# The view's and the windows' tests again, built with ThreadSanitizer (clang):
# the view makes lines ahead on a second thread, the windows read folders of
# fonts on another, and each hands its result back through platform's thread
# wake. Fails on any report not in tests/sanitizers/tsan.supp. The cases that
# start child processes are left out (gui.child_processes, and the hostile-fonts
# run, which ends in a browser): QProcess's vfork-style clone kills a
# ThreadSanitizer process.
test-thread: deps
	@cmake --preset thread -G Ninja -DBUILD_TESTING=ON >/dev/null
	@cmake --build --preset thread
	@ctest --preset thread

# Each fuzz target for FUZZ_SECONDS, from the seed corpus in tests/fuzz/corpus,
# as many at once as there are cores (scripts/fuzz.sh).
fuzz: deps
	@cmake --preset fuzz -G Ninja >/dev/null
	@cmake --build --preset fuzz
	@bash scripts/fuzz.sh $(FUZZ_SECONDS) $(FUZZ_TARGETS)

# Benchmarks, never run as tests: figures go to docs/bench and the README's table.
bench: build
	@bash scripts/setup-deps.sh bench
	@/usr/bin/python3 bench/run_bench.py --build $(BUILD_DIR) --sets $(BENCH_SETS),desktop --runs $(BENCH_RUNS) \
	  --out docs/bench --readme README.md

# The smallest set, to keep the benchmarks working; writes only into the build folder.
bench-ci: build
	@/usr/bin/python3 bench/run_bench.py --build $(BUILD_DIR) --sets 100 --runs 1 --out $(BUILD_DIR)/bench/ci

# The README's picture: a Japanese sample listed in a few Debian fonts that have
# Japanese (IPA Gothic and Mincho, Noto CJK), given to the program as its only
# fonts through a fontconfig configuration of its own.
SCREENSHOT_FONT_DIRS := /usr/share/fonts/opentype/ipafont-gothic /usr/share/fonts/opentype/ipafont-mincho \
  /usr/share/fonts/opentype/noto
SCREENSHOT_CONFIG := $(abspath $(BUILD_DIR))/screenshot/fonts.conf

screenshot: build
	@mkdir -p docs $(dir $(SCREENSHOT_CONFIG))
	@{ echo '<?xml version="1.0"?>'; echo '<fontconfig>'; \
	  for d in $(SCREENSHOT_FONT_DIRS); do echo "  <dir>$$d</dir>"; done; \
	  echo "  <cachedir>$(dir $(SCREENSHOT_CONFIG))cache</cachedir>"; echo '</fontconfig>'; } > $(SCREENSHOT_CONFIG)
	@FONTCONFIG_FILE=$(SCREENSHOT_CONFIG) LANG=ja_JP.UTF-8 bash tests/real_window.sh $(BUILD_DIR)/program/glyphane \
	  docs/screenshot.png "あいうえお アイウエオ 漢字 Glyphane"

clean:
	rm -rf build

# Glyphane for 64-bit Windows, cross-built with mingw-w64 from Debian's packages:
# dist/glyphane-VERSION-windows-x64.zip, a folder to unpack anywhere and run.
# Qt, FreeType, HarfBuzz, ICU and fontconfig are built for Windows once per
# machine, into ~/.cache/glyphane-windows (scripts/windows/build-deps.sh).
.PHONY: windows test-windows
windows:
	@bash scripts/windows/build.sh

# The Windows build's tests, run under Wine in a private prefix with known fonts.
test-windows:
	@bash scripts/windows/test.sh
