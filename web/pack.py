#!/usr/bin/env python3
"""Packs the web build small and makes it an offline app (tools/web runs it).

  pack.py content SRC DST        scene and prefab files without their layout whitespace
  pack.py font SRC DST           the interface font cut to the characters the atlas holds
  pack.py finish BUILD           sw.js (the build's file list under one version) and a
                                 .gz and .br copy of every served file

Files whose bytes do not change are left untouched, so the link that packs them is not
run again for nothing.
"""
import gzip
import hashlib
import json
import os
import shutil
import subprocess
import sys

# What the page loads; the service worker keeps exactly these.
SERVED = ["index.html", "parade.js", "parade.wasm", "parade.data", "manifest.webmanifest",
          "icon-180.png", "icon-192.png", "icon-512.png"]
# Copies made of these too (the PNGs are compressed already).
COMPRESSED = [f for f in SERVED if not f.endswith(".png")] + ["sw.js"]


def write_if_changed(path, data):
    try:
        with open(path, "rb") as f:
            if f.read() == data:
                return False
    except FileNotFoundError:
        pass
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)
    return True


def pack_content(src, dst):
    seen = set()
    for root, _, files in os.walk(src):
        for name in files:
            rel = os.path.relpath(os.path.join(root, name), src)
            seen.add(rel)
            with open(os.path.join(src, rel), "rb") as f:
                data = f.read()
            if name.endswith(".json"):
                try:
                    # Key order kept. The loader's line numbers then count in the
                    # packed file: the source files are validated on the desktop.
                    data = json.dumps(json.loads(data), separators=(",", ":"),
                                      ensure_ascii=False).encode("utf-8")
                except ValueError as e:
                    sys.exit(f"pack.py: {rel}: not JSON ({e})")
            elif name.endswith(".md"):
                continue
            write_if_changed(os.path.join(dst, rel), data)
    # Files gone from the source go from the pack too.
    for root, _, files in os.walk(dst):
        for name in files:
            rel = os.path.relpath(os.path.join(root, name), dst)
            if rel not in seen or rel.endswith(".md"):
                os.remove(os.path.join(dst, rel))


# The glyph atlas's characters (render/FontAtlas.cpp, AtlasCodepoints).
ATLAS = ["U+0020-007E", "U+00A1-00FF", "U+2013", "U+2014", "U+2026", "U+2190-2193",
         "U+2605", "U+2665"]


def pack_font(src, dst):
    tmp = dst + ".new"
    subprocess.run([sys.executable, "-m", "fontTools.subset", src, "--unicodes=" + ",".join(ATLAS), "--output-file=" + tmp,
                    "--layout-features=kern", "--no-hinting", "--desubroutinize",
                    "--name-IDs=1,2"], check=True)
    with open(tmp, "rb") as f:
        data = f.read()
    os.remove(tmp)
    write_if_changed(dst, data)


SW_TEMPLATE = """// The offline copy of one build (written by web/pack.py): its files under one
// version. A new build is a new sw.js; it fills its own cache, takes over, and
// deletes every older one.
const VERSION = %(version)s;
const CACHE = 'parade-' + VERSION;
const FILES = %(files)s;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: 'reload' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('parade-') && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// The build's own files come from the cache (the page whatever its ?query); anything
// else goes to the network.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  const scope = new URL(self.registration.scope);
  let name = url.pathname.startsWith(scope.pathname) ? url.pathname.slice(scope.pathname.length) : null;
  if (name === '') name = 'index.html';
  if (name === null || !FILES.includes(name)) return;
  event.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(name).then((hit) => hit || fetch(request).then((response) => {
      if (response.ok) cache.put(name, response.clone());
      return response;
    }))));
});
"""


def finish(build):
    digest = hashlib.sha256()
    for name in SERVED:
        path = os.path.join(build, name)
        if not os.path.exists(path):
            sys.exit(f"pack.py: {path} is missing")
        with open(path, "rb") as f:
            digest.update(name.encode() + b"\0" + f.read())
    version = digest.hexdigest()[:16]
    sw = SW_TEMPLATE % {"version": json.dumps(version), "files": json.dumps(SERVED)}
    write_if_changed(os.path.join(build, "sw.js"), sw.encode())
    brotli = shutil.which("brotli")
    for name in COMPRESSED:
        path = os.path.join(build, name)
        with open(path, "rb") as f:
            data = f.read()
        # mtime 0: the same input makes the same bytes.
        write_if_changed(path + ".gz", gzip.compress(data, compresslevel=9, mtime=0))
        if brotli:
            out = subprocess.run([brotli, "-q", "11", "-c", path], check=True,
                                 stdout=subprocess.PIPE).stdout
            write_if_changed(path + ".br", out)
        elif os.path.exists(path + ".br"):
            os.remove(path + ".br")
    print(f"offline version {version}")


def main(argv):
    if len(argv) == 4 and argv[1] == "content":
        pack_content(argv[2], argv[3])
    elif len(argv) == 4 and argv[1] == "font":
        pack_font(argv[2], argv[3])
    elif len(argv) == 3 and argv[1] == "finish":
        finish(argv[2])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
