# zelvar-panel: `make demo` runs the panel against the simulated unit over a private
# JACK server; `make test` runs the whole test suite. Each installs what is missing
# (Debian 12), configures and builds first.

BUILD ?= build
JOBS ?= $(shell nproc)
DEB_PACKAGES := cmake make g++ pkg-config qt6-base-dev libjack-jackd2-dev jackd2 \
                libasound2-dev libgtest-dev googletest libbenchmark-dev \
                desktop-file-utils appstream dpkg-dev file man-db

.PHONY: all deps configure build test tsan demo run bench package install clean

all: build

deps:
	@missing=""; \
	for p in $(DEB_PACKAGES); do \
	  dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "installing:$$missing"; \
	  if [ "$$(id -u)" -eq 0 ]; then SUDO=""; else SUDO=sudo; fi; \
	  $$SUDO apt-get update && \
	  $$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $$missing; \
	fi

configure: deps
	@[ -f $(BUILD)/CMakeCache.txt ] || cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	cmake --build $(BUILD) -j$(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS) --timeout 300
	$(MAKE) --no-print-directory tsan

# The hand-off of MIDI time code between the MIDI input thread and the main thread, and
# the send path they share, under ThreadSanitizer (its own build directory).
TSAN_BUILD ?= build-tsan
tsan: deps
	@[ -f $(TSAN_BUILD)/CMakeCache.txt ] || cmake -S . -B $(TSAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_FLAGS=-fsanitize=thread -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread
	cmake --build $(TSAN_BUILD) -j$(JOBS) --target zelvar-unit-tests
	cd $(TSAN_BUILD) && QT_QPA_PLATFORM=offscreen TSAN_OPTIONS="halt_on_error=1" \
	  ./zelvar-unit-tests --gtest_filter='MtcHandOff.*:SendPath.*:SendRequestAim.*'

demo: build
	scripts/demo.sh $(BUILD)

run: build
	$(BUILD)/zelvar-panel

# A .deb in $(BUILD)/, its dependencies worked out from the binaries.
package: build
	cd $(BUILD) && cpack -G DEB

# Installs under PREFIX (default /usr/local).
PREFIX ?= /usr/local
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

bench: configure
	cmake --build $(BUILD) -j$(JOBS) --target zelvar-bench
	$(BUILD)/zelvar-bench

clean:
	rm -rf $(BUILD)
