# Vyr: build, play and test. Every target first makes sure the tools it needs are installed.

BUILD      ?= build
SAN_BUILD  ?= build-sanitize
TSAN_BUILD ?= build-tsan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
WERROR     ?= OFF
JOBS       ?= $(shell nproc)
PREFIX     ?= /usr/local

CMAKE_FLAGS = -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVYR_WERROR=$(WERROR)

.PHONY: all deps configure build game run install writable-prefix built uninstall test test-sanitize generated-data test-address test-thread bench fuzz fuzz-build clean

all: build

# The quit keys end the game with their key code's low byte: Ctrl+Q 16, Ctrl+Alt+Del 83.
QUIT_STATUSES = 0 16 83

# What tools/install-deps installs: "test" for everything, "run" for the game alone, "fuzz" for
# the game and Clang's libFuzzer, "bench" for everything and the software rasteriser the
# accelerator's bench compares against.
DEPS ?= test

deps:
	@tools/install-deps $(DEPS)

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

configure: $(BUILD)/build.ninja
	cmake -S . -B $(BUILD) -DVYR_WERROR=$(WERROR) >/dev/null

build: deps configure
	ninja -C $(BUILD) -j $(JOBS)

# The game, its data and its desktop files, with only what a player's machine needs.
game:
	@$(MAKE) --no-print-directory configure DEPS=run
	ninja -C $(BUILD) -j $(JOBS) game

# Ctrl+C reaches the game, which ends in order; the shell waits for it (the trap keeps the shell
# alive) so that make reports nothing when the game ended well.
run: game
	@trap : INT; $(BUILD)/vyr; status=$$?; \
	case " $(QUIT_STATUSES) " in *" $$status "*) ;; *) exit $$status ;; esac

# `sudo make install`, or root in a build that is another's: the owner's build is only read, never
# configured or built as root, and the one file the install writes into it, the manifest, is
# given back.
ROOT_IN_OWNERS_BUILD = $(shell [ "$$(id -u)" = 0 ] && \
	{ [ -n "$$SUDO_UID" ] || [ "$$(stat -c %u $(BUILD) 2>/dev/null || echo 0)" != 0 ]; } && echo yes)

# Under PREFIX, and under DESTDIR when set; uninstall removes what the last install listed (the
# list leaves DESTDIR out: give uninstall the same). The game is installed stripped; the build
# keeps its debugging information.
install: writable-prefix $(if $(ROOT_IN_OWNERS_BUILD),built,game)
	DESTDIR=$(DESTDIR) cmake --install $(BUILD) --prefix $(PREFIX) --strip
	@chown --reference=$(BUILD) $(BUILD)/install_manifest.txt

# A user who cannot write the prefix (its nearest existing directory) learns the two ways before
# anything is built, not from the copy's permission error after the build.
writable-prefix:
	@[ "$$(id -u)" = 0 ] || { d='$(DESTDIR)$(PREFIX)'; while [ ! -e "$$d" ]; do d=$$(dirname "$$d"); done; \
	[ -w "$$d" ]; } || { echo "make install: $(DESTDIR)$(PREFIX) is not yours to write: make game, then" \
	"sudo make install; or make install PREFIX=~/.local for yourself alone" >&2; exit 1; }

# The install to run again once the build is made, as the player asked for it.
INSTALL_AGAIN = $(if $(SUDO_UID),sudo )make install$(if $(filter command line environment,$(origin PREFIX)), PREFIX=$(PREFIX))$(if \
	$(DESTDIR), DESTDIR=$(DESTDIR))

# Built and up to date, asked without building. ninja is given its manifest by its full name, so
# that the dry run leaves out the re-configure, which it cannot judge without running the build's
# glob check; a CMake file of the tree newer than the manifest stands for that.
built:
	@test -f $(BUILD)/build.ninja && \
	ninja -C $(BUILD) -f $(abspath $(BUILD))/build.ninja -n game | grep -q '^ninja: no work to do' && \
	[ -z "$$(find . \( -path './build*' -o -path ./.git \) -prune -o \( -name CMakeLists.txt -o -name '*.cmake' \) \
		-newer $(BUILD)/build.ninja -print)" ] || { \
	echo "make install: the game in $(BUILD) is not built, or older than its sources: run make game" \
	"first (as yourself, not as root), then $(INSTALL_AGAIN) again" >&2; exit 1; }

