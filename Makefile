# The two commands of the README: `make play` and `make test`.
# Everything else here serves them; each target installs what it needs first.
SHELL := /bin/bash
JOBS ?= $(shell nproc)
RELEASE := build/release
TESTBUILD := build/test
CMAKE_GEN := -G Ninja

.PHONY: deps play test resources release bench clean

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

test: deps resources $(TESTBUILD)/build.ninja
	cmake --build $(TESTBUILD) -j $(JOBS)
	ctest --test-dir $(TESTBUILD) --output-on-failure -j $(JOBS)

bench: release
	@scripts/bench.sh $(RELEASE)

clean:
	rm -rf build
