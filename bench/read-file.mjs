// Prints the time for read_file to bring a 10 MiB and a 100 MiB file across the
// real bridge into the page as a Uint8Array (and an object URL made of it, as
// the drop road does), with the peak resident memory of the host and of the
// web process. Run: node bench/read-file.mjs
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { randomFillSync } from 'node:crypto';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { Desktop } from '../tests/desktop/harness.mjs';

const MiB = 1024 * 1024;
const rounds = Number(process.env.ROUNDS ?? 3);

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

const folder = mkdtempSync(join(tmpdir(), 'lumen-bench-read-'));
const desktop = new Desktop();
try {
  const files = [10, 100].map((size) => {
    const path = join(folder, `bench-${size}MiB.mp4`);
    writeFileSync(path, randomFillSync(Buffer.alloc(size * MiB)));
    return { size, path };
  });

  await desktop.start();
  const host = children(desktop.webdriver.pid).find((pid) => comm(pid).startsWith('lumenweave'));
  const web = children(host).find((pid) => comm(pid).startsWith('WebKitWebProces'));
  const before = { host: memory(host), web: memory(web) };

  for (const { size, path } of files) {
    const times = [];
    for (let round = 0; round < rounds; round += 1) {
      const result = await desktop.driver.executeAsyncScript(
        `const [path, done] = arguments;
         const started = performance.now();
         window.__LUMEN_IPC__.invoke('read_file', { path }).then((bytes) => {
           const arrived = performance.now();
           const url = URL.createObjectURL(new Blob([bytes], { type: 'video/mp4' }));
           const ready = performance.now();
           URL.revokeObjectURL(url);
           done({ ok: bytes instanceof Uint8Array, length: bytes.length, arrived: arrived - started, ready: ready - started });
         }, (error) => done({ error: String(error) }));`,
        path,
      );
      if (!result.ok || result.length !== size * MiB) throw new Error(`read_file failed: ${JSON.stringify(result)}`);
      times.push(result);
    }
    const best = times.reduce((a, b) => (a.ready < b.ready ? a : b));
    const worst = times.reduce((a, b) => (a.ready > b.ready ? a : b));
    console.log(
      `read_file ${size} MiB: Uint8Array in the page after ${best.arrived.toFixed(0)} ms, object URL after ${best.ready.toFixed(0)} ms (best of ${rounds}; worst ${worst.ready.toFixed(0)} ms)`,
    );
  }

  const after = { host: memory(host), web: memory(web) };
  console.log(`host process: peak resident ${after.host.peak.toFixed(0)} MB (${before.host.peak.toFixed(0)} MB before the reads)`);
  console.log(`web process: peak resident ${after.web.peak.toFixed(0)} MB (${before.web.peak.toFixed(0)} MB before the reads)`);
} finally {
  await desktop.dispose();
  rmSync(folder, { recursive: true, force: true });
}
