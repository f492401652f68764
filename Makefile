# The README's commands. Each starts with scripts/setup.sh so that it works on a fresh Debian machine.
.PHONY: build run test bench fuzz setup

setup:
	@scripts/setup.sh

build: setup
	@scripts/build.sh

run: build
	@scripts/run.sh

test: build
	@scripts/test.sh

bench: build
	@scripts/bench.sh

fuzz: setup
	@scripts/fuzz.sh 600
