'use strict';
// The address a connection is counted and slowed down under.
const test = require('node:test');
const assert = require('node:assert/strict');
const { clientAddress, ConnectionCounts } = require('../src/addresses');
const { EventEmitter } = require('node:events');

const req = (peer, forwarded) => ({
  socket: { remoteAddress: peer },
  headers: forwarded === undefined ? {} : { 'x-forwarded-for': forwarded },
});

test('the forwarded header counts only behind as many proxies as the setting says', () => {
  const cases = [
    // [peer, X-Forwarded-For, PROXY_HOPS, address]
    ['10.0.0.9', '203.0.113.7', 0, '10.0.0.9'],
    ['10.0.0.9', undefined, 1, '10.0.0.9'],
    ['10.0.0.9', '', 1, '10.0.0.9'],
    ['10.0.0.9', '203.0.113.7', 1, '203.0.113.7'],
    // A client's own forged entry comes first; the proxy appends the real one.
    ['10.0.0.9', '198.51.100.1, 203.0.113.7', 1, '203.0.113.7'],
    ['10.0.0.9', '198.51.100.1, 203.0.113.7, 10.0.0.2', 2, '203.0.113.7'],
    ['10.0.0.9', '203.0.113.7', 3, '203.0.113.7'],
  ];
  for (const [peer, forwarded, hops, want] of cases) {
    assert.equal(clientAddress(req(peer, forwarded), hops), want, `${forwarded} with ${hops} hops`);
  }
});

test('connections are counted per address until they close', () => {
  const counts = new ConnectionCounts(2);
  const conns = [new EventEmitter(), new EventEmitter(), new EventEmitter()];
  counts.add('a', conns[0]);
  assert.equal(counts.full('a'), false);
  counts.add('a', conns[1]);
  counts.add('b', conns[2]);
  assert.equal(counts.full('a'), true);
  assert.equal(counts.full('b'), false);
  conns[0].emit('close');
  assert.equal(counts.full('a'), false);
  conns[1].emit('close');
  assert.equal(counts.counts.has('a'), false);
});
