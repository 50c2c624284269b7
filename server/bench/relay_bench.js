'use strict';
// Load benchmark: ROOMS rooms of two simulated players on loopback against a real server
// process (`node src/index.js`). In each room the turn holder streams "updatePosition" at a
// fixed rate and the other player receives the relays. The players run in PLAYER_PROCS
// processes of their own so that they are not the bottleneck. Printed: events per second the
// server took in and sent out, its CPU use, and the relay latency (holder send -> other
// player receive, both in the same player process, so one clock).
//
//   npm run bench                       1000 rooms, phases of 10, 20 and 30 Hz per holder, 8 s each
//   ROOMS=200 RATES=60 SECONDS=5 npm run bench
//   BENCH_NODE_ARGS="--cpu-prof" npm run bench     profile the server
const { spawn, fork } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const bounded = (name, def, lo, hi) => {
  const v = Number(process.env[name] ?? def);
  if (!Number.isFinite(v) || v < lo || v > hi) throw new Error(`${name} must be in ${lo}..${hi}`);
  return v;
};
const ROOMS = bounded('ROOMS', 1000, 1, 5000);
const SECONDS = bounded('SECONDS', 8, 1, 60);
const PLAYER_PROCS = bounded('PLAYER_PROCS', Math.max(1, Math.min(4, os.cpus().length - 2)), 1, 16);
const RATES = (process.env.RATES ?? '10,20,30').split(',').map(Number);
if (RATES.some((r) => !(r > 0 && r <= 120))) throw new Error('RATES must be rates in 1..120 Hz');
const WARMUP_SECONDS = 2;
const CONNECT_BATCH = 50;

const now = () => performance.now();
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// ---- player process ------------------------------------------------------------------------

async function playerProcess() {
  const { io } = require('socket.io-client');
  const rooms = [];
  const stats = { sent: 0, received: 0, recording: false, latencies: [] };

  const connect = (url) =>
    new Promise((resolve, reject) => {
      const s = io(url, { transports: ['websocket'], reconnection: false, forceNew: true });
      s.once('register', () => resolve(s));
      s.once('connect_error', reject);
    });
  const once = (s, ev) => new Promise((resolve) => s.once(ev, resolve));

  async function setUpRoom(url) {
    const [a, b] = await Promise.all([connect(url), connect(url)]);
    const code = once(a, 'sendRoomCode');
    a.emit('createGame', { roomcode: '', sizexz: 10, sizey: 2, carcolor: 'FF0000' });
    const { roomcode } = await code;
    const joined = Promise.all([once(a, 'joinGame'), once(b, 'joinGame')]);
    b.emit('joinGame', { roomcode, sizexz: 0, sizey: 0, carcolor: '00FF00' });
    await joined;
    const turn = once(a, 'isActiveControl');
    const view = once(b, 'viewItem');
    a.emit('startGame');
    b.emit('startGame');
    await Promise.all([turn, view]);
    const room = { a, b, sentAt: new Map(), seq: 0 };
    b.on('updatePosition', (p) => {
      const seq = Math.round(p.rotationy * 1000);
      const t0 = room.sentAt.get(seq);
      if (t0 === undefined) return;
      room.sentAt.delete(seq);
      stats.received += 1;
      if (stats.recording) stats.latencies.push(now() - t0);
    });
    rooms.push(room);
  }

  async function phase(rate) {
    const period = 1000 / rate;
    const timers = [];
    for (const room of rooms) {
      // Spread the rooms over the period so the load is even.
      timers.push(setTimeout(() => {
        timers.push(setInterval(() => {
          // The yaw carries the sequence number: thousandths of a degree, within 0..360.
          room.seq = (room.seq + 1) % 360000;
          room.sentAt.set(room.seq, now());
          stats.sent += 1;
          room.a.emit('updatePosition', {
            id: '', username: '', position: { x: 0.1, y: 0.08, z: -0.2 }, rotationy: room.seq / 1000, ismove: 0, hp: 0,
          });
        }, period));
      }, Math.random() * period));
    }
    await sleep(WARMUP_SECONDS * 1000);
    stats.latencies = [];
    stats.recording = true;
    const start = { sent: stats.sent, received: stats.received, t: now(), cpu: process.cpuUsage() };
    await sleep(SECONDS * 1000);
    const cpu = process.cpuUsage(start.cpu);
    const result = {
      sent: stats.sent - start.sent,
      received: stats.received - start.received,
      seconds: (now() - start.t) / 1000,
      cpuSeconds: (cpu.user + cpu.system) / 1e6,
      latencies: stats.latencies,
    };
    stats.recording = false;
    for (const t of timers) clearTimeout(t);
    await sleep(500);
    result.unanswered = rooms.reduce((n, r) => n + r.sentAt.size, 0);
    for (const r of rooms) r.sentAt.clear();
    return result;
  }

  process.on('message', async (msg) => {
    if (msg.setUp) {
      for (let i = 0; i < msg.setUp.rooms; i += CONNECT_BATCH) {
        const batch = Math.min(CONNECT_BATCH, msg.setUp.rooms - i);
        await Promise.all(Array.from({ length: batch }, () => setUpRoom(msg.setUp.url)));
      }
      process.send({ ready: true });
    } else if (msg.rate) {
      process.send({ result: await phase(msg.rate) });
    } else if (msg.quit) {
      for (const r of rooms) {
        r.a.close();
        r.b.close();
      }
      process.exit(0);
    }
  });
}

