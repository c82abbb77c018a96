// Plays the browser build in headless Chromium (Debian's chromium, WebGL 2
// through SwiftShader), the way a player would:
//   1. a first visit at phone size with the autopilot: consent, loader (the
//      remote configuration fetched from the page's server), menu, a race
//      to the finish (its result as --quit-after-race gives it), and back to
//      the menu; a screenshot of the race shows the track;
//   2. a second visit at desktop size finds the coins of the first (the
//      browser's storage kept them); the cross-promotion's picture, fetched
//      and decoded as the remote configuration names it, opens its address
//      in a new tab at a click;
//   3. a new player on a phone: the consent pop-up by finger (its privacy
//      policy opens and closes), then two fingers on the driving buttons
//      at once drive the car; the page neither scrolls nor zooms; held
//      upright it asks to be turned;
//   4. a browser without WebGL 2 gets a clear message; a page whose data
//      file is missing says so instead of loading for ever;
//   5. installed for offline play: a first visit keeps the game (its web app
//      manifest valid), with the server gone it starts and races, and a new
//      build is offered and replaces the old cache.
// Along the way: every control of the consent pop-up, the privacy policy,
// the race, its pause and the Options and Controls panels lies inside a
// phone's screen; the browser shows its own privacy texts; held upright the
// race pauses; the game's log keeps its levels in the console; clearing the
// site's data with the page open does not stop the saving; after QUIT the
// page's keys are the page's again; a fullscreen remembered from the last
// visit waits for the first press.
// Usage: node browser_test.mjs SITE_DIR OUT_DIR   (screenshots and logs go
// to OUT_DIR; CHROMIUM names the browser, default /usr/bin/chromium;
// TQ_NODE_MODULES the folder where npm put puppeteer-core). tools/web.sh
// test sets it all up.

import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';
import { inflateSync } from 'node:zlib';

// npm installs into the build tree, not beside this file.
const modules = process.env.TQ_NODE_MODULES || 'node_modules';
const puppeteer = createRequire(path.resolve(modules, 'index.js'))('puppeteer-core');

const [siteDir, outDir] = process.argv.slice(2);
if (!siteDir || !outDir) {
  console.error('usage: node browser_test.mjs SITE_DIR OUT_DIR');
  process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });
const here = path.dirname(fileURLToPath(import.meta.url));
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
const kPhone = { width: 915, height: 412 };
const kDesktop = { width: 1280, height: 720 };
// Software rendering on two cores is slow: a race may take minutes.
const kRaceTimeoutMs = 12 * 60 * 1000;
const kStepTimeoutMs = 240 * 1000;

const failures = [];
function check(ok, what) {
  console.log((ok ? 'ok    ' : 'FAIL  ') + what);
  if (!ok) failures.push(what);
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// --- the server ------------------------------------------------------------
function startServer(dir = siteDir, port = 0) {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', [path.join(here, 'serve.py'), '--dir', dir, '--port', String(port)], {
      env: { ...process.env, TQ_SERVE_QUIET: '1' },
      stdio: ['ignore', 'pipe', 'inherit'],
    });
    server.on('error', reject);
    server.stdout.on('data', (d) => {
      const m = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(String(d));
      if (m) resolve({ server, base: m[0] });
    });
    server.on('exit', (code) => reject(new Error('the server ended with ' + code)));
  });
}

// --- PNG pixels, to look at what the screenshots show ------------------------
function decodePng(buf) {
  let width = 0, height = 0, channels = 0;
  const idat = [];
  for (let at = 8; at < buf.length;) {
    const len = buf.readUInt32BE(at);
    const type = buf.toString('ascii', at + 4, at + 8);
    const data = buf.subarray(at + 8, at + 8 + len);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      if (data[8] !== 8) throw new Error('PNG with ' + data[8] + ' bits per channel');
      channels = { 2: 3, 6: 4 }[data[9]];
      if (!channels) throw new Error('PNG colour type ' + data[9]);
    } else if (type === 'IDAT') {
      idat.push(data);
    }
    at += 12 + len;
  }
  const raw = inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const px = Buffer.alloc(height * stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const src = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const a = x >= channels ? px[y * stride + x - channels] : 0;
      const b = y > 0 ? px[(y - 1) * stride + x] : 0;
      const c = y > 0 && x >= channels ? px[(y - 1) * stride + x - channels] : 0;
      let v = src[x];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      px[y * stride + x] = v & 255;
    }
  }
  return { width, height, channels, px };
}

