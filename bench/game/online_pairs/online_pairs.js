#!/usr/bin/env node
'use strict';
// Headless room pairs through the real game server: each pair is two gridracer processes, a
// creator and a joiner, that build one track in turns and race it. Both screens must show one
// race: the same gap, mirrored places and the same line for each car.
//
//   node bench/game/online_pairs/online_pairs.js [--pairs N] [--delay MS --jitter MS]
//        [--game PATH] [--jobs J]
//
// With --delay, every connection goes through a relay that holds each chunk for MS plus up to
// JITTER milliseconds either way (in order), in both directions. A third of the pairs play on
// 20x3 grids, the rest on 8x1 and 12x2. The last line reads
// `online pairs: S of N print one race` (N to pass).
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const net = require('node:net');
const os = require('node:os');
const path = require('node:path');

const root = path.resolve(__dirname, '../../..');
const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
};
const pairs = Number(option('--pairs', 50));
const delay = Number(option('--delay', 0));
const jitter = Number(option('--jitter', 0));
const jobs = Number(option('--jobs', 4));
const game = option('--game', path.join(root, 'build/app/gridracer'));

function startServer() {
  return new Promise((resolve, reject) => {
    const server = spawn(process.execPath, [path.join(root, 'server/src/index.js')], {
      env: { ...process.env, PORT: '0', MAX_CONNECTIONS_PER_ADDRESS: '1000', MAX_HANDSHAKES_PER_ADDRESS: '1000' },
      stdio: ['ignore', 'pipe', 'inherit'],
    });
    let text = '';
    server.stdout.on('data', (chunk) => {
      text += chunk;
      const port = /listening on [^:]+:(\d+)/.exec(text);
      if (port) resolve({ server, port: Number(port[1]) });
    });
    server.on('exit', () => reject(new Error('the game server stopped')));
  });
}

// A TCP relay that holds every chunk for delay +- jitter ms, keeping the order of each
// direction (a later chunk never overtakes an earlier one).
function startRelay(targetPort) {
  return new Promise((resolve) => {
    const relay = net.createServer((client) => {
      const upstream = net.connect(targetPort, '127.0.0.1');
      const pipe = (from, to) => {
        // One queue a direction, written in order by one timer: a chunk never overtakes.
        const queue = [];
        let timer = null;
        let closed = false;
        const pump = () => {
          timer = null;
          while (queue.length && queue[0].at <= Date.now()) {
            const { chunk } = queue.shift();
            if (to.writable) to.write(chunk);
          }
          if (queue.length) timer = setTimeout(pump, queue[0].at - Date.now());
          else if (closed) to.destroy();
        };
        from.on('data', (chunk) => {
          const last = queue.length ? queue[queue.length - 1].at : 0;
          queue.push({ at: Math.max(last, Date.now() + Math.max(0, delay + (Math.random() * 2 - 1) * jitter)), chunk });
          if (!timer) timer = setTimeout(pump, queue[0].at - Date.now());
        });
        from.on('close', () => {
          closed = true;
          if (!timer) pump();
        });
        from.on('error', () => {});
      };
      pipe(client, upstream);
      pipe(upstream, client);
    });
    relay.listen(0, '127.0.0.1', () => resolve(relay));
  });
}

function run(command, argv, dataDir, onLine) {
  return new Promise((resolve) => {
    const child = spawn(command, argv, { env: { ...process.env, GRIDRACER_DATA_DIR: dataDir }, stdio: ['ignore', 'pipe', 'pipe'] });
    const lines = [];
    const errors = [];
    let rest = '';
    child.stdout.on('data', (chunk) => {
      rest += chunk;
      let at;
      while ((at = rest.indexOf('\n')) >= 0) {
        const line = rest.slice(0, at);
        rest = rest.slice(at + 1);
        lines.push(line);
        if (onLine) onLine(line);
      }
    });
    child.stderr.on('data', (chunk) => errors.push(String(chunk)));
    child.on('exit', (code) => resolve({ code, lines, error: errors.join('').trim().split('\n').pop() || '' }));
  });
}

const place = (lines) => lines.find((l) => l === '1st' || l === '2nd');
const gap = (lines) => (lines.find((l) => /^Distance (1st|2nd): /.test(l)) || '').replace(/^Distance (1st: \+|2nd: -)/, '');
const cars = (lines) => lines.filter((l) => l.startsWith('car ')).join('\n');

async function playPair(n, address) {
  const sizes = [['20', '3'], ['8', '1'], ['12', '2']];
  const [width, height] = sizes[n % 3];
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'gridracer-pair-'));
  let joined;
  const creator = run(game, ['--headless', '--online', 'create', '--server', address, '--width', width, '--height', height],
    path.join(folder, 'creator'), (line) => {
      const code = /^room (\S+)$/.exec(line);
      if (code) joined = run(game, ['--headless', '--online', 'join', code[1], '--server', address], path.join(folder, 'joiner'));
    });
  const c = await creator;
  const j = joined ? await joined : { code: -1, lines: [], error: 'never started: no room code' };
  fs.rmSync(folder, { recursive: true, force: true });
  const same = c.code === 0 && j.code === 0 && place(c.lines) && place(c.lines) !== place(j.lines) &&
    gap(c.lines) !== '' && gap(c.lines) === gap(j.lines) && cars(c.lines) !== '' && cars(c.lines) === cars(j.lines);
  if (!same) {
    const shown = (r) => `${r.code}: ${r.lines.filter((l) => !l.startsWith('piece ')).join(' | ')}${r.code ? ` (${r.error})` : ''}`;
    console.log(`pair ${n} (${width}x${height}) differs:\n  creator ${shown(c)}\n  joiner ${shown(j)}`);
  }
  return same;
}

async function main() {
  const { server, port } = await startServer();
  const relay = delay > 0 || jitter > 0 ? await startRelay(port) : null;
  const address = `ws://127.0.0.1:${relay ? relay.address().port : port}/socket.io/`;
  let next = 0, same = 0;
  const worker = async () => {
    while (next < pairs) {
      const n = next++;
      if (await playPair(n, address)) same += 1;
    }
  };
  await Promise.all(Array.from({ length: Math.max(1, jobs) }, worker));
  const through = relay ? ` through a relay of ${delay} +- ${jitter} ms` : '';
  console.log(`online pairs: ${same} of ${pairs} print one race${through}`);
  if (relay) relay.close();
  server.kill();
  process.exitCode = same === pairs ? 0 : 1;
}

main().catch((error) => {
  console.error(error.message);
  process.exit(1);
});
