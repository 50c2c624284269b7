'use strict';
// A game server that lies, for the room client's bounds tests: it plays a room for one game
// client as the real server would (register, a room code, joinGame, gates, cars, stacks, the
// first turn), with the room taken from argv[2] ({"sizexz":W,"sizey":H,"startGate":{x,y,z}},
// each optional), and sends
// whatever the test asks for on stdin, one JSON command a line:
//   {"emit": EVENT, "payload": {...}, "times": N}  N copies of one event in one go
//   optional "freshIds": true   each copy's payload "id" becomes "<id>-<n>"
//   optional "stacks": N        the payload is a "stackBonus" list of N stacks on one cell,
//            "spread": true     or spread over the cells of the lowest level
// Prints {"port":N} once listening, then {"got": EVENT} for every event a client sends.
const path = require('node:path');
const http = require('node:http');
const readline = require('node:readline');

const modules = path.join(__dirname, '..', '..', '..', 'server', 'node_modules');
const { Server } = require(path.join(modules, 'socket.io'));

const room = JSON.parse(process.argv[2] || '{}');
const size = { sizexz: room.sizexz ?? 6, sizey: room.sizey ?? 1 };
const startGateAt = room.startGate ?? { x: -0.3, y: 0, z: 0 };
const out = (o) => process.stdout.write(JSON.stringify(o) + '\n');

const httpServer = http.createServer();
const io = new Server(httpServer, { transports: ['websocket'], maxHttpBufferSize: 1e8 });
const sockets = new Set();

function startRoom(socket) {
  socket.emit('spawnObject', { name: 'StartGate', id: 'gate-start', userid: 'server', position: startGateAt, rotationy: -90 });
  socket.emit('spawnObject', { name: 'FinishGate', id: 'gate-finish', userid: 'server', position: { x: 0.2, y: 0, z: 0.1 }, rotationy: 90 });
  socket.emit('startGame', { isplayer: 0, carcolor0: 'FF0000', carcolor1: '00FF00' });
  socket.emit('stackBonus', { stackposititon: [{ x: -0.05, y: -0.04, z: -0.05 }] });
  socket.emit('isActiveControl', { timeCd: 300, item1: 0, item2: 2, item3: 5 });
}

io.on('connection', (socket) => {
  sockets.add(socket);
  socket.on('disconnect', () => sockets.delete(socket));
  socket.onAny((event) => {
    out({ got: event });
    if (event === 'createGame') {
      socket.emit('sendRoomCode', { roomcode: 'LIAR22', ...size });
      socket.emit('joinGame', size);
    } else if (event === 'joinGame') {
      socket.emit('joinGame', size);
    } else if (event === 'startGame') {
      startRoom(socket);
    }
  });
  socket.emit('register', { id: 'game-' + sockets.size });
});

// count stacks on one cell, or spread over the cells of the room's lowest level in turn.
function stackList(count, spread) {
  const half = size.sizexz / 2;
  const at = (n) => {
    if (!spread) return { x: -0.05, y: -0.04, z: -0.05 };
    const cell = n % (size.sizexz * size.sizexz);
    const ix = (cell % size.sizexz) - half;
    const iz = Math.floor(cell / size.sizexz) - half;
    return { x: Math.round(ix * 100 - 50) / 1000, y: -0.04, z: Math.round(iz * 100 - 50) / 1000 };
  };
  return { stackposititon: Array.from({ length: count }, (_, n) => at(n)) };
}

readline.createInterface({ input: process.stdin }).on('line', (line) => {
  const command = JSON.parse(line);
  const payload = command.stacks !== undefined ? stackList(command.stacks, command.spread) : command.payload;
  for (let n = 0; n < (command.times || 1); n++) {
    const copy = command.freshIds ? { ...payload, id: `${payload.id}-${n}` } : payload;
    for (const socket of sockets) {
      if (copy === undefined) socket.emit(command.emit);
      else socket.emit(command.emit, copy);
    }
  }
  out({ sent: command.emit });
});
process.stdin.on('end', () => process.exit(0));

httpServer.listen(0, '127.0.0.1', () => out({ port: httpServer.address().port }));
