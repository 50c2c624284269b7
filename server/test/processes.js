'use strict';
// Processes the tests start: Debian's redis-server on a free loopback port, and game servers
// as `npm start` runs them, each with its log lines collected.
const assert = require('node:assert/strict');
const { spawn, spawnSync } = require('node:child_process');
const fs = require('node:fs');
const net = require('node:net');
const os = require('node:os');
const path = require('node:path');
const { createClient } = require('redis');
const { sleep } = require('./helpers');

const SERVER_DIR = path.join(__dirname, '..');
const REDIS_PASSWORD = 'pw-that-must-not-be-logged';

function freePort() {
  return new Promise((resolve, reject) => {
    const s = net.createServer();
    s.once('error', reject);
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

// Cleanup steps, run newest first by one hook: players, then servers, then Redis.
function cleanupStack(t) {
  const steps = [];
  t.after(async () => {
    for (const step of steps.reverse()) await step();
  });
  return (step) => steps.push(step);
}

// A client of the test's own that answers PING, or null.
async function pinged(url) {
  const c = createClient({ url, socket: { reconnectStrategy: false } });
  c.on('error', () => {});
  try {
    await c.connect();
    await c.ping();
    return c;
  } catch {
    await c.disconnect().catch(() => {});
    return null;
  }
}

// Starts redis-server without persistence in its own temp folder, on a free port; resolves
// once it answers PING. `restart()` stops it and starts it again on the same port, empty.
async function startRedis(atEnd) {
  const probe = spawnSync('redis-server', ['--version']);
  if (probe.error) {
    assert.fail('redis-server is not installed: install the Debian package redis-server (listed in scripts/packages/server-tests.txt, installed by scripts/setup)');
  }
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'gridracer-redis-'));
  atEnd(() => fs.rmSync(dir, { recursive: true, force: true }));
  const redis = { proc: null, client: null };
  const launch = async (port) => {
    const proc = spawn('redis-server', ['--port', String(port), '--bind', '127.0.0.1', '--save', '', '--appendonly', 'no',
      '--dir', dir, '--requirepass', REDIS_PASSWORD], { stdio: ['ignore', 'pipe', 'pipe'] });
    let exited = false;
    const gone = new Promise((resolve) => proc.once('exit', () => { exited = true; resolve(); }));
    const url = `redis://:${REDIS_PASSWORD}@127.0.0.1:${port}`;
    for (let n = 0; n < 100 && !exited; n++) {
      const client = await pinged(url);
      if (client) return Object.assign(redis, { proc, gone, client, url, port });
      await sleep(50);
    }
    proc.kill('SIGTERM');
    return null;
  };
  redis.stop = async () => {
    await redis.client.quit().catch(() => {});
    redis.proc.kill('SIGKILL');
    await redis.gone;
  };
  redis.start = async () => {
    if (!(await launch(redis.port))) assert.fail(`redis-server did not start again on port ${redis.port}`);
  };
  atEnd(async () => {
    await redis.client?.quit().catch(() => {});
    redis.proc?.kill('SIGTERM');
  });
  for (let attempt = 0; attempt < 3; attempt++) if (await launch(await freePort())) return redis;
  assert.fail('redis-server did not start on a free loopback port');
}

// One `npm start`-style server process on a free port; its log lines are collected. With
// `openFiles`, it runs under that limit of open files.
function startServerProcess(atEnd, env, { openFiles } = {}) {
  const node = [process.execPath, 'src/index.js'];
  const [cmd, args] = openFiles ? ['/bin/sh', ['-c', `ulimit -n ${openFiles} && exec "$0" "$1"`, ...node]] : [node[0], node.slice(1)];
  const proc = spawn(cmd, args, {
    cwd: SERVER_DIR,
    env: { ...process.env, PORT: '0', HOST: '127.0.0.1', DROP_LOG_PER_SECOND: '1000', DROP_LOG_TOTAL_PER_SECOND: '100000', CHAT_RATE: '1000', CHAT_BURST: '1000', ...env },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  const lines = [];
  const exited = new Promise((resolve) => proc.once('exit', resolve));
  atEnd(async () => {
    proc.kill('SIGTERM');
    await exited;
  });
  return new Promise((resolve, reject) => {
    let buf = '';
    const onData = (chunk) => {
      buf += chunk;
      let i;
      while ((i = buf.indexOf('\n')) >= 0) {
        const line = buf.slice(0, i);
        buf = buf.slice(i + 1);
        lines.push(line);
        const m = line.match(/listening on 127\.0\.0\.1:(\d+) \(rooms in/);
        if (m) resolve({ url: `http://127.0.0.1:${m[1]}`, port: Number(m[1]), lines, pid: proc.pid });
      }
    };
    proc.stdout.setEncoding('utf8').on('data', onData);
    proc.stderr.setEncoding('utf8').on('data', onData);
    proc.once('exit', (code) => reject(new Error(`server process ended with ${code}: ${lines.join(' | ')}`)));
  });
}

module.exports = { freePort, cleanupStack, startRedis, startServerProcess, REDIS_PASSWORD };
