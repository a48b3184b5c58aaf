# The two commands of the README: `make play` and `make test`.
# Everything else here serves them; each target installs what it needs first.
SHELL := /bin/bash
JOBS ?= $(shell nproc)
RELEASE := build/release
TESTBUILD := build/test
CMAKE_GEN := -G Ninja

.PHONY: deps play test check format-check resources release bench clean web serve web-test fuzz soak check-content worksheets

deps:
	@scripts/deps.sh

$(RELEASE)/build.ninja: | deps
	cmake -S . -B $(RELEASE) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DBIMO_TESTS=OFF -DBIMO_BENCH=ON

$(TESTBUILD)/build.ninja: | deps
	cmake -S . -B $(TESTBUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DBIMO_SANITIZE=ON -DBIMO_WERROR=ON

# The generator rebuilds the tree only when its program or its inputs changed.
resources: deps $(RELEASE)/build.ninja
	cmake --build $(RELEASE) -j $(JOBS) --target resources

release: resources
	cmake --build $(RELEASE) -j $(JOBS)

play: release
	@scripts/play.sh $(RELEASE)

test: deps format-check resources $(TESTBUILD)/build.ninja
	cmake --build $(TESTBUILD) -j $(JOBS)
	ctest --test-dir $(TESTBUILD) --output-on-failure -j $(JOBS)
	@BIMO_FUZZ_SEED=1 scripts/fuzz.sh 20
	@$(MAKE) --no-print-directory web-test

# Every character of every list in content/ written in the headless game as
# a careful child would; fails naming each character such a child fails.
check-content: release
	$(RELEASE)/tools/contentcheck/check-content --resources build/resources

# Print-ready worksheets of every list in build/worksheets (A4 and Letter).
worksheets: deps $(RELEASE)/build.ninja
	cmake --build $(RELEASE) -j $(JOBS) --target assetgen
	$(RELEASE)/tools/assetgen/assetgen --worksheets build/worksheets

# The inner loop: the unit and screen tests alone (no whole-game runs, no
# page, no fuzzing).
check: deps resources $(TESTBUILD)/build.ninja
	cmake --build $(TESTBUILD) -j $(JOBS) --target unit_and_screen_tests
	ctest --test-dir $(TESTBUILD) --output-on-failure -j $(JOBS) -L '^(unit|screen)$$'

# Every C++ source in the project's style (.clang-format).
format-check: deps
	@scripts/format-check.sh

# The game as a web page in build/web (WebAssembly, packaged resources).
web: deps resources
	@JOBS=$(JOBS) hosts/web/build_web.sh

# On 127.0.0.1 only; BIMO_PORT chooses the port (default 8080).
serve: web
	@/usr/bin/python3 hosts/web/tools/serve.py build/web $${BIMO_PORT:-8080}

# The page played in headless chromium.
web-test: web
	node tests/hosts/web/web_test.mjs build/web
	node tests/hosts/web/book_test.mjs build/web
	node tests/hosts/web/viewport_test.mjs build/web

# Each loader's fuzz target for FUZZ_SECONDS (5 minutes; clang's libFuzzer,
# build/fuzz), all at once; what it found that reaches new code joins the
# committed corpus. FUZZ_JOBS runs fewer at once.
FUZZ_SECONDS ?= 300
FUZZ_JOBS ?= 12
fuzz: deps resources
	@BIMO_FUZZ_MERGE=1 BIMO_FUZZ_JOBS=$(FUZZ_JOBS) scripts/fuzz.sh $(FUZZ_SECONDS)

# Half an hour of random play under the sanitizers (make test plays 3 minutes).
soak: deps resources $(TESTBUILD)/build.ninja
	cmake --build $(TESTBUILD) -j $(JOBS) --target test_soak
	BIMO_SOAK_SECONDS=1800 $(TESTBUILD)/tests/test_soak

# The table, with the web row timed on the page that `make web` builds.
bench: release
	@JOBS=$(JOBS) scripts/bench.sh $(RELEASE)

clean:
	rm -rf build
