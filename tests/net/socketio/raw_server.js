'use strict';
// A bare WebSocket server speaking just enough Engine.IO to let the C++ client connect, so a
// test can send it frames no socket.io server would: one JSON object per line on stdout
// ({"port":N}, then {"connection":url}, {"recv":text}, {"closed":code}).
// Options: --ping-interval MS, --ping-timeout MS (announced in the handshake; this server
// never pings by itself), --manual (do not answer the Socket.IO connect), --open TEXT (send
// this frame instead of the usual open packet).
// Commands on stdin, one JSON object per line, applied to every open connection:
// {"send":"text"} a text frame, {"sendBinary":"base64"} a binary frame, {"sendTextBytes":
// "base64"} raw bytes as a text frame, {"drop":true} cut
// the connection without a close handshake.
const path = require('path');
const readline = require('readline');

const modules = path.join(__dirname, '..', '..', '..', 'server', 'node_modules');
const { WebSocketServer } = require(path.join(modules, 'ws'));

function option(name, fallback) {
  const at = process.argv.indexOf('--' + name);
  return at >= 0 ? process.argv[at + 1] : fallback;
}
const out = (object) => process.stdout.write(JSON.stringify(object) + '\n');

const pingInterval = Number(option('ping-interval', 25000));
const pingTimeout = Number(option('ping-timeout', 20000));
const manual = process.argv.includes('--manual');
const openText = option('open');
let count = 0;

const wss = new WebSocketServer({ host: '127.0.0.1', port: 0, maxPayload: 8 * 1024 * 1024 });
wss.on('listening', () => out({ port: wss.address().port }));
wss.on('connection', (ws, request) => {
  const id = ++count;
  out({ connection: request.url });
  ws.send(openText !== undefined ? openText
    : '0' + JSON.stringify({ sid: 'raw' + id, upgrades: [], pingInterval, pingTimeout, maxPayload: 1000000 }));
  ws.on('message', (data, isBinary) => {
    const text = isBinary ? '<binary>' : data.toString();
    out({ recv: text });
    if (!manual && (text === '40' || text.startsWith('40{'))) ws.send('40' + JSON.stringify({ sid: 'socket' + id }));
  });
  ws.on('close', (code) => out({ closed: code }));
});

readline.createInterface({ input: process.stdin }).on('line', (line) => {
  const command = JSON.parse(line);
  for (const ws of wss.clients) {
    if (command.send !== undefined) ws.send(command.send, { binary: false });
    if (command.sendBinary !== undefined) ws.send(Buffer.from(command.sendBinary, 'base64'), { binary: true });
    // Raw bytes in a text frame, for text that is not valid UTF-8.
    if (command.sendTextBytes !== undefined) ws.send(Buffer.from(command.sendTextBytes, 'base64'), { binary: false });
    if (command.drop) ws.terminate();
  }
  out({ done: line });
});
process.stdin.on('end', () => process.exit(0));
