// Prints: process start to first paint (median of several starts) and the
// bridge's round trip for a small main-thread and a small worker command
// (median over 1,000 calls each). Run: node bench/startup-and-bridge.mjs
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { Desktop } from '../tests/desktop/harness.mjs';

const starts = Number(process.env.STARTS ?? 7);
const calls = Number(process.env.CALLS ?? 1000);

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

// Process start time in epoch milliseconds, from /proc.
function processStartEpochMs(pid) {
  const ticksPerSecond = Number(execFileSync('getconf', ['CLK_TCK']).toString());
  const bootTime = Number(/btime (\d+)/.exec(readFileSync('/proc/stat', 'utf8'))[1]);
  const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
  const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
  return (bootTime + Number(fields[19]) / ticksPerSecond) * 1000;
}

function programPid(desktop) {
  const out = execFileSync('pgrep', ['-P', String(desktop.webdriver.pid)]).toString().trim().split('\n');
  return Number(out[0]);
}

const desktop = new Desktop();
try {
  const paints = [];
  for (let i = 0; i < starts; i += 1) {
    const driver = await desktop.start();
    const started = processStartEpochMs(programPid(desktop));
    const firstPaint = await driver.executeAsyncScript(`const done = arguments[0];
      const read = () => {
        const entry = performance.getEntriesByName('first-contentful-paint')[0] || performance.getEntriesByName('first-paint')[0];
        if (entry) done(performance.timeOrigin + entry.startTime); else requestAnimationFrame(read);
      };
      read();`);
    paints.push(firstPaint - started);
    if (i < starts - 1) await desktop.stop();
  }

  const roundTrip = (command, args) =>
    desktop.driver.executeAsyncScript(
      `const [command, args, count, done] = arguments;
       const ipc = window.__LUMEN_IPC__;
       const times = [];
       (async () => {
         for (let i = 0; i < 50; i++) await ipc.invoke(command, args).catch(() => 0); // warm up
         // The page clock is coarse, so time batches of ten calls.
         for (let batch = 0; batch < count / 10; batch++) {
           const t = performance.now();
           for (let i = 0; i < 10; i++) await ipc.invoke(command, args).catch(() => 0);
           times.push((performance.now() - t) / 10);
         }
         times.sort((a, b) => a - b);
         done(times[Math.floor(times.length / 2)]);
       })();`,
      command,
      args,
      calls,
    );

  const sync = await roundTrip('load_config', { path: '/nonexistent/lumen-bench.json' });
  const worker = await roundTrip('check_directory_exists', { path: '/' });
  console.log(`process start to first paint: median ${median(paints).toFixed(0)} ms over ${starts} starts (${paints.map((p) => p.toFixed(0)).join(', ')})`);
  console.log(`bridge round trip, main-thread command (load_config): median ${sync.toFixed(3)} ms per call (batches of 10, ${calls} calls)`);
  console.log(`bridge round trip, worker command (check_directory_exists): median ${worker.toFixed(3)} ms per call (batches of 10, ${calls} calls)`);
} finally {
  await desktop.dispose();
}
