'use strict';
// Where a connection comes from, and how many live connections each address holds. The address
// is the socket's peer unless the server is set to stand behind proxies (PROXY_HOPS): then it is
// the entry of X-Forwarded-For that the nearest of them added, which a client cannot forge.

function clientAddress(req, proxyHops) {
  const peer = req.socket?.remoteAddress ?? '';
  if (proxyHops <= 0) return peer;
  const header = req.headers?.['x-forwarded-for'];
  if (typeof header !== 'string' || header === '') return peer;
  const hops = header.split(',').map((s) => s.trim()).filter(Boolean);
  if (hops.length === 0) return peer;
  return hops[Math.max(0, hops.length - proxyHops)];
}

class ConnectionCounts {
  constructor(limit) {
    this.limit = limit;
    this.counts = new Map();
  }

  full(address) {
    return (this.counts.get(address) ?? 0) >= this.limit;
  }

  // Counts a connection until `conn` closes.
  add(address, conn) {
    this.counts.set(address, (this.counts.get(address) ?? 0) + 1);
    conn.once('close', () => {
      const n = (this.counts.get(address) ?? 1) - 1;
      if (n <= 0) this.counts.delete(address);
      else this.counts.set(address, n);
    });
  }
}

module.exports = { clientAddress, ConnectionCounts };
