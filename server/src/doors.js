'use strict';
// The server's doors. Every TCP connection is seen when it is accepted; until socket.io has its
// connect packet it is in the handshake (the HTTP upgrade, then the Engine.IO and Socket.IO
// openings). Connections in the handshake are capped per address and in all, and each has a
// deadline: one over a cap is closed at once, one past its deadline then. All connections
// together are capped by the HTTP server itself (maxConnections), below the file limit.
const http = require('node:http');

class Doors {
  // cfg: maxHandshakes, maxHandshakesPerAddress, handshakeSeconds, proxyHops. Behind proxies
  // (proxyHops > 0) every connection comes from a proxy, so the cap per address does not apply
  // here; the total cap and the deadline do.
  constructor(cfg, counters, logRefusal) {
    this.max = cfg.maxHandshakes;
    this.maxPerAddress = cfg.proxyHops > 0 ? Infinity : cfg.maxHandshakesPerAddress;
    this.deadlineMs = cfg.handshakeSeconds * 1000;
    this.counters = counters;
    this.logRefusal = logRefusal;
    this.pending = new Map();
    this.byAddress = new Map();
  }

  watch(httpServer) {
    httpServer.on('connection', (socket) => this.admit(socket));
    // Node closes a connection over maxConnections before anyone sees it, and says so here.
    httpServer.on('drop', () => this.refused('too_many_connections', 'too many connections'));
  }

  handshakes() {
    return this.pending.size;
  }

  admit(socket) {
    const address = socket.remoteAddress ?? '';
    if (this.pending.size >= this.max) return this.refuse(socket, 'too_many_handshakes', 'too many connections in the handshake');
    const mine = this.byAddress.get(address) ?? 0;
    if (mine >= this.maxPerAddress) {
      return this.refuse(socket, 'too_many_handshakes_from_address', 'too many connections in the handshake from this address');
    }
    this.byAddress.set(address, mine + 1);
    const timer = setTimeout(() => this.refuse(socket, 'handshake_deadline', 'handshake not done in time'), this.deadlineMs);
    timer.unref();
    this.pending.set(socket, { address, timer });
    socket.once('close', () => this.settle(socket));
  }

  // socket.io has the connection's connect packet: from here on it is a live connection.
  opened(socket) {
    this.settle(socket);
  }

  settle(socket) {
    const entry = this.pending.get(socket);
    if (!entry) return;
    clearTimeout(entry.timer);
    this.pending.delete(socket);
    const n = this.byAddress.get(entry.address) - 1;
    if (n <= 0) this.byAddress.delete(entry.address);
    else this.byAddress.set(entry.address, n);
  }

  refuse(socket, reason, why) {
    this.settle(socket);
    socket.destroy();
    this.refused(reason, why);
  }

  refused(reason, why) {
    this.counters.refuse(reason);
    this.logRefusal(why);
  }
}

// The HTTP server the game's WebSocket upgrades come to, behind its doors. It answers plain
// requests 404; a request, or an upgrade, whose headers are not in by the handshake deadline
// is cut off by Node as well.
function serverWithDoors(cfg, counters, logRefusal) {
  const ms = cfg.handshakeSeconds * 1000;
  const httpServer = http.createServer(
    { headersTimeout: ms, requestTimeout: ms, connectionsCheckingInterval: Math.min(1000, ms) },
    (req, res) => {
      res.writeHead(404, { 'content-type': 'text/plain' });
      res.end('not found\n');
    },
  );
  httpServer.maxConnections = cfg.maxConnections;
  const doors = new Doors(cfg, counters, logRefusal);
  doors.watch(httpServer);
  return { httpServer, doors };
}

module.exports = { Doors, serverWithDoors };