// Shares of grey road and of the kerbs' red, and the number of colours, in
// the lower two thirds.
function lookAt(png) {
  const { width, height, channels, px } = decodePng(png);
  let road = 0, kerb = 0, all = 0;
  const colours = new Set();
  for (let y = Math.floor(height / 3); y < height; y += 2)
    for (let x = 0; x < width; x += 2) {
      const i = (y * width + x) * channels;
      const r = px[i], g = px[i + 1], b = px[i + 2];
      all++;
      if (Math.abs(r - g) < 14 && Math.abs(g - b) < 14 && r > 90 && r < 210) road++;
      if (r > 150 && g < 90 && b < 90) kerb++;
      colours.add((r >> 4) << 8 | (g >> 4) << 4 | (b >> 4));
    }
  return { road: road / all, kerb: kerb / all, colours: colours.size };
}

// --- pages -------------------------------------------------------------------
class Visit {
  constructor(page, name) {
    this.page = page;
    this.name = name;
    this.lines = [];
    this.types = [];
    page.on('console', (m) => {
      this.lines.push(m.text());
      this.types.push(m.type());
    });
    page.on('pageerror', (e) => {
      this.lines.push('page error: ' + e.message);
      this.types.push('pageerror');
    });
  }
  // The first console line after `from` that matches; its index and match.
  async waitFor(re, timeoutMs, from = 0) {
    const end = Date.now() + timeoutMs;
    for (;;) {
      for (let i = from; i < this.lines.length; i++) {
        const m = re.exec(this.lines[i]);
        if (m) return { index: i, match: m };
      }
      const err = this.lines.find((l) => l.startsWith('page error: '));
      if (err) throw new Error(err);
      if (Date.now() > end) throw new Error('no console line like ' + re + ' within ' + timeoutMs / 1000 + ' s');
      await sleep(250);
    }
  }
  probe(name) {
    return this.page.evaluate((n) => {
      if (!window.Module || !Module.calledRun) return { found: false };
      return JSON.parse(Module.ccall('tq_web_probe', 'string', ['string'], [n]));
    }, name);
  }
  layout() {
    return this.page.evaluate(() => JSON.parse(Module.ccall('tq_web_layout', 'string', [], [])));
  }
  // The shown controls that lie partly outside the page.
  async controlsOutside() {
    const { width, height } = this.page.viewport();
    const out = (r) => r[0] < -0.5 || r[1] < -0.5 || r[0] + r[2] > width + 0.5 || r[1] + r[3] > height + 0.5;
    const layout = await this.layout().catch((e) => ({ buttons: [{ name: 'no layout (' + e.message + ')', rect: [-1, -1, 0, 0] }] }));
    return layout.buttons.filter((b) => out(b.rect))
      .map((b) => b.name + ' at ' + b.rect.map(Math.round).join(','));
  }
  setting(key) {
    return this.page.evaluate((k) => Module.ccall('tq_web_setting', 'number', ['string', 'number'], [k, -1]), key);
  }
  async waitForObject(name, timeoutMs) {
    const end = Date.now() + timeoutMs;
    for (;;) {
      const o = await this.probe(name).catch(() => ({ found: false }));
      if (o.found) return o;
      if (Date.now() > end) throw new Error(name + ' was not shown within ' + timeoutMs / 1000 + ' s');
      await sleep(250);
    }
  }
  async shot(file) {
    const png = await this.page.screenshot({ type: 'png' });
    fs.writeFileSync(path.join(outDir, file), png);
    return png;
  }
  save() {
    fs.writeFileSync(path.join(outDir, this.name + '.log'), this.lines.join('\n') + '\n');
  }
}

async function visit(browser, name, url, viewport, touch = false) {
  const page = await browser.newPage();  // a browser context is a browser here
  await page.setViewport({ ...viewport, deviceScaleFactor: 1, isMobile: touch, hasTouch: touch });
  const v = new Visit(page, name);
  await page.goto(url);
  return v;
}

// The frame times the page reports for a scene it left.
function frameTimes(v, scene) {
  for (const l of v.lines) {
    if (!l.startsWith('{"scene":')) continue;
    const t = JSON.parse(l);
    if (t.scene === scene) return t.frame_stats;
  }
  return null;
}

// The game's log lines keep their level in the console: errors as errors,
// warnings as warnings, the rest as plain lines.
function logLevels(v) {
  const wrong = [];
  v.lines.forEach((l, i) => {
    const want = l.startsWith('error: ') ? 'error' : l.startsWith('warning: ') ? 'warn' : /^Scene \w+ loaded$/.test(l) ? 'log' : null;
    if (want && v.types[i] !== want) wrong.push(v.types[i] + ' ' + JSON.stringify(l));
  });
  check(wrong.length === 0, 'the console shows the game\'s log lines at their levels' +
    (wrong.length ? ' (' + wrong.slice(0, 3).join('; ') + ')' : ''));
}

