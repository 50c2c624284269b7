'use strict';
// Attacker process of the door tests: holds COUNT connections open from each of ADDRESSES,
// each sending a WebSocket upgrade request a byte a second, and opens a new one a second after
// any of them is closed. Prints one JSON line a quarter second: {attempts, open}.
const net = require('node:net');
const { upgradeRequest } = require('./raw_ws');

const port = Number(process.env.PORT);
const count = Number(process.env.COUNT);
const addresses = process.env.ADDRESSES.split(',');
let attempts = 0;
let open = 0;

function slot(localAddress) {
  attempts += 1;
  const socket = net.connect({ port, host: '127.0.0.1', localAddress });
  const text = upgradeRequest(port);
  let sent = 0;
  let timer = null;
  socket.once('connect', () => {
    open += 1;
    // The request line at once, then one byte a second: never a complete request.
    sent = text.indexOf('\r\n') + 2;
    socket.write(text.slice(0, sent));
    timer = setInterval(() => socket.write(text[sent++ % (text.length - 4)]), 1000);
  });
  socket.on('error', () => {});
  socket.once('close', (hadConnected) => {
    clearInterval(timer);
    if (timer) open -= 1;
    setTimeout(() => slot(localAddress), 1000);
    return hadConnected;
  });
}

for (const a of addresses) for (let i = 0; i < count; i++) slot(a);
setInterval(() => process.stdout.write(`${JSON.stringify({ attempts, open })}\n`), 250);
