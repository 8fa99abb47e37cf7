# The two ways in: `make test` and `make run`. Both install what is missing first.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BUILD := build
WIN32_EXE := $(abspath $(BUILD)/win32/platform/win32/bezier.exe)

.PHONY: test run deps native win32 portable sanitize fuzz-build fuzz bench clean

deps:
	scripts/install-deps

# The Windows program, cross-built; the native tests drive it under Wine.
win32: deps
	cmake -S . -B $(BUILD)/win32 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-i686-w64-mingw32.cmake -DBEZIER_WERROR=ON
	cmake --build $(BUILD)/win32 -j $(JOBS)

native: deps
	cmake -S . -B $(BUILD)/native -DBEZIER_WERROR=ON -DBEZIER_WIN32_EXE=$(WIN32_EXE)
	cmake --build $(BUILD)/native -j $(JOBS)

# The same suite on the plain C++ arithmetic path, and under the sanitizers.
portable: deps
	cmake -S . -B $(BUILD)/portable -DBEZIER_WERROR=ON -DBEZIER_PORTABLE=ON -DBEZIER_BENCHMARKS=OFF
	cmake --build $(BUILD)/portable -j $(JOBS)

sanitize: deps
	cmake -S . -B $(BUILD)/sanitize -DBEZIER_WERROR=ON -DBEZIER_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD)/sanitize -j $(JOBS)

# libFuzzer targets, built with clang and the sanitizers. `make fuzz` runs them for a
# while (FUZZ_SECONDS); `make test` runs them briefly, so they always build and run.
FUZZ_SECONDS ?= 300
fuzz-build: deps
	CXX=clang++ cmake -S . -B $(BUILD)/fuzz -DBEZIER_FUZZ=ON -DBEZIER_TESTS=OFF -DBEZIER_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD)/fuzz -j $(JOBS)

fuzz: fuzz-build
	scripts/run-fuzzers $(BUILD)/fuzz $(FUZZ_SECONDS)

# The Windows program comes first: the native configuration registers its Wine tests
# only when bezier.exe exists.
test: deps
	$(MAKE) win32
	$(MAKE) native portable sanitize fuzz-build
	scripts/run-fuzzers $(BUILD)/fuzz 15
	cd $(BUILD)/portable && ctest --output-on-failure -j $(JOBS) -LE e2e
	cd $(BUILD)/sanitize && ctest --output-on-failure -j $(JOBS) -LE e2e
	cd $(BUILD)/native && ctest --output-on-failure -j $(JOBS)

# Says so at once, before building anything, when there is no display to open.
run:
	@scripts/run-viewer --check-display
	$(MAKE) native
	scripts/run-viewer $(BUILD)/native

# Medians of repeated runs, each as a ratio to the best fill of the same size (bench/README.md).
BENCH_REPETITIONS ?= 9
bench: native
	$(BUILD)/native/bench/frame_bench --benchmark_repetitions=$(BENCH_REPETITIONS) --benchmark_report_aggregates_only=true

clean:
	rm -rf $(BUILD)
