// Plays the browser build in headless Chromium as a phone player would: the page is served by a
// keepfall-backend started here on 127.0.0.1, the home scene must appear, a finger presses PLAY,
// the run must start and the stick must move the hero while a second finger presses elsewhere,
// the game must sign in to that backend, and after a reload the same player must come back from
// the save kept in IndexedDB. Screenshots and the page's log land in the output folder.
//
// node --experimental-websocket tests/web/PlayInBrowser.mjs BACKEND PAGE_DIR OUT_DIR
// Chromium is driven through its DevTools protocol; nothing is fetched from outside.
import { spawn } from "node:child_process";
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";

const [backendProgram, pageDir, outDir] = process.argv.slice(2);
if (!backendProgram || !pageDir || !outDir) {
  console.error("usage: PlayInBrowser.mjs BACKEND PAGE_DIR OUT_DIR");
  process.exit(2);
}
mkdirSync(outDir, { recursive: true });
const work = mkdtempSync(join(tmpdir(), "kf-page-"));
const children = [];
const pageLog = [];
const failures = [];
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
const note = (text) => console.log(`page-test: ${text}`);
const check = (ok, what) => {
  note(`${ok ? "ok  " : "FAIL"} ${what}`);
  if (!ok) failures.push(what);
  return ok;
};

function freePort() {
  return new Promise((done, fail) => {
    const server = createServer();
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => done(port));
    });
    server.on("error", fail);
  });
}

async function until(what, probe, seconds) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const value = await probe();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(250);
  }
}

// One DevTools connection; commands to the page go through its flat session.
class DevTools {
  constructor(url) {
    this.socket = new WebSocket(url);
    this.next = 1;
    this.waiting = new Map();
    this.listeners = [];
    this.socket.onmessage = (event) => {
      const message = JSON.parse(event.data);
      if (message.id && this.waiting.has(message.id)) {
        const { done, fail } = this.waiting.get(message.id);
        this.waiting.delete(message.id);
        if (message.error) fail(new Error(`${message.error.message} (${message.error.code})`));
        else done(message.result);
      } else if (message.method) {
        for (const listener of this.listeners) listener(message);
      }
    };
  }
  open() {
    return new Promise((done, fail) => {
      this.socket.onopen = done;
      this.socket.onerror = () => fail(new Error("no DevTools connection"));
    });
  }
  send(method, params = {}, sessionId = this.session) {
    const id = this.next++;
    this.socket.send(JSON.stringify({ id, method, params, ...(sessionId ? { sessionId } : {}) }));
    return new Promise((done, fail) => this.waiting.set(id, { done, fail }));
  }
  // The value of `expression` in the page; undefined when it throws or the page is changing.
  async evaluate(expression) {
    const answer = await this.send("Runtime.evaluate", { expression, returnByValue: true, awaitPromise: true }).catch(() => null);
    if (!answer || answer.exceptionDetails) return undefined;
    return answer.result.value;
  }
}

