// Prints the time for read_file to bring a 10 MiB and a 100 MiB file across the
// real bridge into the page as a Uint8Array (and an object URL made of it, as
// the drop road does), with the peak resident memory of the host and of the
// web process: over the whole run, and for each stage of one read (the read
// into a Uint8Array, then the object URL), with the processor time each
// process spent on the read. The machine's load is printed beside the figures.
// Run: node bench/read-file.mjs (ROUNDS=n, default 3)
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { randomFillSync } from 'node:crypto';
import { loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';
import { Desktop } from '../tests/desktop/harness.mjs';

const MiB = 1024 * 1024;
const rounds = Number(process.env.ROUNDS ?? 3);
const ticksPerSecond = Number(execFileSync('getconf', ['CLK_TCK']).toString());

function children(pid) {
  try {
    return execFileSync('pgrep', ['-P', String(pid)]).toString().trim().split('\n').map(Number);
  } catch {
    return [];
  }
}

function comm(pid) {
  return readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
}

// Peak and current resident memory in MB, from /proc.
function memory(pid) {
  const status = readFileSync(`/proc/${pid}/status`, 'utf8');
  const field = (name) => Number(new RegExp(`${name}:\\s+(\\d+) kB`).exec(status)[1]) / 1024;
  return { peak: field('VmHWM'), now: field('VmRSS') };
}

// Starts a new peak from the current resident memory and answers that; nothing
// where the system does not allow it.
function resetPeak(pid) {
  try {
    writeFileSync(`/proc/${pid}/clear_refs`, '5');
    return memory(pid).peak;
  } catch {
    return null;
  }
}

// The highest peak of a stage over the rounds, and its rise over the resident size the stage began with.
function stagePeak() {
  const peak = { at: 0, rise: 0 };
  return {
    note(start, pid) {
      if (start === null) return;
      const now = memory(pid).peak;
      peak.at = Math.max(peak.at, now);
      peak.rise = Math.max(peak.rise, now - start);
    },
    text: () => `${peak.at.toFixed(0)} MB (${peak.rise.toFixed(0)} MB above its start)`,
    measured: () => peak.at > 0,
  };
}

// Processor time (user and system) in ms.
function cpuTime(pid) {
  const fields = readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
  return ((Number(fields[11]) + Number(fields[12])) * 1000) / ticksPerSecond;
}

const load = () => loadavg().map((value) => value.toFixed(1)).join(' ');
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const folder = mkdtempSync(join(tmpdir(), 'lumen-bench-read-'));
try {
  console.log(`load average at start: ${load()} (${execFileSync('nproc').toString().trim()} processors)`);
  // Each size in a program of its own, so one size's garbage does not count for the other.
  for (const size of [10, 100]) {
    const path = join(folder, `bench-${size}MiB.mp4`);
    writeFileSync(path, randomFillSync(Buffer.alloc(size * MiB)));
    await measure(size, path);
  }
  console.log(`load average at end: ${load()}`);
} finally {
  rmSync(folder, { recursive: true, force: true });
}

async function measure(size, path) {
  const desktop = new Desktop();
  try {
    await desktop.start();
    const host = children(desktop.webdriver.pid).find((pid) => comm(pid).startsWith('lumenweave'));
    const web = children(host).find((pid) => comm(pid).startsWith('WebKitWebProces'));
    const before = { host: memory(host), web: memory(web) };
    const overall = { host: before.host.peak, web: before.web.peak };
    const notePeaks = () => {
      overall.host = Math.max(overall.host, memory(host).peak);
      overall.web = Math.max(overall.web, memory(web).peak);
    };
    const times = { array: [], url: [] };
    const stage = { readHost: stagePeak(), readWeb: stagePeak(), urlHost: stagePeak(), urlWeb: stagePeak(), hostCpu: [], webCpu: [] };
    for (let round = 0; round < rounds; round += 1) {
      notePeaks();
      const readStart = { host: resetPeak(host), web: resetPeak(web) };
      const cpu = { host: cpuTime(host), web: cpuTime(web) };
      // The bytes are let go once looked at, as a caller done with them does; a
      // garbage array left for the collector would count in the next round's peak.
      const read = await desktop.driver.executeAsyncScript(
        `const [path, done] = arguments;
         const started = performance.now();
         window.__LUMEN_IPC__.invoke('read_file', { path }).then((bytes) => {
           const arrived = performance.now();
           const answer = { ok: bytes instanceof Uint8Array, length: bytes.length, arrived: arrived - started };
           bytes.buffer.transfer(0);
           done(answer);
         }, (error) => done({ error: String(error) }));`,
        path,
      );
      if (!read.ok || read.length !== size * MiB) throw new Error(`read_file failed: ${JSON.stringify(read)}`);
      stage.hostCpu.push(cpuTime(host) - cpu.host);
      stage.webCpu.push(cpuTime(web) - cpu.web);
      stage.readHost.note(readStart.host, host);
      stage.readWeb.note(readStart.web, web);
      notePeaks();
      // The drop road: read_file's bytes taken as a Blob, then its object URL.
      const urlStart = { host: resetPeak(host), web: resetPeak(web) };
      const url = await desktop.driver.executeAsyncScript(
        `const [path, done] = arguments;
         const started = performance.now();
         window.__LUMEN_IPC__.invoke('read_file', { path }, { bytesAs: 'blob', type: 'video/*' }).then((blob) => {
           const url = URL.createObjectURL(blob);
           const made = performance.now() - started;
           URL.revokeObjectURL(url);
           done({ ok: blob instanceof Blob, length: blob.size, made });
         }, (error) => done({ error: String(error) }));`,
        path,
      );
      if (!url.ok || url.length !== size * MiB) throw new Error(`read_file as a Blob failed: ${JSON.stringify(url)}`);
      stage.urlHost.note(urlStart.host, host);
      stage.urlWeb.note(urlStart.web, web);
      notePeaks();
      times.array.push(read.arrived);
      times.url.push(url.made);
    }
    const spread = (values) => `${Math.min(...values).toFixed(0)} ms (worst ${Math.max(...values).toFixed(0)} ms)`;
    console.log(
      `read_file ${size} MiB, best of ${rounds}: Uint8Array in the page after ${spread(times.array)}, object URL after ${spread(times.url)}`,
    );
    console.log(
      `  processor time of one read into a Uint8Array (median): host ${median(stage.hostCpu).toFixed(0)} ms, web process ${median(stage.webCpu).toFixed(0)} ms`,
    );
    if (stage.readWeb.measured()) {
      console.log(`  peak resident during a read into a Uint8Array: host ${stage.readHost.text()}, web process ${stage.readWeb.text()}`);
      console.log(`  peak resident during a read into an object URL: host ${stage.urlHost.text()}, web process ${stage.urlWeb.text()}`);
    }
    console.log(
      `  peak resident over the ${rounds} rounds: host ${overall.host.toFixed(0)} MB (${before.host.peak.toFixed(0)} MB before the reads), web process ${overall.web.toFixed(0)} MB (${before.web.peak.toFixed(0)} MB before)`,
    );
  } finally {
    await desktop.dispose();
  }
}
