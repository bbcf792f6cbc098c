# The two commands of the README. Everything else lives in scripts/.
.PHONY: run test setup

run:
	scripts/run

test:
	scripts/test

setup:
	scripts/setup
