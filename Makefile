# zelvar-panel: `make demo` runs the panel against the simulated unit over a private
# JACK server; `make test` runs the whole test suite. Each installs what is missing
# (Debian 12), configures and builds first.

# Sanitizer builds (make test SANITIZE=address,undefined, or SANITIZE=thread) live in a
# build directory of their own, and their tests run with the suppression files of
# tests/sanitizers (each entry says why it is there).
SANITIZE ?=
ifneq ($(SANITIZE),)
comma := ,
BUILD ?= build-sanitize-$(subst $(comma),-,$(SANITIZE))
export LSAN_OPTIONS := suppressions=$(CURDIR)/tests/sanitizers/lsan.supp
export TSAN_OPTIONS := suppressions=$(CURDIR)/tests/sanitizers/tsan.supp halt_on_error=1 second_deadlock_stack=1 die_after_fork=0
export UBSAN_OPTIONS := print_stacktrace=1
endif
BUILD ?= build
JOBS ?= $(shell nproc)
# qemu-system-x86 to cpio boot Debian's kernel in a throw-away machine, where the ALSA
# tests meet a real sequencer and MIDI cards (scripts/alsa_vm.sh); pipewire and
# pipewire-jack run JACK tests over PipeWire's JACK, through pw-jack alone (the system's
# libjack stays jackd's). qt6-tools-dev (CMake's LinguistTools) and qt6-l10n-tools
# (lupdate, lrelease) build the window's translations, qt6-translations-l10n holds Qt's
# own, which the panel loads beside them.
DEB_PACKAGES := cmake make g++ pkg-config qt6-base-dev qt6-charts-dev libqt6opengl6-dev libjack-jackd2-dev jackd2 \
                libasound2-dev libgtest-dev googletest libbenchmark-dev \
                desktop-file-utils appstream dpkg-dev file man-db lintian mmdebstrap \
                qemu-system-x86 linux-image-amd64 busybox-static cpio pipewire pipewire-jack \
                qt6-tools-dev qt6-l10n-tools qt6-translations-l10n weston qt6-wayland

.PHONY: all deps configure build test tsan demo run bench bench-alsa-vm package package-test install clean fuzz \
        translations

all: build

deps:
	@missing=""; \
	for p in $(DEB_PACKAGES); do \
	  dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "installing:$$missing"; \
	  if [ "$$(id -u)" -eq 0 ]; then SUDO=""; \
	  elif command -v sudo >/dev/null; then SUDO=sudo; \
	  else echo "installing needs root: su -c 'apt-get install$$missing' (or install sudo), then make again" >&2; exit 1; fi; \
	  $$SUDO apt-get update && \
	  $$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $$missing; \
	fi

configure: deps
	@[ -f $(BUILD)/CMakeCache.txt ] || cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  $(if $(SANITIZE),-DZELVAR_SANITIZE=$(SANITIZE))

build: configure
	cmake --build $(BUILD) -j$(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS) --timeout 300
ifeq ($(SANITIZE),)
	$(MAKE) --no-print-directory tsan
endif

# The hand-off onto the main thread (its queue, and MIDI time code between the MIDI input
# thread and the main thread), and the send path they share (with the ALSA sender's thread
# and its completion notice), under ThreadSanitizer: the core's and the window's tests of
# the SANITIZE=thread build, these alone.
TSAN_BUILD ?= build-sanitize-thread
tsan: deps
	@[ -f $(TSAN_BUILD)/CMakeCache.txt ] || cmake -S . -B $(TSAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DZELVAR_SANITIZE=thread
	cmake --build $(TSAN_BUILD) -j$(JOBS) --target zelvar-core-tests zelvar-window-tests
	for tests in zelvar-core-tests zelvar-window-tests; do \
	  (cd $(TSAN_BUILD) && QT_QPA_PLATFORM=offscreen \
	    TSAN_OPTIONS="suppressions=$(CURDIR)/tests/sanitizers/tsan.supp halt_on_error=1" \
	    ./$$tests --gtest_filter='MtcHandOff.*:LatestSequence.*:MainThreadQueue.*:SendPath.*:SendPathToldCompletions.*:SendRequestAim.*:AlsaBackend.*') || exit 1; \
	done

demo: build
	scripts/demo.sh $(BUILD)

run: build
	$(BUILD)/zelvar-panel

# Brings translations/*.ts up to date with the window's sources (lupdate): the template
# zelvar-panel.ts and every translation, new texts in them untranslated, texts that moved
# with their translations. Then translate with Qt Linguist (linguist
# translations/zelvar-panel_de.ts); the build makes the .qm files.
translations: configure
	cmake --build $(BUILD) --target zelvar-translations

# A .deb in $(BUILD)/, its dependencies worked out from the binaries; a release build is
# hardened with Debian's flags (dpkg-buildflags).
package: build
	cd $(BUILD) && cpack -G DEB

# The package's tests alone (make test runs them too): its files, the desktop file and the
# metainfo, lintian, and the .deb installed into a clean Debian 12 root made by mmdebstrap
# (kept in $(BUILD)/package-root/ once made; the first run fetches it from the Debian
# package registry).
package-test: build
	cd $(BUILD) && ctest -R '^Package\.' --output-on-failure

# Installs under PREFIX (default /usr/local).
PREFIX ?= /usr/local
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

bench: configure
	cmake --build $(BUILD) -j$(JOBS) --target zelvar-bench
	$(BUILD)/zelvar-bench

# The ALSA benchmarks (bench/alsa_bench.cpp) against a real kernel's sequencer, virmidi
# and two serial MIDI cards joined by a cable, in the machine of scripts/alsa_vm.sh.
# The processor and the cards are emulated there: the figures have no aim.
bench-alsa-vm: configure
	cmake --build $(BUILD) -j$(JOBS) --target zelvar-bench
	scripts/alsa_vm.sh -u -t 500 -- $(BUILD)/zelvar-bench --benchmark_filter='BM_Alsa'

# --- Fuzzing: libFuzzer targets built with clang in their own directory; each runs
# FUZZ_SECONDS (FUZZ_JOBS jobs, or FUZZ_RUNS executions a job: see scripts/fuzz.sh).
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
# llvm-14's llvm-symbolizer gives the findings' stack traces their files and lines.
FUZZ_PACKAGES := clang-14 libclang-rt-14-dev libfuzzer-14-dev llvm-14
FUZZ_TARGETS := receive sim-model sim-state-file sim-control
fuzz: deps
	@$(MAKE) --no-print-directory deps DEB_PACKAGES="$(FUZZ_PACKAGES)"
	@[ -f $(FUZZ_BUILD)/CMakeCache.txt ] || cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++-14 \
	  -DZELVAR_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(FUZZ_BUILD) -j$(JOBS) --target zelvar-fuzz-seeds $(addprefix fuzz-,$(FUZZ_TARGETS))
	FUZZ_SECONDS=$(FUZZ_SECONDS) scripts/fuzz.sh $(FUZZ_BUILD) $(FUZZ_TARGETS)

clean:
	rm -rf $(BUILD)
