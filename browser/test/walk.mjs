// Plays the browser build in headless Chromium as the desktop tests play the
// desktop build, and compares the two:
//   node walk.mjs SITE NATIVE_BUILD REPO
// 1. the every-screen walk (scripts/walk-every-screen.play, passed in the
//    page address): its frames against the desktop build's frames of the same
//    moments;
// 2. the page reloaded: the best score of that walk's round is still there;
// 3. a memory round by the browser's keyboard alone, to its result;
// 4. no console error anywhere; then the figures of the note (download size,
//    time to the first frame and to the menu, frames a second).
import { spawn, execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, statSync, writeFileSync } from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { gzipSync } from "node:zlib";
import puppeteer from "puppeteer-core";

const [site, native, repo] = process.argv.slice(2);
const failures = [];
const check = (ok, what) => {
  console.log(`${ok ? "ok  " : "FAIL"} ${what}`);
  if (!ok) failures.push(what);
};

function freePort() {
  return new Promise((resolve) => {
    const server = createServer();
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// Debian's chromium, found on PATH (or named by CHROMIUM).
const chromium = process.env.CHROMIUM ||
  execFileSync("sh", ["-c", "command -v chromium || command -v chromium-browser"], { encoding: "utf8" }).trim();
const port = await freePort();
const server = spawn(join(native, "tools/promo_server/promo_server"), ["--port", String(port), "--site", site],
                     { stdio: ["ignore", "ignore", "inherit"] });
await new Promise((resolve) => setTimeout(resolve, 500));

const shots = [["3.0", "splash"], ["12.9", "menu"], ["15.5", "pilih"], ["20.5", "help"], ["22.5", "roundstart"],
               ["45.0", "round"], ["75.0", "result"]];
const walk = readFileSync(join(repo, "scripts/walk-every-screen.play"), "utf8");
const commonArgs = ["--headless", "--seed", "1", "--size", "1366x768"];

// The desktop build's frames of the same moments, from a data folder of its own.
const desktop = mkdtempSync(join(tmpdir(), "kavrolin-desktop-"));
const desktopArgs = [...commonArgs, "--play", join(repo, "scripts/walk-every-screen.play"), "--quit-after", "80"];
for (const [at, name] of shots) desktopArgs.push("--screenshot-at", `${at}:${join(desktop, name + ".png")}`);
execFileSync(join(native, "kavrolin"), desktopArgs, { env: { ...process.env, XDG_DATA_HOME: join(desktop, "data") },
                                                      stdio: "ignore" });
const desktopStore = readFileSync(join(desktop, "data/kavrolin/UserDefault.kv"), "utf8");

const launchArgs = ["--headless=new", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
                    "--disable-component-update", "--disable-sync", "--window-size=1366,768"];
if (process.getuid?.() === 0) launchArgs.push("--no-sandbox");
const browser = await puppeteer.launch({ executablePath: chromium, headless: "new", args: launchArgs, protocolTimeout: 900000,
                                         userDataDir: mkdtempSync(join(tmpdir(), "kavrolin-chromium-")) });
const errors = [];

async function openGame(context, args, script) {
  const page = await context.newPage();
  // A page behind another gets no animation frames, and so the game no ticks.
  await page.bringToFront();
  await page.setViewport({ width: 1366, height: 768 });
  page.on("console", (message) => {
    if (message.type() === "error") errors.push(message.text());
  });
  page.on("pageerror", (error) => errors.push(String(error)));
  let address = `http://127.0.0.1:${port}/play/?args=${encodeURIComponent(args.join(" "))}`;
  if (script !== undefined) address += `&play=${encodeURIComponent(script)}`;
  await page.goto(address);
  return page;
}

async function logHas(page, text, timeout) {
  try {
    await page.waitForFunction((t) => window.kavrolin && window.kavrolin.log.some((line) => line.includes(t)),
                               { timeout, polling: 250 }, text);
  } catch (error) {
    const tail = await page.evaluate(() => (window.kavrolin ? window.kavrolin.log.slice(-8) : ["(no page)"]));
    console.log(`FAIL "${text}" never came; the game's last lines:\n  ${tail.join("\n  ")}`);
    console.log(`     page errors: ${errors.slice(0, 5).join("\n  ")}`);
    throw error;
  }
}

async function readFile(page, path) {
  const base64 = await page.evaluate((p) => {
    const FS = window.kavrolin.module.FS;
    if (!FS.analyzePath(p).exists) return "";
    const bytes = FS.readFile(p);
    let text = "";
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return btoa(text);
  }, path);
  return Buffer.from(base64, "base64");
}

// Share of pixels that differ by more than a filtering step, computed by the browser's own decoder.
async function compareFrames(page, a, b) {
  return page.evaluate(async (first, second) => {
    const load = async (b64) => createImageBitmap(await (await fetch("data:image/png;base64," + b64)).blob());
    const [x, y] = [await load(first), await load(second)];
    if (x.width !== y.width || x.height !== y.height) return { sizes: `${x.width}x${x.height} ${y.width}x${y.height}` };
    const pixels = (bitmap) => {
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const context = canvas.getContext("2d");
      context.drawImage(bitmap, 0, 0);
      return context.getImageData(0, 0, bitmap.width, bitmap.height).data;
    };
    const [p, q] = [pixels(x), pixels(y)];
    let differing = 0;
    let total = 0;
    for (let i = 0; i < p.length; i += 4) {
      const d = Math.max(Math.abs(p[i] - q[i]), Math.abs(p[i + 1] - q[i + 1]), Math.abs(p[i + 2] - q[i + 2]));
      total += d;
      if (d > 24) differing += 1;
    }
    return { differing: differing / (p.length / 4), mean: total / (p.length / 4) };
  }, a.toString("base64"), b.toString("base64"));
}

// 1. The every-screen walk, in a fresh profile.
const walkContext = await browser.createBrowserContext();
const webArgs = [...commonArgs, "--quit-after", "80"];
for (const [at, name] of shots) webArgs.push("--screenshot-at", `${at}:/tmp/${name}.png`);
const started = Date.now();
const walkPage = await openGame(walkContext, webArgs, walk);
await logHas(walkPage, "quitting after", 240000);
console.log(`     the walk took ${((Date.now() - started) / 1000).toFixed(1)} s in the browser`);
const differences = {};
for (const [, name] of shots) {
  const web = await readFile(walkPage, `/tmp/${name}.png`);
  writeFileSync(join(desktop, `web-${name}.png`), web);
  const result = await compareFrames(walkPage, web, readFileSync(join(desktop, name + ".png")));
  differences[name] = result;
  check(result.differing !== undefined && result.differing < 0.01,
        `frame "${name}" as on the desktop (${result.sizes || (result.differing * 100).toFixed(3) + " % of pixels differ, mean " + result.mean.toFixed(2)})`);
}
const webStore = (await readFile(walkPage, "/data/kavrolin/UserDefault.kv")).toString();
const best = /highscore1\t(-?\d+)/.exec(desktopStore);
check(best !== null && webStore.includes(`highscore1\t${best[1]}`), `the round's best score ${best && best[1]} stored as on the desktop`);
await walkPage.waitForFunction(() => window.kavrolin.saves > 0, { timeout: 10000 }).catch(() => {});

// 2. Reloaded: the data folder comes back from IndexedDB.
await walkPage.goto(`http://127.0.0.1:${port}/play/?args=${encodeURIComponent("--headless --quit-after 1")}`);
await walkPage.waitForFunction(() => window.kavrolin && window.kavrolin.started, { timeout: 60000 });
const reloaded = (await readFile(walkPage, "/data/kavrolin/UserDefault.kv")).toString();
check(best !== null && reloaded.includes(`highscore1\t${best[1]}`), "after a reload the best score is still there");
await walkContext.close();

// 3. A memory round by the browser's keyboard alone, in real time, in
// another fresh profile: the arrows walk the focus ring, Enter presses.
const keysContext = await browser.createBrowserContext();
const keysPage = await openGame(keysContext, ["--seed", "1"]);
const pause = (seconds) => new Promise((resolve) => setTimeout(resolve, seconds * 1000));
const press = async (key, times = 1) => {
  for (let i = 0; i < times; i++) {
    await keysPage.keyboard.press(key);
    await pause(0.35);
  }
};
await logHas(keysPage, "analytics screen: SceneMenu", 60000);
await pause(2.5);  // the menu's opening
await press("ArrowRight", 3);  // GAME LAIN, BELAJAR, BERMAIN
await press("Enter");
await logHas(keysPage, "analytics screen: ScenePilihBermain", 20000);
await pause(2.5);
await press("ArrowRight");  // the memory card game
await press("Enter");
await logHas(keysPage, "analytics screen: SceneBermain02", 20000);
await pause(4.5);
await press("Enter");  // START
await pause(3.0);
await press("Enter");  // the board size the ring offers first
await pause(6.0);  // the cards are shown, then turned face down
const roundEnd = Date.now() + 75000;
let reachedResult = false;
while (Date.now() < roundEnd && !reachedResult) {
  await press("Enter");  // the ring moves on to a card still face down
  await pause(0.35);
  reachedResult = await keysPage.evaluate(() => window.kavrolin.log.some((line) => line.includes("SceneResult")));
}
check(reachedResult, "a memory round played by the keyboard alone reaches its result");
await pause(4.0);  // the result keeps the round at once; the stars come meanwhile
const keysStore = (await readFile(keysPage, "/data/kavrolin/UserDefault.kv")).toString();
check(keysStore.includes("VAR_TOTAL_PLAY2\t1"), "and counts one memory round");
await keysContext.close();

// 4. Real time, no script: how fast it comes up and how smoothly it runs.
const timingContext = await browser.createBrowserContext();
const timingPage = await openGame(timingContext, ["--seed", "1"]);
const t0 = Date.now();
await logHas(timingPage, "analytics screen: SceneSplash", 60000);
const firstFrame = (Date.now() - t0) / 1000;
await logHas(timingPage, "analytics screen: SceneMenu", 60000);
const toMenu = (Date.now() - t0) / 1000;
await new Promise((resolve) => setTimeout(resolve, 2000));
const menuRate = await timingPage.evaluate(() => new Promise((resolve) => {
  let frames = 0;
  const start = performance.now();
  const count = () => (performance.now() - start < 5000 ? (frames++, requestAnimationFrame(count)) : resolve(frames / 5));
  requestAnimationFrame(count);
}));
await timingContext.close();

// The ride, at one tick a frame: the frames a second the page keeps while the road scrolls.
const rideContext = await browser.createBrowserContext();
const ridePage = await openGame(rideContext, [...commonArgs, "--quit-after", "39"],
                                readFileSync(join(repo, "scripts/walk-ride.play"), "utf8"));
await logHas(ridePage, "analytics screen: SceneBermain03", 120000);
await new Promise((resolve) => setTimeout(resolve, 7000));
const rideRate = await ridePage.evaluate(() => new Promise((resolve) => {
  let frames = 0;
  const start = performance.now();
  const count = () => (performance.now() - start < 4000 ? (frames++, requestAnimationFrame(count)) : resolve(frames / 4));
  requestAnimationFrame(count);
}));
await rideContext.close();

check(errors.length === 0, `no console error (${errors.length}${errors.length ? ": " + errors.slice(0, 3).join(" | ") : ""})`);
await browser.close();
server.kill();

const size = (name) => statSync(join(site, name)).size;
const gz = (name) => gzipSync(readFileSync(join(site, name)), { level: 9 }).length;
const mb = (bytes) => (bytes / 1048576).toFixed(2) + " MB";
console.log("\nfigures:");
for (const name of ["kavrolin.wasm", "kavrolin.data", "kavrolin.js", "kavrolin.worker.js", "page.js", "index.html"]) {
  console.log(`  ${name}: ${mb(size(name))} (gzip ${mb(gz(name))})`);
}
console.log(`  to the first frame (the splash): ${firstFrame.toFixed(2)} s; to the menu: ${toMenu.toFixed(2)} s`);
console.log(`  frames a second on the menu (requestAnimationFrame, 5 s): ${menuRate.toFixed(1)}`);
console.log(`  frames a second on the ride (one tick a frame, 4 s): ${rideRate.toFixed(1)}`);
console.log(`  frames: ${desktop}`);
console.log(`\n${shots.length + 5 - failures.length} passed, ${failures.length} failed`);
process.exit(failures.length === 0 ? 0 : 1);