// Every control on show lies inside the page, and every text is at least
// 12 CSS pixels high.
async function fits(v, what) {
  const outside = await v.controlsOutside();
  const small = await v.layout().then((l) => l.texts.filter((t) => t.px < 11.95).map((t) => `${t.name} ${t.px} px`),
    (e) => ['no layout (' + e.message + ')']);
  check(outside.length === 0 && small.length === 0, `${what} fits ${v.page.viewport().width}x${v.page.viewport().height}` +
    ' with readable texts' + (outside.length ? ' (outside: ' + outside.join('; ') + ')' : '') +
    (small.length ? ' (small: ' + small.slice(0, 6).join('; ') + ')' : ''));
}

// --- the visits ----------------------------------------------------------------
async function firstVisit(browser, base) {
  // The remote configuration comes from the page's own server, through the
  // browser's fetch (a value the same as its default: the race stays as it is).
  const config = 'browser-test-remote-config.json';
  fs.writeFileSync(path.join(siteDir, config), JSON.stringify({ interstitial_enabled: 1 }));
  const v = await visit(browser, 'first-visit', base + '?autoplay&remote-config=' + encodeURIComponent(base + config), kPhone);
  try {
    for (const scene of ['Consent', 'ServicesLoader', 'Menu', 'HouseTrack'])
      await v.waitFor(new RegExp('^Scene ' + scene + ' loaded$'), kStepTimeoutMs);
    check(true, 'consent, loader and menu lead to a race');
    check(v.lines.includes('Fetch completed successfully!'), 'the remote configuration is fetched');
    // Once the driving buttons are up the race is on.
    await v.waitForObject('CarControlUI', kStepTimeoutMs);
    await sleep(3000);
    const look = lookAt(await v.shot('race-phone.png'));
    // A blank view in the fog is one grey with no kerbs.
    check(look.road > 0.02 && look.kerb > 0.03 && look.colours > 40,
      `the race screenshot shows the track (${(look.road * 100).toFixed(0)} % road, ` +
      `${(look.kerb * 100).toFixed(0)} % kerbs, ${look.colours} colours)`);
    const result = await v.waitFor(/^Race result: (\{.*\})$/, kRaceTimeoutMs);
    const r = JSON.parse(result.match[1]);
    check(r.mode === 'race' && r.won === true && r.position === 1, `the autopilot wins the race (${result.match[1]})`);
    check(r.coins_after > r.coins_before && r.lock_value === 1, 'the win pays coins and opens the next track');
    await v.waitFor(/^Scene Menu loaded$/, kStepTimeoutMs, result.index);
    // Its buttons come back once the house ad after the race is closed.
    await v.waitForObject('CarSelectionButton', kStepTimeoutMs);
    check(true, 'the finish leads back to the menu');
    logLevels(v);
    await sleep(1000);
    await v.shot('menu-phone.png');
    const picture = await v.page.screenshot({ type: 'png', clip: { x: 300, y: 100, width: 160, height: 160 } });
    return { result: r, frames: frameTimes(v, 'HouseTrack'), picture };
  } finally {
    fs.rmSync(path.join(siteDir, config), { force: true });
    v.save();
    await v.page.close();
  }
}

async function secondVisit(browser, base, first) {
  // A round cross-promotion picture from the page's server, leading to
  // another page of it.
  const [config, picture] = ['browser-test-promo.json', 'browser-test-promo.png'];
  const promoPage = base + 'browser-test-other-game.html';
  fs.writeFileSync(path.join(siteDir, picture), first.picture);
  fs.writeFileSync(path.join(siteDir, config),
    JSON.stringify({ type_crosspromotion: 1, ads_crosspromo: promoPage + '|' + base + picture }));
  const v = await visit(browser, 'second-visit', base + '?remote-config=' + encodeURIComponent(base + config), kDesktop);
  try {
    await v.waitFor(/^Scene Menu loaded$/, kStepTimeoutMs);
    const saved = await v.setting('SavedCash');
    const coins = first.result.coins_after;
    check(saved === coins, `a second visit finds the coins of the first (${saved}, expected ${coins})`);
    const promo = await v.waitForObject('CircleObj', kStepTimeoutMs);
    await sleep(1000);
    await v.shot('menu-desktop.png');
    const tab = browser.waitForTarget((t) => t.url() === promoPage, { timeout: kStepTimeoutMs });
    await v.page.mouse.move(promo.rect[0] + promo.rect[2] / 2, promo.rect[1] + promo.rect[3] / 2);
    await v.page.mouse.down();
    await sleep(300);
    await v.page.mouse.up();
    const opened = await tab.then(() => true, () => false);
    check(opened, 'a click on the cross-promotion\'s picture opens its page in a new tab');
    await v.page.bringToFront();
    await clearedStorage(v, base);
    await quitByKeys(v, coins);
  } finally {
    for (const f of [config, picture]) fs.rmSync(path.join(siteDir, f), { force: true });
    v.save();
    await v.page.close();
  }
}

