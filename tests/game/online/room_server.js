'use strict';
// The game server of server/ on a free loopback port for the room tests. argv[2]: JSON of
// setting overrides (turnSeconds, ...). Prints {"port":N} once listening, then one
// {"log":...} line per server log line and one {"received":{event, args}} line per chat frame
// as it arrived, before the server reads it; "stop" on stdin closes it.
const path = require('node:path');
const { createGameServer } = require(path.join(__dirname, '..', '..', '..', 'server', 'src', 'server'));

const overrides = JSON.parse(process.argv[2] || '{}');
const out = (o) => process.stdout.write(JSON.stringify(o) + '\n');

createGameServer({ overrides: { port: 0, host: '127.0.0.1', ...overrides }, log: (line) => out({ log: line }) })
  .then((server) => {
    server.io.on('connection', (socket) => {
      socket.onAny((event, ...args) => {
        if (event === 'sendMessage') out({ received: { event, args } });
      });
    });
    out({ port: server.port });
    process.stdin.on('data', (chunk) => {
      if (String(chunk).includes('stop')) server.close().then(() => process.exit(0));
    });
    process.stdin.on('end', () => process.exit(0));
  })
  .catch((err) => {
    out({ error: err.message });
    process.exit(1);
  });
