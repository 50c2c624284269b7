'use strict';
// A socket.io 4 server for the C++ client's tests, built from the game server's installed
// packages. Prints one JSON object per line: {"port":N} once listening, then what happens.
// Options: --port N (0 for a free one), --ping-interval MS, --ping-timeout MS,
// --key FILE --cert FILE (serve wss), --greet N (numbered "seq" events after "register"),
// --report-pongs (a {"pong":n} line for each heartbeat answer a client sends).
// Benchmark events, answered without printing: "rtt" (sent straight back), "flood" (counted;
// "flood-end" answers "flood-count" {n}), "blast" {n} (answers with n "blasted" events).
// Commands on stdin, one per line: kick (disconnect every socket), exit (close and exit),
// kick-exit (both). The process also exits when stdin closes.
const path = require('path');
const fs = require('fs');
const http = require('http');
const https = require('https');
const readline = require('readline');

const modules = path.join(__dirname, '..', '..', '..', 'server', 'node_modules');
const { Server } = require(path.join(modules, 'socket.io'));

function option(name, fallback) {
  const at = process.argv.indexOf('--' + name);
  return at >= 0 ? process.argv[at + 1] : fallback;
}
const out = (object) => process.stdout.write(JSON.stringify(object) + '\n');

const key = option('key');
const cert = option('cert');
const httpServer = key
  ? https.createServer({ key: fs.readFileSync(key), cert: fs.readFileSync(cert) })
  : http.createServer();
const io = new Server(httpServer, {
  pingInterval: Number(option('ping-interval', 25000)),
  pingTimeout: Number(option('ping-timeout', 20000)),
});
const greet = Number(option('greet', 3));
const reportPongs = process.argv.includes('--report-pongs');

io.on('connection', (socket) => {
  out({ connection: socket.id, query: socket.handshake.query, auth: socket.handshake.auth });
  if (reportPongs) {
    let pongs = 0;
    socket.conn.on('packet', (packet) => {
      if (packet.type === 'pong') out({ pong: ++pongs });
    });
  }
  socket.emit('register', { id: socket.id });
  for (let n = 0; n < greet; n++) socket.emit('seq', { n });
  socket.emit('bare');

  let flooded = 0;
  socket.onAny((event, ...args) => {
    if (event === 'flood') {
      flooded++;
      return;
    }
    if (event === 'flood-end') {
      socket.emit('flood-count', { n: flooded });
      flooded = 0;
      return;
    }
    if (event === 'rtt') {
      socket.emit('rtt', ...args);
      return;
    }
    if (event === 'blast') {
      const n = args[0].n;
      for (let i = 0; i < n; i++) socket.emit('blasted', { i, position: { x: 0.1, y: 0.08, z: -1.5 } });
      return;
    }
    out({ event, args });
    socket.emit('echo', { event, args });
  });
  socket.on('disconnect', (reason) => out({ disconnect: reason }));
});

readline.createInterface({ input: process.stdin }).on('line', (line) => {
  const command = line.trim();
  if (command === 'kick' || command === 'kick-exit') io.disconnectSockets(true);
  if (command === 'exit' || command === 'kick-exit') {
    io.close(() => process.exit(0));
    setTimeout(() => process.exit(0), 1000).unref();
  }
});
process.stdin.on('end', () => process.exit(0));

httpServer.listen(Number(option('port', 0)), '127.0.0.1', () => out({ port: httpServer.address().port }));