// ---- conductor -----------------------------------------------------------------------------

function startServer() {
  const nodeArgs = (process.env.BENCH_NODE_ARGS ?? '').split(' ').filter(Boolean);
  const proc = spawn(process.execPath, [...nodeArgs, 'src/index.js'], {
    cwd: path.join(__dirname, '..'),
    // Every player connects from the loopback address.
    env: { ...process.env, PORT: '0', HOST: '127.0.0.1', TURN_SECONDS: '3600', MAX_CONNECTIONS_PER_ADDRESS: String(ROOMS * 2 + 10), MAX_HANDSHAKES_PER_ADDRESS: String(ROOMS * 2 + 10) },
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  return new Promise((resolve, reject) => {
    let buf = '';
    proc.stdout.setEncoding('utf8').on('data', (chunk) => {
      buf += chunk;
      const m = buf.match(/listening on 127\.0\.0\.1:(\d+)/);
      if (m && !proc.port) {
        proc.port = Number(m[1]);
        resolve(proc);
      }
      // Count what the server refused, so a lost relay has a reason.
      let i;
      while ((i = buf.indexOf('\n')) >= 0) {
        const line = buf.slice(0, i);
        buf = buf.slice(i + 1);
        if (/dropped "|rate limit|error/.test(line)) {
          proc.refusals = (proc.refusals ?? 0) + 1;
          if (proc.refusals <= 3) console.log(`server: ${line}`);
        }
      }
    });
    proc.once('exit', (code) => reject(new Error(`server ended with ${code}`)));
  });
}

function serverCpuSeconds(pid) {
  const fields = fs.readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
  return (Number(fields[11]) + Number(fields[12])) / 100; // utime + stime in clock ticks of 1/100 s
}

const ask = (child, msg, key) =>
  new Promise((resolve, reject) => {
    const onMsg = (m) => {
      if (key in m) {
        child.off('message', onMsg);
        resolve(m[key]);
      }
    };
    child.on('message', onMsg);
    child.once('exit', (code) => reject(new Error(`player process ended with ${code}`)));
    child.send(msg);
  });

function percentile(sorted, p) {
  if (sorted.length === 0) return NaN;
  return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
}

async function conductor() {
  const server = await startServer();
  const url = `http://127.0.0.1:${server.port}`;
  const players = Array.from({ length: PLAYER_PROCS }, () => fork(__filename, ['players'], { stdio: 'inherit' }));
  try {
    const t0 = now();
    await Promise.all(players.map((p, i) => {
      const rooms = Math.floor(ROOMS / PLAYER_PROCS) + (i < ROOMS % PLAYER_PROCS ? 1 : 0);
      return ask(p, { setUp: { rooms, url } }, 'ready');
    }));
    console.log(`${ROOMS} rooms (${ROOMS * 2} players in ${PLAYER_PROCS} processes) set up in ${((now() - t0) / 1000).toFixed(1)} s; node ${process.version}, ${os.cpus().length} CPUs`);
    for (const rate of RATES) {
      const cpu0 = serverCpuSeconds(server.pid);
      const t = now();
      const results = await Promise.all(players.map((p) => ask(p, { rate }, 'result')));
      const wall = (now() - t) / 1000;
      const cpu = serverCpuSeconds(server.pid) - cpu0;
      const secs = results[0].seconds;
      const sent = results.reduce((n, r) => n + r.sent, 0) / secs;
      const received = results.reduce((n, r) => n + r.received, 0) / secs;
      const playerCpu = results.reduce((n, r) => n + r.cpuSeconds, 0) / secs;
      const lat = Float64Array.from(results.flatMap((r) => r.latencies)).sort();
      const unanswered = results.reduce((n, r) => n + r.unanswered, 0);
      console.log(
        `${rate} Hz per holder: in ${sent.toFixed(0)} ev/s, relayed out ${received.toFixed(0)} ev/s, total ${(sent + received).toFixed(0)} ev/s; ` +
          `server CPU ${((cpu / wall) * 100).toFixed(0)}% of one core (players ${(playerCpu * 100).toFixed(0)}% in all); ` +
          `relay latency p50 ${percentile(lat, 50).toFixed(2)} ms, p99 ${percentile(lat, 99).toFixed(2)} ms, ` +
          `max ${lat.length ? lat[lat.length - 1].toFixed(2) : 'n/a'} ms over ${lat.length} relays; ` +
          `unanswered ${unanswered}, server refusals so far ${server.refusals ?? 0}`,
      );
    }
  } finally {
    const ended = (proc) => new Promise((resolve) => (proc.exitCode !== null ? resolve() : proc.once('exit', resolve)));
    for (const p of players) p.send({ quit: true });
    await Promise.all(players.map(ended));
    server.kill('SIGTERM');
    await ended(server);
  }
}

if (process.argv[2] === 'players') {
  playerProcess();
} else {
  conductor().then(
    () => process.exit(0),
    (err) => {
      console.error(`benchmark failed: ${err.message}`);
      process.exit(1);
    },
  );
}
