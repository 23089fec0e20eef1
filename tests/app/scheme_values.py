#!/usr/bin/env python3
"""tether --load-scheme-values on a small content folder of its own: the scheme file takes its
materials' values and keeps its GUID and kinds; a file outside the content folder or one that
holds no scheme is refused with a message and a failing status.

usage: scheme_values.py TETHER_EXE WORK_DIR"""
import json
import pathlib
import shutil
import subprocess
import sys

exe, work = sys.argv[1], pathlib.Path(sys.argv[2])
shutil.rmtree(work, ignore_errors=True)
content = work / "content"
(content / "materials").mkdir(parents=True)
(content / "schemes").mkdir()
(content / "materials" / "Floor.json").write_text(
    '{"type": "Material", "colors": {"_Color": {"r": 0.25, "g": 0.5, "b": 0.75}, "_Rim": {"r": 1, "g": 1, "b": 0}}}')
scheme = content / "schemes" / "Look.json"
scheme.write_text(json.dumps({
    "type": "ColorScheme", "guid": "0d6f3c2a-9b8e-4f7d-a1c2-b3d4e5f6a7b8",
    "materialOverrides": [{"material": "materials/Floor.json", "overrides": [
        {"type": "ColorOverride", "value": {"r": 0, "g": 0, "b": 0}},
        {"type": "ColorOverride", "shaderPropertyPath": "_Rim"},
        {"type": "TextureOverride"}]}]}))
failures = []


def run(*args):
    return subprocess.run([exe, "--content", str(content), "--data-dir", str(work / "data"), *args],
                          capture_output=True, text=True, cwd=work, timeout=60)


for path in (str(scheme), "schemes/Look.json"):  # a path of its own, or one inside the content folder
    done = run("--load-scheme-values", path)
    if done.returncode != 0:
        failures.append(f"{path}: status {done.returncode}: {done.stderr}")
        continue
    written = json.loads(scheme.read_text())
    entries = written["materialOverrides"][0]["overrides"]
    got = [(e["type"], e.get("shaderPropertyPath"), e.get("value")) for e in entries]
    want = [("ColorOverride", "_Color", {"r": 0.25, "g": 0.5, "b": 0.75, "a": 1}),
            ("ColorOverride", "_Rim", {"r": 1, "g": 1, "b": 0, "a": 1}),
            ("TextureOverride", "_MainTex", None)]
    if got != want or written["guid"] != "0d6f3c2a-9b8e-4f7d-a1c2-b3d4e5f6a7b8":
        failures.append(f"{path}: wrote {json.dumps(written)}")

outside = work / "Outside.json"
outside.write_text(scheme.read_text())
for args, status, says in ((["--load-scheme-values", str(outside)], 2, "is not a file of the content folder"),
                           (["--load-scheme-values", "materials/Floor.json"], 1, "holds no ColorScheme"),
                           (["--load-scheme-values"], 2, "needs a colour scheme file")):
    done = run(*args)
    if done.returncode != status or says not in done.stderr:
        failures.append(f"{args}: status {done.returncode}, stderr {done.stderr!r}")

for failure in failures:
    print("FAIL:", failure)
sys.exit(1 if failures else 0)
