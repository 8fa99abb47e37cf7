# The two ways in: `make run` and `make test`. Both install what is missing first; a bare
# `make` only lists the targets.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BUILD := build
WIN32_EXE := $(abspath $(BUILD)/win32/platform/win32/bezier.exe)

.PHONY: help test run deps native win32 portable sanitize fuzz-build fuzz bench clean viewer install deb web serve-web
.DEFAULT_GOAL := help

help:
	@echo 'make run        install what running needs (scripts/install-deps run), build the'
	@echo '                programs in build/viewer and open the viewer'
	@echo 'make viewer     the same, without opening it: bezier, bezier-replay, bezier-export'
	@echo 'make install    the programs, manual pages, desktop entry, icons and file type into'
	@echo '                PREFIX (/usr/local; PREFIX=$$HOME/.local needs no root)'
	@echo 'make deb        the Debian package, built with the distribution'"'"'s flags (hardening'
	@echo '                on): build/deb/bezier_VERSION_ARCH.deb. debian/ is the source'
	@echo '                package: dpkg-buildpackage -us -uc -b builds it'
	@echo 'make web        the web page in build/web (installs emscripten: install-deps web)'
	@echo 'make serve-web  the web page, served at http://127.0.0.1:8000/'
	@echo 'make test       install everything the tests use (Wine with i386, mingw, clang,'
	@echo '                Xvfb, chromium, emscripten, npm packages: a large download),'
	@echo '                build every configuration and run every test'
	@echo 'make bench      the benchmarks (bench/README.md)'
	@echo 'make fuzz       the fuzzers, FUZZ_SECONDS (300) each'
	@echo 'make clean      remove build/'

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

# The viewer as a web page in build/web (index.html, .js, .wasm, manifest, icons, sw.js), and the replay
# tool for node, with Debian's emscripten. Its JavaScript optimiser needs Debian's acorn,
# which a node from elsewhere does not look for: NODE_PATH points at it.
WEB_NODE_PATH := $(patsubst %/acorn,%,$(shell dpkg -L node-acorn 2>/dev/null | grep -m1 '/acorn$$'))
web:
	scripts/install-deps web
	NODE_PATH=$(WEB_NODE_PATH) emcmake cmake -S . -B $(BUILD)/wasm -DBEZIER_WERROR=ON -DBEZIER_PORTABLE=OFF -DBEZIER_WEB_DIR=$(abspath $(BUILD)/web)
	NODE_PATH=$(WEB_NODE_PATH) cmake --build $(BUILD)/wasm -j $(JOBS)

serve-web: web
	cd $(BUILD)/web && python3 -m http.server 8000 --bind 127.0.0.1

# The Windows program comes first: the native configuration registers its Wine tests
# only when bezier.exe exists.
test: deps
	$(MAKE) win32
	$(MAKE) web
	$(MAKE) native portable sanitize fuzz-build
	scripts/run-fuzzers $(BUILD)/fuzz 15
	cd $(BUILD)/portable && ctest --output-on-failure -j $(JOBS) -LE e2e
	cd $(BUILD)/sanitize && ctest --output-on-failure -j $(JOBS) -LE e2e
	cd $(BUILD)/native && ctest --output-on-failure -j $(JOBS)

# Installs only what building and running the programs need (no test tools), builds them
# and opens the viewer, which writes its files into $(BUILD)/viewer/files, not the
# source tree. Says so at once, before anything, when there is no display.
run:
	@scripts/run-viewer --check-display
	$(MAKE) viewer
	scripts/run-viewer $(BUILD)/viewer

# The programs alone, without the test tools: what `make install` and `make deb` take.
CONFIGURE_VIEWER = cmake -S . -B $(BUILD)/viewer -DBEZIER_VIEWER_ONLY=ON
viewer:
	scripts/install-deps run
	$(CONFIGURE_VIEWER)
	cmake --build $(BUILD)/viewer -j $(JOBS)

# bezier, bezier-replay and bezier-export in PREFIX/bin; the desktop entry, the icons,
# the file type, the AppStream metadata and the manual pages in PREFIX/share; DESTDIR
# stages the whole tree elsewhere. `make viewer` first, then `sudo make install`, keeps
# the build your own.
PREFIX ?= /usr/local
install: viewer
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD)/viewer --prefix "$(PREFIX)"

# The Debian package: build/deb/bezier_VERSION_ARCH.deb, the programs built with the
# distribution's flags (dpkg-buildflags, hardening on), as the source package builds them.
deb:
	scripts/install-deps run
	scripts/distribution-build . $(BUILD)/deb $(JOBS)
	cd $(BUILD)/deb && cpack -G DEB

# Medians of repeated runs, each as a ratio to the best fill of the same size (bench/README.md).
BENCH_REPETITIONS ?= 9
bench: native
	$(BUILD)/native/bench/frame_bench --benchmark_repetitions=$(BENCH_REPETITIONS) --benchmark_enable_random_interleaving=true

clean:
	rm -rf $(BUILD)
