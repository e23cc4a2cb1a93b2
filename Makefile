BUILD ?= build
CMAKE_FLAGS ?=

.PHONY: all deps configure build test run bench clean format

all: build

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD)

test: build
	@bash scripts/run-tests.sh $(BUILD)

run: build
	@bash scripts/run-host.sh $(BUILD)

bench: build
	@bash scripts/run-bench.sh $(BUILD)

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD)
