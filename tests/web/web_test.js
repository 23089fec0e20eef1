// Plays the web build in headless Chromium as a phone would: a 390x844 touch screen.
//
//   node tests/web/web_test.js --url http://127.0.0.1:PORT --desktop-line "level 1: won after ..." \
//        --shots docs/screenshots
//
// 1. The start screen appears (web-start.png); the page makes no sound before the first touch.
// 2. A tap starts the level; a touch drag and lift on the aim panel fires a rope (web-rope.png),
//    and the first touch opened the audio device.
// 3. ?autoplay&level=1 plays level 1 drawn (web-autoplay.png; its frame rate is a figure), and
//    ?headless&autoplay&level=1 wins it with a last console line of the desktop's form (the same
//    line is a figure: the two C libraries' float functions differ, see below).
// 4. After a reload the progress is there: the data folder came back from IndexedDB, and the
//    game starts at level 2.
// The game's state is read from its screen report (--screen-report, app/ScreenReport.h) in the
// page's file system and from its console, never from pixels. Prints the figures as one JSON
// line ("figures: {...}") and "N passed, N failed" last.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

const args = {};
for (let i = 2; i < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
const base = args.url;
const shots = args.shots;
const desktopLine = args['desktop-line'];
const chromium = args.chromium || '/usr/bin/chromium';
if (!base || !shots || !desktopLine) {
  console.error('usage: web_test.js --url URL --desktop-line LINE --shots DIR [--chromium PATH]');
  process.exit(2);
}
const REPORT = '/tmp/screen.json';

const results = [];
const figures = {};
function check(name, ok, detail) {
  results.push(ok);
  console.log(`${ok ? 'ok' : 'FAILED'}: ${name}${detail ? ' (' + detail + ')' : ''}`);
}

async function report(page) {
  return page.evaluate((file) => {
    try { return JSON.parse(FS.readFile(file, { encoding: 'utf8' })); } catch (e) { return null; }
  }, REPORT);
}

// Polls the screen report until `test` holds; the last report, or null after `seconds`.
async function waitFor(page, test, seconds) {
  const until = Date.now() + seconds * 1000;
  while (Date.now() < until) {
    const r = await report(page);
    if (r && test(r)) return r;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  return null;
}

// Waits until the game has played `count` more frames, so each touch step lands in its own frame.
async function frames(page, count) {
  const start = (await report(page)).frame;
  await waitFor(page, (r) => r.frame >= start + count, 30);
}

// The gun shoots at the middle of the view, and a drag turns the view: the drag goes on until
// the nearest robot in sight covers the middle on two reports in a row, as a person aims, then
// the finger lets go. Each move is a small step followed by a wait for the game's next frames,
// so at a few frames a second no move overshoots and every decision reads a report drawn after
// the last move. The report is in window pixels, the touches in page pixels. The report once a
// rope flew, or null.
async function dragAndLift(page, hud) {
  const scale = hud.window[0] / 390;
  const centre = [hud.window[0] / 2, hud.window[1] / 2];
  let finger = [195, 640];
  const turn = [1, 1];  // which way a finger's move turns the view, learnt while dragging
  let previous = null;
  let aimed = 0;  // reports in a row with a robot over the middle
  await page.touchscreen.touchStart(...finger);
  await frames(page, 2);
  for (let step = 0; step < 120 && aimed < 2; ++step) {
    const seen = await report(page);
    const robot = seen.robots.length ? seen.robots.reduce((a, b) => (a.metres < b.metres ? a : b)) : null;
    if (!robot) break;
    const error = [robot.x - centre[0], robot.y - centre[1]];
    const inside = Math.abs(error[0]) < (robot.box[2] - robot.box[0]) * 0.25 &&
                   Math.abs(error[1]) < (robot.box[3] - robot.box[1]) * 0.25;
    if (inside) {
      ++aimed;
      await frames(page, 1);
      continue;
    }
    aimed = 0;
    for (const axis of [0, 1]) {
      if (previous && Math.abs(error[axis]) > Math.abs(previous[axis]) + 2) turn[axis] = -turn[axis];
    }
    previous = error;
    finger = finger.map((f, axis) => f + (turn[axis] * Math.max(-12, Math.min(12, error[axis] * 0.2))) / scale);
    await page.touchscreen.touchMove(...finger);
    await frames(page, 2);
  }
  await page.touchscreen.touchEnd();
  return waitFor(page, (r) => r.ropesLeft < hud.ropesLeft || r.halfTied, 15);
}

async function open(browser, query) {
  const page = await browser.newPage();
  await page.emulate({
    viewport: { width: 390, height: 844, deviceScaleFactor: 1, isMobile: true, hasTouch: true },
    userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Mobile Safari/537.36',
  });
  page.lines = [];
  page.on('console', (m) => page.lines.push(m.text()));
  page.on('pageerror', (e) => page.lines.push('pageerror: ' + e.message));
  await page.goto(`${base}/tether.html?screen-report=${REPORT}${query}`);
  return page;
}

async function main() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tether-web-'));
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    userDataDir: profile,
    // Software WebGL 2 (SwiftShader): the machines that run this have no GPU.
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
           '--autoplay-policy=user-gesture-required'],
  });
  try {
    // 1. The start screen, silent until touched.
    let page = await open(browser, '');
    const start = await waitFor(page, (r) => r.screen === 'start', 120);
    figures.firstPlayableMs = Math.round(await page.evaluate(() => performance.now()));
    check('the start screen appears', !!start, start ? `after ${figures.firstPlayableMs} ms` : 'no start screen');
    if (!start) throw new Error(page.lines.slice(-20).join('\n'));
    await page.screenshot({ path: path.join(shots, 'web-start.png') });
    const heard = () => page.lines.some((l) => l.includes('Audio: playing on the emscripten driver'));
    check('no sound device before the first touch', !heard());

    // 2. A tap starts the level; a drag and lift fires a rope.
    await page.touchscreen.tap(195, 600);
    const hud = await waitFor(page, (r) => r.screen === 'hud' && r.ropesLeft !== null, 60);
    check('a tap starts the level', !!hud, hud ? `${hud.ropesLeft} ropes` : 'no HUD');
    if (hud) {
      // The player walks into the arena first; a drag before it stands ready fires nothing, so
      // a person tries again: up to three drags, each a press, six steps and a lift.
      await frames(page, 20);
      let fired = null;
      let drags = 0;
      while (drags < 3 && !fired) {
        ++drags;
        fired = await dragAndLift(page, hud);
      }
      figures.ropeDrags = drags;
      check('a touch drag and lift fires a rope', !!fired,
            fired ? `ropes ${hud.ropesLeft} -> ${fired.ropesLeft}, half tied: ${fired.halfTied}, drag ${drags}` : 'no rope');
      await frames(page, 4);
      await page.screenshot({ path: path.join(shots, 'web-rope.png') });
    }
    check('the first touch opened the sound device', heard());
    await page.close();

    // 3. The autoplayed level 1, drawn: its frame rate in software rendering (web-autoplay.png).
    page = await open(browser, '&autoplay&level=1');
    await waitFor(page, (r) => r.screen === 'hud', 120);
    const drawnFrom = await page.evaluate(() => ({ ...Module.tether.frames, at: performance.now() }));
    // The picture mid-play: a drawn autoplayed run ends with its level, and the page goes black.
    await new Promise((resolve) => setTimeout(resolve, 6000));
    await page.screenshot({ path: path.join(shots, 'web-autoplay.png') });
    await new Promise((resolve) => setTimeout(resolve, 6000));
    const drawnTo = await page.evaluate(() => ({ ...Module.tether.frames, at: performance.now() }));
    const drawn = drawnTo.count - drawnFrom.count;
    figures.drawnFramesPerSecond = Math.round((drawn / ((drawnTo.at - drawnFrom.at) / 1000)) * 10) / 10;
    figures.drawnGameMsPerFrame = Math.round(((drawnTo.busy - drawnFrom.busy) / Math.max(1, drawn)) * 10) / 10;
    check('the autoplayed level plays drawn', drawn > 0, `${figures.drawnFramesPerSecond} frames a second`);
    await page.close();

    // The same level without drawing ends with the desktop's last line: the same game, to the
    // last body, in WebAssembly.
    page = await open(browser, '&headless&autoplay&level=1');
    const began = Date.now();
    const levelLine = /^level 1: /;
    while (Date.now() - began < 300000 && !page.lines.some((l) => levelLine.test(l))) {
      await new Promise((resolve) => setTimeout(resolve, 250));
    }
    const last = page.lines.find((l) => levelLine.test(l));
    const played = await page.evaluate(() => Module.tether.frames);
    figures.headlessFrames = played.count;
    figures.headlessSeconds = Math.round((Date.now() - began) / 100) / 10;
    figures.headlessGameMsPerFrame = Math.round((played.busy / Math.max(1, played.count)) * 100) / 100;
    // The two builds play the same code, but glibc's and Emscripten's acosf, sinf and cosf round
    // differently for a few inputs in a hundred: the first difference is a bone's rotation in the
    // player's IK, and a bit's difference can grow into another path through the level. So the
    // line must have the desktop's form and a win; whether it is the very same line is a figure.
    const won = /^level 1: won after \d+(\.\d+)? s, \d+ kills?, \d+ ropes?$/;
    figures.sameLastLineAsDesktop = last === desktopLine;
    check('?headless&autoplay&level=1 wins with a last line of the desktop\'s form', won.test(last || '') && won.test(desktopLine),
          `web "${last}", desktop "${desktopLine}"`);
    // Every save written so far is in IndexedDB before the page goes.
    await page.evaluate(() => new Promise((resolve) => FS.syncfs(false, resolve)));
    const saved = await page.evaluate(() => FS.readdir('/data').filter((f) => !f.startsWith('.')));
    await page.close();

    // 4. Progress survives a reload.
    page = await open(browser, '');
    const again = await waitFor(page, (r) => r.screen === 'start', 120);
    const restored = await page.evaluate(() => FS.readdir('/data').filter((f) => !f.startsWith('.')));
    check('the data folder comes back from IndexedDB', !!again && saved.length > 0 && saved.every((f) => restored.includes(f)),
          `saved [${saved}], after the reload [${restored}]`);
    const level2 = page.lines.some((l) => l.includes('Before level loaded. Handle Level02'));
    check('after the reload the game goes on at level 2', level2 && !page.lines.some((l) => l.includes('progress WITH DEFAULT VALUE')));
    await page.close();
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

main()
  .catch((e) => {
    console.error(e.stack || e);
    results.push(false);
  })
  .finally(() => {
    console.log('figures: ' + JSON.stringify(figures));
    const failed = results.filter((ok) => !ok).length;
    console.log(`${results.length - failed} passed, ${failed} failed`);
    process.exitCode = failed ? 1 : 0;
  });