const click = async (v, o) => {
  await v.page.mouse.move(o.rect[0] + o.rect[2] / 2, o.rect[1] + o.rect[3] / 2);
  await v.page.mouse.down();
  await sleep(150);
  await v.page.mouse.up();
};

// The player clears the site's data with the page open, then switches
// fullscreen on in Options (the settings are written when the game ends).
async function clearedStorage(v, base) {
  const cdp = await v.page.createCDPSession();
  await cdp.send('Storage.clearDataForOrigin', { origin: new URL(base).origin, storageTypes: 'indexeddb' });
  await cdp.detach();
  await sleep(500);
  await click(v, await v.waitForObject('SettingsButton', kStepTimeoutMs));
  await click(v, await v.waitForObject('OptionsButton', kStepTimeoutMs));
  await click(v, await v.waitForObject('FullscreenButton', kStepTimeoutMs));
  await sleep(500);
  for (let i = 0; i < 2; i++) {
    await v.page.keyboard.press('Escape');
    await sleep(300);
  }
}

// The files of the data folder in the browser's storage.
function storedFiles(v) {
  return v.page.evaluate(() => new Promise((resolve) => {
    const open = indexedDB.open('/data');
    open.onsuccess = () => {
      const db = open.result;
      if (!db.objectStoreNames.length) return resolve([]);
      const keys = db.transaction(db.objectStoreNames[0]).objectStore(db.objectStoreNames[0]).getAllKeys();
      keys.onsuccess = () => {
        db.close();
        resolve(keys.result.map(String));
      };
      keys.onerror = () => resolve([]);
    };
    open.onerror = () => resolve([]);
  }));
}

// QUIT by mouse, then the page's own button by keys: Tab reaches "Play
// again" and Enter presses it. The next load finds the coins and the
// remembered fullscreen, and asks for the whole screen only at a press.
async function quitByKeys(v, coins) {
  await click(v, await v.waitForObject('ExitButton', kStepTimeoutMs));
  await click(v, await v.waitForObject('YesButton', kStepTimeoutMs));
  await v.page.waitForFunction(() => !document.getElementById('message').classList.contains('hidden'), { timeout: kStepTimeoutMs });
  await sleep(1000);
  const stored = await storedFiles(v);
  const failed = v.lines.filter((l) => /could not be written/.test(l));
  check(failed.length === 0 && stored.some((k) => k.endsWith('/settings.json')),
    `with the site's data cleared mid-game, the progress is written to the browser's storage again (${stored.length} files)`);
  await v.page.keyboard.press('Tab');
  const focused = await v.page.evaluate(() => document.activeElement && document.activeElement.id);
  check(focused === 'message-button', `after QUIT, Tab reaches the page's "Play again" (focus on ${focused || 'nothing'})`);
  const from = v.lines.length;
  const reloaded = v.page.waitForNavigation({ timeout: kStepTimeoutMs }).then(() => true, () => false);
  await v.page.keyboard.press('Enter');
  if (!(await reloaded)) {
    check(false, 'Enter on "Play again" reloads the page');
    return;
  }
  await v.waitFor(/^Scene Menu loaded$/, kStepTimeoutMs, from);
  const [saved, fullscreen] = [await v.setting('SavedCash'), await v.setting('Fullscreen')];
  check(saved === coins && fullscreen === 1, `the reload finds the coins (${saved}) and the fullscreen choice (${fullscreen})`);
  await sleep(1000);
  const refused = v.lines.slice(from).filter((l) => /fullscreen refused|Permissions check failed/i.test(l));
  await click(v, await v.waitForObject('SettingsButton', kStepTimeoutMs));
  await sleep(500);
  const full = await v.page.evaluate(() => !!document.fullscreenElement);
  check(refused.length === 0 && full, 'a remembered fullscreen is asked for at the first press, not before' +
    (refused.length ? ' (' + refused[0] + ')' : full ? '' : ' (not fullscreen after the press)'));
}

