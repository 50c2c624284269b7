'use strict';
// A WebSocket client made by hand on one TCP socket, so that a test decides which bytes go out
// in one write (several Engine.IO packets in one TCP write, a request cut off half way).
const net = require('node:net');
const crypto = require('node:crypto');

const upgradeRequest = (port) =>
  'GET /socket.io/?EIO=4&transport=websocket HTTP/1.1\r\n' +
  `Host: 127.0.0.1:${port}\r\n` +
  'Upgrade: websocket\r\nConnection: Upgrade\r\n' +
  `Sec-WebSocket-Key: ${crypto.randomBytes(16).toString('base64')}\r\n` +
  'Sec-WebSocket-Version: 13\r\n\r\n';

// One masked text frame, as a client must send it.
function textFrame(text) {
  const payload = Buffer.from(text);
  const n = payload.length;
  const head = n < 126 ? Buffer.from([0x81, 0x80 | n]) : Buffer.from([0x81, 0x80 | 126, n >> 8, n & 255]);
  const mask = crypto.randomBytes(4);
  const body = Buffer.alloc(n);
  for (let i = 0; i < n; i++) body[i] = payload[i] ^ mask[i & 3];
  return Buffer.concat([head, mask, body]);
}

const CLOSE_FRAME = '\u0000close';

// The server's text frames (unmasked) taken off `buf`, a close frame as CLOSE_FRAME; returns
// [messages, rest].
function readFrames(buf) {
  const out = [];
  for (;;) {
    if (buf.length < 2) break;
    let n = buf[1] & 127;
    let at = 2;
    if (n === 126) {
      if (buf.length < 4) break;
      n = buf.readUInt16BE(2);
      at = 4;
    }
    if (buf.length < at + n) break;
    const opcode = buf[0] & 15;
    if (opcode === 1) out.push(buf.subarray(at, at + n).toString());
    if (opcode === 8) out.push(CLOSE_FRAME);
    buf = buf.subarray(at + n);
  }
  return [out, buf];
}

// A connection through the WebSocket upgrade: `messages` collects the Engine.IO packets the
// server sends; `closed` resolves when the server closes it (its close frame or the TCP close).
function openRaw(port, localAddress = '127.0.0.1') {
  return new Promise((resolve, reject) => {
    const socket = net.connect({ port, host: '127.0.0.1', localAddress });
    let onCloseFrame;
    const conn = { socket, messages: [], closed: new Promise((r) => { onCloseFrame = r; socket.once('close', r); }) };
    let buf = Buffer.alloc(0);
    let upgraded = false;
    socket.on('error', () => {});
    socket.on('data', (chunk) => {
      buf = Buffer.concat([buf, chunk]);
      if (!upgraded) {
        const end = buf.indexOf('\r\n\r\n');
        if (end < 0) return;
        const status = buf.subarray(0, end).toString().split('\r\n')[0];
        if (!status.includes(' 101 ')) return reject(new Error(`upgrade refused: ${status}`));
        upgraded = true;
        buf = buf.subarray(end + 4);
        resolve(conn);
      }
      const [messages, rest] = readFrames(buf);
      buf = rest;
      conn.messages.push(...messages);
      if (messages.includes(CLOSE_FRAME)) onCloseFrame();
    });
    socket.once('close', () => reject(new Error('closed during the upgrade')));
    socket.once('connect', () => socket.write(upgradeRequest(port)));
  });
}

module.exports = { openRaw, textFrame, upgradeRequest };
