# zelvar-panel: `make demo` runs the panel against the simulated unit over a private
# JACK server; `make test` runs the whole test suite. Each installs what is missing
# (Debian 12), configures and builds first.

BUILD ?= build
JOBS ?= $(shell nproc)
DEB_PACKAGES := cmake make g++ pkg-config qt6-base-dev libjack-jackd2-dev jackd2 \
                libasound2-dev libgtest-dev googletest libbenchmark-dev \
                desktop-file-utils appstream dpkg-dev file man-db

.PHONY: all deps configure build test demo run bench package install clean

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
