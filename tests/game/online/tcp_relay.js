'use strict';
// A TCP relay in front of the game server, for tests of dropped connections. argv[2]: the
// server's port. Prints {"port":N} once listening. Commands on stdin, one a line:
//   cut MS   resets every relayed connection at once (a TCP reset both ways, as a lost network
//            does) and resets every new one for MS milliseconds; prints {"cut":n}
const net = require('node:net');

const target = Number(process.argv[2]);
const out = (o) => process.stdout.write(JSON.stringify(o) + '\n');
const pairs = new Set();
let closedUntil = 0;

function reset(socket) {
  if (!socket.destroyed) socket.resetAndDestroy();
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
});

relay.listen(0, '127.0.0.1', () => out({ port: relay.address().port }));

let buffered = '';
process.stdin.on('data', (chunk) => {
  buffered += chunk;
  for (let i = buffered.indexOf('\n'); i >= 0; i = buffered.indexOf('\n')) {
    const [command, arg] = buffered.slice(0, i).trim().split(/\s+/);
    buffered = buffered.slice(i + 1);
    if (command === 'cut') {
      closedUntil = Date.now() + Number(arg || 0);
      const n = pairs.size;
      for (const p of [...pairs]) {
        reset(p.client);
        reset(p.server);
      }
      out({ cut: n });
    }
  }
});
process.stdin.on('end', () => process.exit(0));
