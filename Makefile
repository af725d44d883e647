# Two commands do all the set-up: `make run` and `make test`. Each first installs
# whatever Debian packages are missing (scripts/setup-deps.sh), then builds.
PRESET ?= default
BUILD_DIR := build/$(PRESET)

.PHONY: all deps build run test bench screenshot clean

all: build

deps:
	@bash scripts/setup-deps.sh

build: deps
	@cmake --preset $(PRESET) -G Ninja >/dev/null
	@cmake --build --preset $(PRESET)

run: build
	@$(BUILD_DIR)/program/glyphane

test: build
	@ctest --preset $(PRESET)

screenshot: build
	@mkdir -p docs
	@LANG=ja_JP.UTF-8 bash tests/real_window.sh $(BUILD_DIR)/program/glyphane docs/screenshot.png "Glyphane かなカナ 漢字 123"

clean:
	rm -rf build
