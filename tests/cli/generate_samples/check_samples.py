"""Validates samples with python's jsonschema and its format checker.

Usage: check_samples.py WRAPPER NAME=SAMPLES...

WRAPPER is a JSON Schema whose properties name the schemas under test;
SAMPLES is a JSON array of values for the property NAME. Prints one line per
value that fails and exits 1 when any does.
"""

import json
import sys

from jsonschema.validators import validator_for


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        wrapper = json.load(f)
    cls = validator_for(wrapper)
    # The draft's own format checker: a FormatChecker() of every draft takes
    # "time" as draft 3 did, without the zone that later drafts require.
    validator = cls(wrapper, format_checker=cls.FORMAT_CHECKER)
    failures = 0
    for argument in sys.argv[2:]:
        name, path = argument.split("=", 1)
        with open(path, encoding="utf-8") as f:
            samples = json.load(f)
        for index, value in enumerate(samples):
            for error in validator.iter_errors({name: value}):
                failures += 1
                print(f"{name}[{index}] {json.dumps(value)}: {error.message}")
    print(f"{failures} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
