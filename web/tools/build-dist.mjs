// SPDX-License-Identifier: MIT
// Lays out the static page in web/dist from the sources and the wasm build:
//   node web/tools/build-dist.mjs WASM_BUILD_FOLDER
// dist/lib/ is the npm package's module; the rest is the page. The service
// worker gets the list of every file and a version made from their bytes,
// so that a new build replaces what browsers keep for offline use.
import { createHash } from 'node:crypto';
import { cpSync, mkdirSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { dirname, join, relative } from 'node:path';
import { fileURLToPath } from 'node:url';

const web = join(dirname(fileURLToPath(import.meta.url)), '..');
const wasmBuild = process.argv[2];
if (!wasmBuild) {
  console.error('usage: node web/tools/build-dist.mjs WASM_BUILD_FOLDER');
  process.exit(2);
}
const dist = join(web, 'dist');
rmSync(dist, { recursive: true, force: true });
mkdirSync(join(dist, 'lib'), { recursive: true });
mkdirSync(join(dist, 'vendor'), { recursive: true });

for (const file of ['torvane.js', 'torvane.d.ts', 'engine.js', 'engine.d.ts', 'worker.js']) {
  cpSync(join(web, 'src', file), join(dist, 'lib', file));
}
for (const file of ['torvane-core.mjs', 'torvane-core.wasm']) {
  cpSync(join(wasmBuild, file), join(dist, 'lib', file));
}
for (const file of readdirSync(join(web, 'page'))) {
  if (file !== 'sw.js') cpSync(join(web, 'page', file), join(dist, file));
}
cpSync(join(web, 'node_modules', 'fflate', 'esm', 'browser.js'), join(dist, 'vendor', 'fflate.js'));
// The npm package carries the project's licence beside its README.
cpSync(join(web, '..', 'LICENSE'), join(web, 'LICENSE'));

function filesUnder(folder) {
  return readdirSync(folder).flatMap((name) => {
    const path = join(folder, name);
    return statSync(path).isDirectory() ? filesUnder(path) : [path];
  });
}
const files = filesUnder(dist).filter((path) => !path.endsWith('.d.ts')).sort();
const hash = createHash('sha256');
for (const path of files) hash.update(relative(dist, path)).update(readFileSync(path));
const version = hash.digest('hex').slice(0, 16);
const list = ['./', ...files.map((path) => `./${relative(dist, path)}`)];
const worker = readFileSync(join(web, 'page', 'sw.js'), 'utf8')
  .replace("'%VERSION%'", JSON.stringify(version))
  .replace("['%FILES%']", JSON.stringify(list, null, 2));
writeFileSync(join(dist, 'sw.js'), worker);
console.log(`web/dist: ${files.length + 1} files, version ${version}`);