async function main() {
  const port = await freePort();
  const backend = spawn(backendProgram, ["--port", String(port), "--db", join(work, "backend.db"), "--web", pageDir,
    "--auto-approve"], { stdio: ["ignore", "inherit", "inherit"] });
  children.push(backend);
  const origin = `http://127.0.0.1:${port}`;
  await until("the backend", async () => (await fetch(`${origin}/`).catch(() => null))?.ok, 30);

  const profile = join(work, "profile");
  const chromium = spawn("chromium", ["--headless=new", "--no-sandbox", "--disable-gpu-sandbox", "--use-angle=swiftshader",
    "--enable-unsafe-swiftshader", "--remote-debugging-port=0", "--remote-allow-origins=*", `--user-data-dir=${profile}`,
    "--no-first-run", "about:blank"], { stdio: "ignore" });
  children.push(chromium);
  const activePort = join(profile, "DevToolsActivePort");
  await until("Chromium's DevTools port", () => existsSync(activePort), 30);
  const [devPort, devPath] = readFileSync(activePort, "utf8").trim().split("\n");
  const tools = new DevTools(`ws://127.0.0.1:${devPort}${devPath}`);
  await tools.open();

  const { targetId } = await tools.send("Target.createTarget", { url: "about:blank" });
  tools.session = (await tools.send("Target.attachToTarget", { targetId, flatten: true })).sessionId;
  tools.listeners.push((message) => {
    if (message.method === "Runtime.consoleAPICalled")
      pageLog.push(message.params.args.map((a) => a.value ?? a.description ?? "").join(" "));
    if (message.method === "Runtime.exceptionThrown") pageLog.push(`exception: ${message.params.exceptionDetails.text}`);
  });
  await tools.send("Runtime.enable");
  await tools.send("Page.enable");
  // A portrait phone: CSS pixels at a device pixel ratio of 2 (KF_PAGE_PIXEL_RATIO), with touch.
  const width = 390, height = 844;
  const deviceScaleFactor = Number(process.env.KF_PAGE_PIXEL_RATIO || 2);
  await tools.send("Emulation.setDeviceMetricsOverride", { width, height, deviceScaleFactor, mobile: true });
  await tools.send("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 5 });

  const state = async () => {
    const text = await tools.evaluate("typeof _kf_page_state === 'function' ? UTF8ToString(_kf_page_state()) : ''");
    return text ? JSON.parse(text) : null;
  };
  const screenshot = async (name) => {
    const { data } = await tools.send("Page.captureScreenshot", { format: "png" });
    writeFileSync(join(outDir, name), Buffer.from(data, "base64"));
    note(`screenshot ${join(outDir, name)}`);
  };
  const touch = (type, points) => tools.send("Input.dispatchTouchEvent", {
    type, touchPoints: points.map(([x, y], id) => ({ x, y, id, radiusX: 4, radiusY: 4, force: 1 })) });
  const tap = async ([x, y]) => {
    await touch("touchStart", [[x, y]]);
    await sleep(150);
    await touch("touchEnd", []);
  };
  const storedSyncs = () => tools.evaluate("Module.kfStorageSyncing ? 0 : (Module.kfStorageSyncs || 0)");

  const loaded = Date.now();
  await tools.send("Page.navigate", { url: `${origin}/?verbose&seed=7` });
  const home = await until("the home scene with its PLAY button", async () => {
    const s = await state();
    return s && s.scene === "home" && s.buttons.Play ? s : null;
  }, 180);
  check(true, `the home scene appeared ${((Date.now() - loaded) / 1000).toFixed(1)} s after the page opened`);
  await sleep(1500);  // the home screen's panels finish sliding in
  await screenshot("home.png");

  const signedIn = await until("the sign-in", async () => (await state())?.player, 60).catch(() => "");
  check(signedIn !== "", `the game signed in to the backend at ${origin} as player ${signedIn}`);

  // Browsers hold sound back until the player first touches the page.
  const audio = () => tools.evaluate("typeof AL !== 'undefined' && AL.currentCtx ? AL.currentCtx.audioCtx.state : 'none'");
  const audioBefore = await audio();
  await tap((await state()).buttons.Play ?? home.buttons.Play);
  const audioAfter = await until("the sound to start", async () => ((await audio()) === "running" ? "running" : null), 10)
    .catch(async () => await audio());
  check(audioBefore === "suspended" && audioAfter === "running",
    `the sound was ${audioBefore} before the first touch and ${audioAfter} after it`);
  const run = await until("a run after PLAY", async () => {
    const s = await state();
    return s && s.scene !== "home" && s.scene !== "loading" && s.hero ? s : null;
  }, 120).catch(() => null);
  if (check(run !== null, `a touch on PLAY started a run (scene ${run?.scene})`)) {
    await sleep(2000);
    await screenshot("play.png");
    // The stick sits in the lower left. A finger on it walks the hero to the room's left wall,
    // then leads it right; while it does, a second finger presses higher up and drags left, and
    // the hero must keep going right (a stolen stick would turn it round).
    const hero = async () => (await state()).hero;
    const along = (from, to) => [to[0] - from[0], to[2] - from[2]];
    const length = (v) => Math.hypot(v[0], v[1]);
    // Waits (polling, whatever the frame rate) for the hero to go `metres` from `from`; null if not.
    const walked = (from, metres) => until(`the hero to walk ${metres} m`, async () => {
      const now = await hero();
      return length(along(from, now)) >= metres ? now : null;
    }, 10).catch(() => null);
    const stick = [width * 0.2, height * 0.82];
    const push = (dx) => [stick[0] + dx, stick[1]];
    await touch("touchStart", [stick]);
    await touch("touchMove", [push(-60)]);
    await sleep(3000);
    await touch("touchEnd", []);
    await sleep(300);
    const start = await hero();
    await touch("touchStart", [stick]);
    await touch("touchMove", [push(60)]);
    const oneFinger = await walked(start, 0.5);
    let twoFingers = null;
    if (check(oneFinger !== null, `the stick moved the hero (from x ${start[0].toFixed(2)} to ${oneFinger?.[0].toFixed(2)})`)) {
      const second = [width * 0.6, height * 0.3];
      await touch("touchStart", [push(60), second]);
      for (let step = 1; step <= 6; ++step) await touch("touchMove", [push(60), [second[0] - 15 * step, second[1]]]);
      twoFingers = await walked(oneFinger, 1);
    }
    await touch("touchEnd", []);
    if (oneFinger) {
      const then = twoFingers ? along(oneFinger, twoFingers) : [0, 0];
      check(twoFingers !== null && then[0] > 0.7 * length(then),
        `with a second finger dragging left the hero went on ${then[0].toFixed(2)} m right`);
    }
    await screenshot("moved.png");

    // The page's frame interval while a run plays (software WebGL in headless Chromium).
    const frames = await tools.evaluate(`new Promise((done) => {
      const times = []; let last = performance.now();
      const step = (now) => { times.push(now - last); last = now; if (times.length < 180) requestAnimationFrame(step); else done(times); };
      requestAnimationFrame(step);
    })`);
    const sorted = frames.slice(1).sort((a, b) => a - b);
    note(`frame interval in the run: median ${sorted[sorted.length >> 1].toFixed(1)} ms, ` +
      `90th percentile ${sorted[Math.floor(sorted.length * 0.9)].toFixed(1)} ms over ${sorted.length} frames`);
  }

  // Whatever was written has reached IndexedDB before the page goes away.
  await until("the saves to reach IndexedDB", async () => (await storedSyncs()) > 0, 30).catch(() => 0);
  await sleep(500);
  await until("the last save to reach IndexedDB", async () => (await storedSyncs()) > 0, 30).catch(() => 0);
  const before = await tools.evaluate("FS.readdir('/save').filter((n) => n[0] !== '.').sort()");
  const deviceBefore = await tools.evaluate("FS.readFile('/save/device-id', { encoding: 'utf8' })");
  check(Array.isArray(before) && before.length > 0, `the data folder holds ${JSON.stringify(before)}`);

  // The old page stays until the new one replaces it: the mark tells them apart.
  await tools.evaluate("window.kfBeforeReload = true");
  await tools.send("Page.reload", {});
  await until("the home scene after the reload", async () =>
    (await tools.evaluate("window.kfBeforeReload")) === undefined && (await state())?.scene === "home", 180);
  const after = await tools.evaluate("FS.readdir('/save').filter((n) => n[0] !== '.').sort()");
  const deviceAfter = await tools.evaluate("FS.readFile('/save/device-id', { encoding: 'utf8' })");
  check(JSON.stringify(after) === JSON.stringify(before) || (Array.isArray(after) && before.every((n) => after.includes(n))),
    `after the reload the data folder still holds ${JSON.stringify(before)}`);
  check(typeof deviceBefore === "string" && deviceBefore === deviceAfter, "the device id survived the reload");
  const again = await until("the sign-in after the reload", async () => (await state())?.player, 60).catch(() => "");
  check(again !== "" && again === signedIn, `after the reload the same player ${again} signed in`);
}

let exitCode = 0;
try {
  await main();
} catch (error) {
  check(false, error.message);
} finally {
  writeFileSync(join(outDir, "page.log"), pageLog.join("\n") + "\n");
  for (const child of children.reverse()) child.kill("SIGTERM");
  await sleep(300);
  rmSync(work, { recursive: true, force: true });
  if (failures.length) {
    exitCode = 1;
    note(`failed: ${failures.join("; ")} (the page's log is in ${join(outDir, "page.log")})`);
  } else {
    note("the game plays in the browser");
  }
}
process.exit(exitCode);
