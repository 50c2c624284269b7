'use strict';
// A TCP relay in front of the game server, for tests of dropped connections. argv[2]: the
// server's port; argv[3] (optional): JSON list of cuts made by what the server sends,
// [{"after": "startRace", "count": 1, "holdMs": 1000}, ...]: once the count-th frame holding
// that text has been passed on to a client, every connection is cut as by "cut holdMs" (each
// rule once; frames are searched as they arrive). Prints {"port":N} once listening, and
// {"cut":n, "after":text} for each cut. Commands on stdin, one a line:
//   cut MS   resets every relayed connection at once (a TCP reset both ways, as a lost network
//            does) and resets every new one for MS milliseconds; prints {"cut":n}
const net = require('node:net');

const target = Number(process.argv[2]);
const out = (o) => process.stdout.write(JSON.stringify(o) + '\n');
const rules = JSON.parse(process.argv[3] || '[]').map((r) => ({ ...r, seen: 0, done: false }));
const pairs = new Set();
let closedUntil = 0;

function reset(socket) {
  if (!socket.destroyed) socket.resetAndDestroy();
}

function cut(ms) {
  closedUntil = Date.now() + ms;
  const n = pairs.size;
  for (const p of [...pairs]) {
    reset(p.client);
    reset(p.server);
  }
  return n;
}

// What the server sends, searched for the rules' texts once it has been passed on.
function watch(chunk) {
  const text = chunk.toString('latin1');
  for (const r of rules) {
    if (r.done) continue;
    for (let i = text.indexOf(r.after); i >= 0; i = text.indexOf(r.after, i + 1)) r.seen += 1;
    if (r.seen >= r.count) {
      r.done = true;
      // After the write is handed to the kernel, so the client has the frame.
      setImmediate(() => out({ cut: cut(r.holdMs), after: r.after }));
    }
  }
}

const relay = net.createServer((client) => {
  if (Date.now() < closedUntil) return reset(client);
  const server = net.connect(target, '127.0.0.1');
  const pair = { client, server };
  pairs.add(pair);
  const end = () => {
    pairs.delete(pair);
    reset(client);
    reset(server);
  };
  client.on('error', end).on('close', end);
  server.on('error', end).on('close', end);
  client.pipe(server);
  server.pipe(client);
  if (rules.length > 0) server.on('data', watch);
});

relay.listen(0, '127.0.0.1', () => out({ port: relay.address().port }));

let buffered = '';
process.stdin.on('data', (chunk) => {
  buffered += chunk;
  for (let i = buffered.indexOf('\n'); i >= 0; i = buffered.indexOf('\n')) {
    const [command, arg] = buffered.slice(0, i).trim().split(/\s+/);
    buffered = buffered.slice(i + 1);
    if (command === 'cut') out({ cut: cut(Number(arg || 0)) });
  }
});
process.stdin.on('end', () => process.exit(0));
