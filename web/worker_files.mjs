// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the offline worker of a built site: web/site/sw.js with the site's version and every
// file's SHA-256, so that an update installs the files of exactly this build. build-web runs it
// last; the page test runs it again on a site it has changed, to make a second build.
//
//   node web/worker_files.mjs SITE_DIR
import { createHash } from 'node:crypto';
import { readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const kTemplate = join(dirname(fileURLToPath(import.meta.url)), 'site', 'sw.js');

export function writeWorker(site) {
  const sha256 = (bytes) => createHash('sha256').update(bytes).digest('hex');
  const names = readdirSync(site).filter((name) => name !== 'sw.js').sort();
  const files = names.map((name) => [`./${name}`, sha256(readFileSync(join(site, name)))]);
  // The page's address is index.html.
  files.unshift(['./', files.find(([path]) => path === './index.html')[1]]);
  const template = readFileSync(kTemplate, 'utf8');
  const version = sha256(JSON.stringify(files) + template).slice(0, 16);
  const list = files.map(([path, digest]) => `['${path}', '${digest}']`).join(', ');
  writeFileSync(join(site, 'sw.js'), template.replace('@VERSION@', version).replace('/* @FILES@ */', list));
  return version;
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  console.log(writeWorker(process.argv[2]));
}
