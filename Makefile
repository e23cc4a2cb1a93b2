BUILD ?= build
CMAKE_FLAGS ?=

.PHONY: all deps configure build test test-asan fuzz fuzz-short soak run bench clean format

all: build

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD)

# The whole suite, then a short run of every fuzzing harness (when clang can build them).
test: build
	@bash scripts/run-tests.sh $(BUILD)
	@$(MAKE) --no-print-directory fuzz-short

# The whole suite built with AddressSanitizer and UndefinedBehaviorSanitizer.
ASAN_BUILD ?= build-asan
test-asan: deps
	@cmake -S . -B $(ASAN_BUILD) -G Ninja -DQOR_SANITIZE=ON $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(ASAN_BUILD)
	@bash scripts/run-tests.sh $(ASAN_BUILD)

# libFuzzer harnesses (fuzz/), built with clang, ASan and UBSan, each run for FUZZ_SECONDS
# in turn; fuzz-short is the few seconds each that `make test` gives them.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 600
fuzz: deps
	@bash scripts/run-fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

fuzz-short: deps
	@QOR_FUZZ_REPORT_ONLY=1 bash scripts/run-fuzz.sh $(FUZZ_BUILD) 20

# Many clients on PostgreSQL for the full count (make test runs a short version).
SOAK_OPERATIONS ?= 1000
soak: build
	@QOR_SOAK_OPERATIONS=$(SOAK_OPERATIONS) QOR_TEST_PATTERN='Soak' bash scripts/run-tests.sh $(BUILD)

run: build
	@bash scripts/run-host.sh $(BUILD)

# Figures come from an optimised build of their own.
bench: deps
	@cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build build-release --target provider_bench grid_bench DataProxy export_bench ExportExcelDataModule module_open_bench rvtpx42
	@bash scripts/run-bench.sh build-release

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD)