# A file changed since the install (a player's settings, where an older install put the data set
# in the player's directory) is kept; then the directories the install listed as its own, once
# empty, deepest first.
uninstall:
	@test -f $(BUILD)/install_manifest.txt || { echo "make uninstall: nothing installed from $(BUILD)" >&2; exit 1; }
	@while IFS= read -r f || [ -n "$$f" ]; do \
		if [ -d "$(DESTDIR)$$f" ]; then continue; \
		elif [ "$(DESTDIR)$$f" -nt $(BUILD)/install_manifest.txt ]; then \
			echo "make uninstall: kept $(DESTDIR)$$f, changed since the install" >&2; \
		else printf '%s\n' "$(DESTDIR)$$f"; fi; \
	done <$(BUILD)/install_manifest.txt | xargs -r -d '\n' rm -f
	@sort -r $(BUILD)/install_manifest.txt | while IFS= read -r d; do \
		if [ -d "$(DESTDIR)$$d" ]; then rmdir "$(DESTDIR)$$d" 2>/dev/null || true; fi; done
	rm $(BUILD)/install_manifest.txt

# A line as each test starts and ends, a failed test's output whole, all kept in the log too (CTest
# draws no progress line while it writes one). The verdict comes again last, where the time summary
# of the labels and the lists of tests skipped or failed would scroll it away; at a terminal CTest
# colours it, in the log as well, which is then made plain for reading. Three of CTest's slots make
# a core: tests/CMakeLists.txt says which tests take one and which take three.
test: build
	@status=0; ctest --test-dir $(BUILD) --output-on-failure -j $$((3 * $(JOBS))) \
		--output-log $(BUILD)/Testing/ctest.log || status=$$?; \
	sed -i 's/\x1b\[[0-9;]*m//g' $(BUILD)/Testing/ctest.log; \
	grep -E '^[0-9]+% tests passed' $(BUILD)/Testing/ctest.log; exit $$status

# AddressSanitizer and UndefinedBehaviorSanitizer on the whole suite, then ThreadSanitizer on the
# tests labelled as threading tests (the two kinds cannot share a build). Both read the data set
# of the normal build and leave out the benchmarks and the data tool; the ThreadSanitizer build
# builds only the test binaries that hold threading tests. Their binaries run whole and shuffled,
# not a process a test: a sanitized process is slow to start. The end-to-end shards run one a core.
SAN_FLAGS = $(CMAKE_FLAGS) -DVYR_BENCHMARKS=OFF -DVYR_DATA_FROM=$(CURDIR)/$(BUILD)/data

test-sanitize: test-address test-thread

generated-data: configure
	ninja -C $(BUILD) -j $(JOBS) data

test-address: generated-data
	cmake -S . -B $(SAN_BUILD) $(SAN_FLAGS) -DVYR_SANITIZE=address,undefined
	ninja -C $(SAN_BUILD) -j $(JOBS)
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 JOBS=$(JOBS) E2E_JOBS=$(JOBS) \
		tests/run-binaries $(SAN_BUILD)

test-thread: generated-data
	cmake -S . -B $(TSAN_BUILD) $(SAN_FLAGS) -DVYR_SANITIZE=thread
	ninja -C $(TSAN_BUILD) -j $(JOBS) threaded_tests
	JOBS=$(JOBS) BINARIES=$(TSAN_BUILD)/tests/threaded_tests.txt tests/run-binaries $(TSAN_BUILD) '*Threaded*'

bench: DEPS = bench
bench: build
	ninja -C $(BUILD) -j $(JOBS) benchmarks
	@status=0; for b in $(BUILD)/bench/bench_*; do \
		"$$b" || { echo "make bench: $$b failed" >&2; status=1; }; done; exit $$status

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD)

# Every receiver of what another machine sends, under libFuzzer (clang) for FUZZ_SECONDS each;
# the network decoder starts from the malformed blocks the tests keep. fuzz-build only builds them.
fuzz-build: DEPS = fuzz
fuzz-build: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) $(CMAKE_FLAGS) -DVYR_BENCHMARKS=OFF -DVYR_FUZZ=ON
	ninja -C $(FUZZ_BUILD) -j $(JOBS) fuzz_targets

# A crash's input is kept in the fuzz build, not where make runs.
FUZZ_RUN = -max_total_time=$(FUZZ_SECONDS) -artifact_prefix=$(FUZZ_BUILD)/

fuzz: fuzz-build
	mkdir -p $(FUZZ_BUILD)/corpus && cp tests/fixtures/net_malformed/* $(FUZZ_BUILD)/corpus/
	$(FUZZ_BUILD)/fuzz/net_decoder_fuzz $(FUZZ_RUN) $(FUZZ_BUILD)/corpus
	for f in modem_reply_fuzz fuzz_secure_rx fuzz_exchange_rx; do \
		$(FUZZ_BUILD)/fuzz/$$f $(FUZZ_RUN) || exit 1; done