async function touchVisit(browser, base) {
  // A new player on a phone: a browser context with storage of its own.
  const context = await browser.createBrowserContext();
  const v = await visit(context, 'touch', base + '?mode=time&track=0&car=0', kPhone, true);
  try {
    const cdp = await v.page.createCDPSession();
    const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
    const at = (o, id) => ({ x: o.rect[0] + o.rect[2] / 2, y: o.rect[1] + o.rect[3] / 2, id });
    const tap = async (o) => {
      await touch('touchStart', [at(o, 7)]);
      await sleep(400);
      await touch('touchEnd', []);
    };
    // The consent pop-up, by finger: the privacy policy opens and closes,
    // then Accept goes on.
    const privacy = await v.waitForObject('PrivacyButton', kStepTimeoutMs);
    const accept = await v.waitForObject('AcceptButton', kStepTimeoutMs);
    await fits(v, 'the consent pop-up');
    const body = (await v.probe('GDPRPopUp/Body')).text || '';
    await tap(privacy);
    const close = await v.waitForObject('PrivacyPanel/CloseButton', kStepTimeoutMs).catch(() => null);
    check(close !== null, 'a finger on the privacy button opens the policy');
    let policy = '';
    if (close) {
      await sleep(500);
      await fits(v, 'the privacy policy');
      for (let row = 0; row < 15; row++) policy += ((await v.probe('PrivacyPanel/Row' + row)).text || '') + ' ';
      await v.shot('privacy-phone.png');
      await tap(close);
    }
    const desktopWords = /this computer|data folder|--data-dir/;
    check(/browser's storage/.test(body) && /browser's storage/.test(policy) && !desktopWords.test(body + policy),
      'the consent pop-up and the policy say the data stays in the browser\'s storage');
    await tap(accept);
    await v.waitFor(/^Scene HouseTrack loaded$/, kStepTimeoutMs);
    const gas = await v.waitForObject('Button_accelerate', kStepTimeoutMs);
    const right = await v.waitForObject('Button_right', kStepTimeoutMs);
    await fits(v, 'the race');
    await sleep(1500);
    const p0 = (await v.probe('Player')).position;
    await sleep(3000);
    const start = await v.probe('Player');
    const drift = Math.hypot(start.position[0] - p0[0], start.position[2] - p0[2]);
    check(drift < 0.5, `untouched, the car stays at the start (${drift.toFixed(2)} m)`);
    // Held until the car is under way: software rendering makes for slow
    // frames, and the game's clock runs with them.
    await touch('touchStart', [at(gas, 1), at(right, 2)]);
    // Summed over the samples, so that a car that has come round more than
    // half a turn still counts as turning right.
    let now = start, moved = 0, turn = 0;
    for (const end = Date.now() + kStepTimeoutMs; moved < 3 && Date.now() < end;) {
      await sleep(500);
      const next = await v.probe('Player');
      turn += headingChange(now.forward, next.forward);
      now = next;
      moved = Math.hypot(now.position[0] - start.position[0], now.position[2] - start.position[2]);
    }
    await v.shot('touch-phone.png');
    await touch('touchEnd', []);
    check(moved >= 3 && turn > 3,
      `two fingers at once, on GAS and >, drive the car ahead and to the right (${moved.toFixed(1)} m, ${turn.toFixed(0)} degrees)`);
    const page = await v.page.evaluate(() => ({
      scrollX, scrollY, scale: visualViewport ? visualViewport.scale : 1,
      tall: document.documentElement.scrollHeight > innerHeight, wide: document.documentElement.scrollWidth > innerWidth,
    }));
    check(page.scrollX === 0 && page.scrollY === 0 && page.scale === 1 && !page.tall && !page.wide,
      'the page neither scrolls nor zooms under the fingers');
    await settingsSheets(v, tap);
    await touchOptions(v, tap, touch, at);
    await v.page.setViewport({ width: kPhone.height, height: kPhone.width, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
    await sleep(500);
    const upright = await v.page.evaluate(() => getComputedStyle(document.getElementById('rotate')).display);
    check(upright !== 'none', 'held upright the page asks to turn the phone');
    await v.shot('upright-phone.png');
    const paused = await v.waitForObject('ConfigPopUp', 10000).then(() => true, () => false);
    check(paused, 'held upright mid-race the race pauses');
  } finally {
    v.save();
    await context.close();
  }
}

// The race's pause and its Options and Controls panels, by finger: every
// control inside the phone's screen. The race goes on afterwards.
async function settingsSheets(v, tap) {
  await tap(await v.waitForObject('PauseButton', kStepTimeoutMs));
  const sheets = [['OptionsButton', 'OptionsCloseButton', 'options-phone.png', 'the Options panel'],
    ['ControlsButton', 'ControlsCloseButton', 'controls-phone.png', 'the Controls panel']];
  await v.waitForObject('ConfigPopUp/CloseButton', kStepTimeoutMs);
  await sleep(500);
  await fits(v, 'the race\'s pause');
  await v.shot('pause-phone.png');
  for (const [open, close, file, what] of sheets) {
    await tap(await v.waitForObject('ConfigPopUp/' + open, kStepTimeoutMs));
    const closeButton = await v.waitForObject(close, kStepTimeoutMs);
    await sleep(500);
    await fits(v, what);
    await v.shot(file);
    await tap(closeButton);
    await sleep(500);
  }
  await tap(await v.waitForObject('ConfigPopUp/CloseButton', kStepTimeoutMs));
  await sleep(500);
}

// The PNG's width and height.
function pngSize(buf) {
  return buf.length > 24 && buf.toString('ascii', 12, 16) === 'IHDR' ? [buf.readUInt32BE(16), buf.readUInt32BE(20)] : [0, 0];
}

// The web app manifest has what a phone needs to add the game to its home
// screen as an app, and Chromium finds the page installable.
async function manifestIsValid(v, base) {
  const m = await v.page.evaluate(() => fetch('manifest.webmanifest').then((r) => r.json()).catch(() => null));
  const wrong = [];
  if (!m) wrong.push('no manifest');
  else {
    for (const key of ['name', 'short_name', 'start_url', 'theme_color', 'background_color'])
      if (!m[key]) wrong.push('no ' + key);
    if (m.display !== 'fullscreen') wrong.push('display ' + m.display);
    if (m.orientation !== 'landscape') wrong.push('orientation ' + m.orientation);
    for (const want of [192, 512]) {
      const icon = (m.icons || []).find((i) => i.sizes === `${want}x${want}` && i.type === 'image/png');
      if (!icon) {
        wrong.push(`no ${want} px icon`);
        continue;
      }
      const png = Buffer.from(await (await fetch(new URL(icon.src, base))).arrayBuffer());
      const [w, h] = pngSize(png);
      if (w !== want || h !== want) wrong.push(`${icon.src} is ${w}x${h}`);
    }
  }
  const cdp = await v.page.createCDPSession();
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  await cdp.detach();
  // A browser context of its own is a private window, where nothing installs.
  for (const e of installabilityErrors) if (e.errorId !== 'in-incognito') wrong.push('installability: ' + e.errorId);
  check(wrong.length === 0, 'the web app manifest is valid and the page installable' + (wrong.length ? ' (' + wrong.join('; ') + ')' : ''));
}

// The service worker's caches, once it has taken the page.
function offlineCaches(v) {
  return v.page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    for (let i = 0; i < 100 && !navigator.serviceWorker.controller; i++) await new Promise((r) => setTimeout(r, 100));
    const names = await caches.keys();
    const files = names.length ? (await (await caches.open(names[0])).keys()).map((r) => new URL(r.url).pathname) : [];
    return { names, files, controlled: !!navigator.serviceWorker.controller };
  });
}

