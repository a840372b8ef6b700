// Reads the pictures of a dm_photo_bench folder with the peer reader, zxing-cpp built as
// WebAssembly (the npm package zxing-wasm), and prints the same read counts per set and part as
// dm_photo_bench prints for the library, so the two tables compare the same pixels.
//
// Usage (node 20):
//   mkdir -p build/peer && (cd build/peer && npm install zxing-wasm)
//   node datamatrix/bench/photo_peer.mjs FOLDER [build/peer]
// The .wasm binary is loaded from the installed package (node_modules/zxing-wasm/dist/reader):
// the package would otherwise fetch it from a CDN, so fetch is switched off while this runs and
// nothing is downloaded. The reader runs with its default options (try harder, rotations,
// inversion, downscaling), restricted to DataMatrix; each PNG's bytes are decoded by the package.

import { readFileSync } from "node:fs";
import path from "node:path";
import { pathToFileURL } from "node:url";

const folder = process.argv[2];
const peer = process.argv[3] ?? "build/peer";
if (!folder) {
  console.error("usage: node photo_peer.mjs FOLDER [PEER_FOLDER]");
  process.exit(2);
}

globalThis.fetch = () => {
  throw new Error("photo_peer.mjs fetches nothing: the .wasm file must come from node_modules");
};

const packageFolder = path.resolve(peer, "node_modules/zxing-wasm");
const reader = await import(pathToFileURL(path.join(packageFolder, "dist/es/reader/index.js")).href);
const wasmBinary = readFileSync(path.join(packageFolder, "dist/reader/zxing_reader.wasm"));
reader.prepareZXingModule({
  overrides: { wasmBinary: wasmBinary.buffer.slice(wasmBinary.byteOffset, wasmBinary.byteOffset + wasmBinary.byteLength) },
  fireImmediately: true,
});
const packageVersion = JSON.parse(readFileSync(path.join(packageFolder, "package.json"), "utf8")).version;

const lines = readFileSync(path.join(folder, "manifest.tsv"), "utf8").trim().split("\n").slice(1);
const tallies = new Map();
const bySize = new Map();
const originalRead = new Map();
let enlargedMissedWithOriginalRead = 0;
const verbose = process.env.DM_PHOTO_BENCH_VERBOSE !== undefined;
for (const line of lines) {
  const [file, set, part, modulePixels, original, expectedField] = line.split("\t");
  const expected = expectedField === "-" ? "" : expectedField;
  const started = performance.now();
  const results = await reader.readBarcodes(new Uint8Array(readFileSync(path.join(folder, file))), {
    formats: ["DataMatrix"],
    maxNumberOfSymbols: 255,
  });
  const seconds = (performance.now() - started) / 1000;
  const texts = results.filter((r) => r.isValid).map((r) => r.text);
  const read = expected !== "" && texts.includes(expected);
  const wrong = texts.filter((t) => t !== expected).length;
  for (const t of texts) if (t !== expected) console.error(`false read in ${file}: "${t}"`);
  const key = `${set}\t${part}`;
  const tally = tallies.get(key) ?? { pictures: 0, reads: 0, falseReads: 0, seconds: 0 };
  tally.pictures += 1;
  tally.reads += read ? 1 : 0;
  tally.falseReads += wrong;
  tally.seconds += seconds;
  tallies.set(key, tally);
  if (expected !== "") {
    const px = Math.floor(Number(modulePixels));
    const bucket = px <= 2 ? "2" : px <= 3 ? "3" : px <= 4 ? "4" : px <= 6 ? "5-6" : px <= 10 ? "7-10"
                 : px <= 15 ? "11-15" : px <= 20 ? "16-20" : px <= 30 ? "21-30" : "31-120";
    const size = bySize.get(bucket) ?? { pictures: 0, reads: 0 };
    size.pictures += 1;
    size.reads += read ? 1 : 0;
    bySize.set(bucket, size);
  }
  if (set === "published") originalRead.set(file, read);
  if (set === "enlarged" && originalRead.get(original) && !read) enlargedMissedWithOriginalRead += 1;
  if (verbose) console.log(`${file}\t${read ? 1 : 0}`);
}

console.log(`Read counts (zxing-wasm ${packageVersion}, zxing-cpp ${reader.ZXING_CPP_COMMIT ?? "?"}, DataMatrix only)\n`);
console.log("| set | part | pictures | zxing-wasm | false reads | ms per picture |");
console.log("|---|---|---|---|---|---|");
for (const key of [...tallies.keys()].sort()) {
  const [set, part] = key.split("\t");
  const t = tallies.get(key);
  console.log(`| ${set} | ${part} | ${t.pictures} | ${t.reads} | ${t.falseReads} | ${(1000 * t.seconds / t.pictures).toFixed(1)} |`);
}
console.log(`\nEnlarged pictures missed whose original was read: ${enlargedMissedWithOriginalRead}`);
console.log("\n| module px | pictures with a symbol | zxing-wasm |\n|---|---|---|");
for (const bucket of ["2", "3", "4", "5-6", "7-10", "11-15", "16-20", "21-30", "31-120"]) {
  const s = bySize.get(bucket);
  if (s) console.log(`| ${bucket} | ${s.pictures} | ${s.reads} |`);
}
