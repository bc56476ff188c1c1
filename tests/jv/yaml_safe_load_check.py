"""Reads pairs of files, JSON then YAML, and checks that a YAML 1.1 reader
(PyYAML's safe loader) gives the YAML exactly the data the JSON reader gives the
JSON: same types, same keys. Prints the first difference of each pair that
differs and exits 1 if any does."""

import json
import sys

import yaml

Loader = getattr(yaml, "CSafeLoader", yaml.SafeLoader)


def difference(a, b, where):
    if type(a) is not type(b):
        return f"{where or '/'}: {a!r} ({type(a).__name__}) read as {b!r} ({type(b).__name__})"
    if isinstance(a, dict):
        if list(a.keys()) != list(b.keys()):
            missing = [k for k in a if k not in b]
            extra = [k for k in b if k not in a]
            return f"{where or '/'}: keys differ, missing {missing[:5]!r}, extra {extra[:5]!r}"
        for key in a:
            found = difference(a[key], b[key], f"{where}/{key}")
            if found:
                return found
        return None
    if isinstance(a, list):
        if len(a) != len(b):
            return f"{where or '/'}: {len(a)} elements read as {len(b)}"
        for index, (x, y) in enumerate(zip(a, b)):
            found = difference(x, y, f"{where}/{index}")
            if found:
                return found
        return None
    return None if a == b else f"{where or '/'}: {a!r} read as {b!r}"


def main(paths):
    failed = False
    for json_path, yaml_path in zip(paths[0::2], paths[1::2]):
        with open(json_path, encoding="utf-8") as f:
            expected = json.load(f)
        with open(yaml_path, encoding="utf-8") as f:
            try:
                actual = yaml.load(f, Loader=Loader)
            except yaml.YAMLError as error:
                print(f"{yaml_path}: {error}")
                failed = True
                continue
        found = difference(expected, actual, "")
        if found:
            print(f"{yaml_path}: {found}")
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