// A copy of the site on a server of its own: a first visit keeps the game,
// then with the server gone (the network off) the page starts and the
// autopilot drives a race; a new build put in its place is offered, and
// taken, replacing the old cache.
async function offlineVisit(browser) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'torquella-site-'));
  fs.cpSync(siteDir, dir, { recursive: true });
  let { server, base } = await startServer(dir);
  const port = new URL(base).port;
  const context = await browser.createBrowserContext();
  const v = await visit(context, 'offline', base + '?autoplay&mode=race&track=0&car=0', kPhone);
  try {
    await v.waitFor(/^Scene HouseTrack loaded$/, kStepTimeoutMs);
    const first = await offlineCaches(v);
    check(first.names.length === 1 && first.files.length === 7 && first.controlled,
      `a first visit keeps the game for playing offline (${first.names.join(', ')}: ${first.files.length} files)`);
    await manifestIsValid(v, base);
    await new Promise((r) => { server.once('exit', r); server.kill(); });

    let from = v.lines.length;
    await v.page.reload();
    await v.waitFor(/^Scene HouseTrack loaded$/, kStepTimeoutMs, from);
    const start = (await v.waitForObject('Player', kStepTimeoutMs)).position;
    let moved = 0;
    for (const end = Date.now() + kStepTimeoutMs; moved < 5 && Date.now() < end;) {
      await sleep(500);
      const p = (await v.probe('Player')).position;
      moved = Math.hypot(p[0] - start[0], p[2] - start[2]);
    }
    await v.shot('offline-phone.png');
    check(moved >= 5, `with the network off the game starts and the autopilot races (${moved.toFixed(1)} m)`);

    // A new build: a changed page, and the service worker the build writes.
    fs.appendFileSync(path.join(dir, 'index.html'), '<!-- the next build -->\n');
    const root = path.join(here, '..', '..');
    await new Promise((resolve, reject) => {
      const c = spawn('cmake', ['-DSITE_DIR=' + dir, '-DTEMPLATE=' + path.join(root, 'src/platform/web/sw.js.in'),
        '-P', path.join(root, 'src/platform/web/WebVersion.cmake')], { stdio: 'inherit' });
      c.on('exit', (code) => (code === 0 ? resolve() : reject(new Error('WebVersion.cmake ended with ' + code))));
    });
    ({ server } = await startServer(dir, port));
    from = v.lines.length;
    await v.page.reload();
    await v.waitFor(/^Scene HouseTrack loaded$/, kStepTimeoutMs, from);
    const offered = await v.page.waitForSelector('#update:not(.hidden)', { timeout: kStepTimeoutMs }).then(() => true, () => false);
    await v.shot('update-phone.png');
    let second = { names: [] }, page = '';
    if (offered) {
      const reloaded = v.page.waitForNavigation({ timeout: kStepTimeoutMs }).catch(() => null);
      from = v.lines.length;
      await v.page.click('#update-now');
      await reloaded;
      await v.waitFor(/^Scene HouseTrack loaded$/, kStepTimeoutMs, from);
      second = await offlineCaches(v);
      page = await v.page.evaluate(() => fetch('index.html').then((r) => r.text()));
    }
    check(offered && second.names.length === 1 && second.names[0] !== first.names[0] && /the next build/.test(page),
      `a new build is offered, and taken it replaces the old cache (${first.names.join(', ')} -> ${second.names.join(', ')})`);
  } finally {
    v.save();
    await context.close();
    server.kill();
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// The car's heading change from one probe to the next: turning right in a
// y-up, left-handed world, the old heading crossed with the new one points up.
const headingChange = (a, b) => Math.atan2(a[2] * b[0] - a[0] * b[2], a[0] * b[0] + a[2] * b[2]) * 180 / Math.PI;
async function turnWhile(v, ms) {
  let now = await v.probe('Player'), turn = 0;
  for (const end = Date.now() + ms; Date.now() < end;) {
    await sleep(400);
    const next = await v.probe('Player');
    turn += headingChange(now.forward, next.forward);
    now = next;
  }
  return turn;
}

// The touch section of Options, by finger: the driving buttons for the left
// hand and at their largest still drive with two fingers, and with tilt
// steering on, the device's emulated orientation steers.
async function touchOptions(v, tap, touch, at) {
  await tap(await v.waitForObject('PauseButton', kStepTimeoutMs));
  await tap(await v.waitForObject('ConfigPopUp/OptionsButton', kStepTimeoutMs));
  await tap(await v.waitForObject('TouchControlsButton', kStepTimeoutMs));
  await v.waitForObject('TouchCloseButton', kStepTimeoutMs);
  for (const name of ['LeftHandedButton', 'ButtonSizeButton', 'ButtonSizeButton', 'TiltButton'])
    await tap(await v.waitForObject(name, kStepTimeoutMs));
  await sleep(500);
  await fits(v, 'the touch section of Options');
  await v.shot('touch-options-phone.png');
  const shown = [(await v.probe('ButtonSizeButton')).text, (await v.probe('LeftHandedButton')).text];
  await tap(await v.waitForObject('TouchCloseButton', kStepTimeoutMs));
  await sleep(300);
  await tap(await v.waitForObject('OptionsCloseButton', kStepTimeoutMs));
  await sleep(300);
  await tap(await v.waitForObject('ConfigPopUp/CloseButton', kStepTimeoutMs));
  await sleep(800);
  const gas = await v.waitForObject('Button_accelerate', kStepTimeoutMs);
  const right = await v.waitForObject('Button_right', kStepTimeoutMs);
  const width = v.page.viewport().width;
  const placed = gas.rect[0] + gas.rect[2] < width / 2 && right.rect[0] > width / 2 && gas.rect[2] > 1.3 * 96;
  // Straight first: an orientation with the device level.
  const cdp = await v.page.createCDPSession();
  const orient = (beta) => cdp.send('DeviceOrientation.setDeviceOrientationOverride', { alpha: 0, beta, gamma: 0 });
  await orient(0);
  await touch('touchStart', [at(gas, 3), at(right, 4)]);
  const start = await v.probe('Player');
  const turned = await turnWhile(v, 4000);
  await touch('touchEnd', []);
  const now = await v.probe('Player');
  const moved = Math.hypot(now.position[0] - start.position[0], now.position[2] - start.position[2]);
  await v.shot('touch-left-handed-phone.png');
  check(placed && moved >= 2 && turned > 3 && /LARGEST/.test(shown[0]) && /LEFT/.test(shown[1]),
    `left-handed and largest, GAS (${Math.round(gas.rect[2])} px, left) and > (right) drive with two fingers ` +
    `(${moved.toFixed(1)} m, ${turned.toFixed(0)} degrees)`);
  // Tilted right, then left, with the gas held: the car follows.
  const turns = [];
  for (const beta of [25, -25]) {
    await orient(beta);
    await touch('touchStart', [at(gas, 5)]);
    turns.push(await turnWhile(v, 4000));
    await touch('touchEnd', []);
  }
  await cdp.send('DeviceOrientation.clearDeviceOrientationOverride');
  await cdp.detach();
  check(turns[0] > 3 && turns[1] < -3,
    `tilt steering: tilted right the car turns right, left left (${turns.map((t) => t.toFixed(0)).join(', ')} degrees)`);
}

// Served without its data file, the page says it could not load, and its
// bar never claimed the whole download.
async function withoutDataFile(browser, base) {
  // A new visitor: no service worker has kept the data file.
  const context = await browser.createBrowserContext();
  const v = await visit(context, 'no-data', 'about:blank', kDesktop);
  try {
    await v.page.setRequestInterception(true);
    v.page.on('request', (r) => {
      if (r.url().endsWith('/torquella.data')) r.respond({ status: 404, contentType: 'text/plain', body: 'Not found' });
      else r.continue();
    });
    await v.page.goto(base);
    let full = false, text = '';
    for (const end = Date.now() + kStepTimeoutMs; Date.now() < end && !text;) {
      const now = await v.page.evaluate(() => ({
        status: document.getElementById('status').textContent,
        message: document.getElementById('message').classList.contains('hidden') ? '' : document.getElementById('message').textContent,
      }));
      if (/100 %/.test(now.status)) full = true;
      text = now.message;
      if (!text) await sleep(200);
    }
    await v.shot('no-data.png');
    check(/could not be loaded/.test(text) && /torquella\.data/.test(text) && !full,
      'without its data file the page says it could not be loaded' + (full ? ' (the bar said 100 %)' : ''));
  } finally {
    v.save();
    await context.close();
  }
}

async function withoutWebGl2(base, profile) {
  const browser = await puppeteer.launch({
    executablePath: chromium, headless: true, userDataDir: profile,
    args: ['--no-sandbox', '--disable-webgl2', '--disable-dev-shm-usage'],
  });
  try {
    const page = await browser.newPage();
    await page.setViewport(kDesktop);
    await page.goto(base);
    await sleep(1500);
    const text = await page.evaluate(() => {
      const m = document.getElementById('message');
      return m.classList.contains('hidden') ? '' : m.textContent;
    });
    check(/needs WebGL 2/.test(text), 'without WebGL 2 the page says so');
  } finally {
    await browser.close();
  }
}

// --- run ---------------------------------------------------------------------
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'torquella-browser-'));
const { server, base } = await startServer();
let browser;
const started = Date.now();
try {
  browser = await puppeteer.launch({
    executablePath: chromium, headless: true, userDataDir: path.join(profile, 'game'),
    protocolTimeout: kRaceTimeoutMs,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-dev-shm-usage',
      '--autoplay-policy=no-user-gesture-required'],
  });
  const first = await firstVisit(browser, base);
  await secondVisit(browser, base, first);
  await touchVisit(browser, base);
  await withoutDataFile(browser, base);
  await offlineVisit(browser);
  await browser.close();
  browser = null;
  await withoutWebGl2(base, path.join(profile, 'nowebgl'));
  if (first.frames)
    console.log(`browser frame times of the race at ${kPhone.width}x${kPhone.height}: median ${first.frames.median_ms} ms, ` +
      `1 % low ${first.frames.low_1pct_fps} fps over ${first.frames.frames} frames`);
} catch (e) {
  failures.push(String(e.stack || e));
  console.log('FAIL  ' + e.message);
} finally {
  if (browser) await browser.close().catch(() => {});
  server.kill();
  fs.rmSync(profile, { recursive: true, force: true });
}
console.log(`browser test: ${failures.length ? failures.length + ' failed' : 'all passed'} in ${Math.round((Date.now() - started) / 1000)} s`);
process.exit(failures.length ? 1 : 0);
