// SPDX-License-Identifier: GPL-3.0-or-later
// The tests' and the measurements' common start: the system's Chromium, headless, with a
// profile of its own, and the project's static server on a port the system chooses.
import puppeteer from 'puppeteer-core';
import { serve } from '../serve.mjs';

export const kChromium = '/usr/bin/chromium';
// The flags every run needs; --no-sandbox only where Chromium's sandbox cannot run, as root.
export const kChromiumFlags = ['--disable-gpu', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync',
  ...(process.getuid?.() === 0 ? ['--no-sandbox'] : [])];

export function launchBrowser(profile) {
  return puppeteer.launch({ executablePath: kChromium, headless: true, userDataDir: profile, args: kChromiumFlags });
}

// Serves `root` on 127.0.0.1: {server, origin, stop()}.
export async function startServer(root) {
  const server = await serve(root, 0);
  return {
    server,
    origin: `http://127.0.0.1:${server.address().port}`,
    stop: () => new Promise((resolve) => {
      server.close(resolve);
      server.closeAllConnections();
    }),
  };
}

// The tests' cases: each named, run in turn, a failure printed with its place and counted.
// `finish(label)` prints the outcome and ends the process with it.
export function cases() {
  let failures = 0;
  return {
    async check(name, body) {
      try {
        await body();
        console.log(`ok    ${name}`);
      } catch (error) {
        failures++;
        console.log(`FAIL  ${name}\n      ${String(error.stack ?? error).split('\n').slice(0, 14).join('\n      ')}`);
      }
    },
    finish(label) {
      console.log(failures === 0 ? `${label}: all passed` : `${label}: ${failures} failed`);
      process.exit(failures === 0 ? 0 : 1);
    },
  };
}
