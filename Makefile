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

# Figures come from an optimised build of their own.
bench: deps
	@cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build build-release --target provider_bench grid_bench DataProxy export_bench ExportExcelDataModule
	@bash scripts/run-bench.sh build-release

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD)
