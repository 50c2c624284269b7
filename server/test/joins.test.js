'use strict';
// Guessing room codes is slowed down, per address and across all of them, without ever keeping
// a player with the right code out for longer than the longest delay.
const test = require('node:test');
const assert = require('node:assert/strict');
const { startServer, Player, room } = require('./helpers');

const joinPayload = (roomcode) => ({ roomcode, sizexz: 0, sizey: 0, carcolor: 'FFFFFF' });

// Sends one join and returns the answer: "joinGame" or the reason of "joinRefused".
async function tryJoin(p, code) {
  p.emit('joinGame', joinPayload(code));
  const { event, payload } = await p.nextOf(['joinGame', 'joinRefused']);
  return event === 'joinGame' ? 'joined' : payload.reason;
}

// Joins with the right code, trying again after each "slowDown" as the room panel's player
// would. Returns the tries refused although sent once the longest delay (maxMs) had passed
// since the first refusal came back: the server counts the player's slowed time from before
// that answer, so each of these is a player kept out too long, however slow the machine.
async function joinPatiently(p, code, maxMs, retryMs = 40) {
  let firstRefusal = null;
  const late = [];
  for (;;) {
    const sent = Date.now();
    const answer = await tryJoin(p, code);
    if (answer === 'joined') return late;
    assert.equal(answer, 'slowDown');
    if (firstRefusal !== null && sent >= firstRefusal + maxMs) late.push(sent - firstRefusal);
    firstRefusal ??= Date.now();
    await new Promise((resolve) => setTimeout(resolve, retryMs));
  }
}

async function openRoom(url, opts) {
  const a = await Player.connect(url, opts);
  a.emit('createGame', room());
  const { roomcode } = await a.next('sendRoomCode');
  return { a, roomcode };
}

const guesses = (n) => Array.from({ length: n }, (_, i) => `ZZZZ${'ABCDEFGHJK'[i % 10]}${'ABCDEFGHJK'[Math.floor(i / 10) % 10]}`);

test('guesses from one address slow that address down, never lock its neighbours out', async (t) => {
  // Delays long enough for the five slowed guesses below to come back inside them.
  const maxSeconds = 2;
  const { server, url } = await startServer({ joinFreeFails: 2, joinDelayMs: 2000, joinDelayMaxSeconds: maxSeconds, joinFailCeiling: 1000 });
  t.after(() => server.close());
  const players = [];
  t.after(() => players.forEach((p) => p.close()));
  const connect = async (opts) => {
    const p = await Player.connect(url, opts);
    players.push(p);
    return p;
  };
  const { a, roomcode } = await openRoom(url);
  players.push(a);
  const guesser = await connect();
  const answers = [];
  for (const code of guesses(8)) answers.push(await tryJoin(guesser, code));
  // Two free mistakes, a third looked up too (no delay yet), then the delay holds it back.
  assert.deepEqual(answers.slice(0, 3), ['unknown', 'unknown', 'unknown']);
  assert.ok(answers.slice(3).every((r) => r === 'slowDown'), JSON.stringify(answers));

  // Another address is served at once.
  const elsewhere = await connect({ localAddress: '127.0.0.2' });
  assert.equal(await tryJoin(elsewhere, 'ZZZZZZ'), 'unknown');

  // The guesser keeps guessing while a neighbour behind the same address has the right code.
  let guessing = true;
  const keepGuessing = (async () => {
    // Paced under the event rate limit, which would drop the joins unanswered.
    for (let n = 0; guessing; n++) {
      await tryJoin(guesser, guesses(40)[n % 40]);
      await new Promise((resolve) => setTimeout(resolve, 15));
    }
  })();
  const neighbour = await connect();
  const late = await joinPatiently(neighbour, roomcode, maxSeconds * 1000);
  guessing = false;
  await keepGuessing;
  await a.next('joinGame');
  assert.deepEqual(late, [], 'refused this long (ms) after the first refusal');
  assert.ok(guesser.all('joinRefused').length > 8);
});

test('failed joins across all addresses have a ceiling; the right code still gets in', async (t) => {
  const maxSeconds = 0.5;
  const { server, url } = await startServer({ joinFreeFails: 100, joinDelayMaxSeconds: maxSeconds, joinFailCeiling: 1 });
  t.after(() => server.close());
  const players = [];
  t.after(() => players.forEach((p) => p.close()));
  const { a, roomcode } = await openRoom(url);
  players.push(a);
  const answers = [];
  for (let n = 0; n < 4; n++) {
    const p = await Player.connect(url, { localAddress: `127.0.0.${10 + n}` });
    players.push(p);
    answers.push(await tryJoin(p, guesses(4)[n]));
  }
  // The ceiling's burst is two failed joins; after that every address is slowed.
  assert.deepEqual(answers, ['unknown', 'unknown', 'slowDown', 'slowDown']);
  const late = await Player.connect(url, { localAddress: '127.0.0.20' });
  players.push(late);
  const tooLate = await joinPatiently(late, roomcode, maxSeconds * 1000);
  await a.next('joinGame');
  assert.deepEqual(tooLate, [], 'refused this long (ms) after the first refusal');
});

test('joins to a full room or a closed one are no guesses', async (t) => {
  // With no free mistakes and a long delay, a single counted guess would slow the next join.
  const { server, url } = await startServer({ joinFreeFails: 0, joinDelayMs: 5000, joinDelayMaxSeconds: 5, joinFailCeiling: 1000 });
  t.after(() => server.close());
  const players = [];
  t.after(() => players.forEach((p) => p.close()));
  const track = (p) => (players.push(p), p);
  const { a, roomcode } = await openRoom(url);
  track(a);
  const b = track(await Player.connect(url));
  assert.equal(await tryJoin(b, roomcode), 'joined');
  const { a: lonely, roomcode: closedCode } = await openRoom(url);
  const gone = new Promise((resolve) => lonely.socket.once('disconnect', resolve));
  lonely.close();
  await gone;
  const c = track(await Player.connect(url));
  // The creator's leave closes its room once the server has handled the dropped socket.
  for (let answer = await tryJoin(c, closedCode); answer !== 'closed'; answer = await tryJoin(c, closedCode)) {
    assert.equal(answer, 'joined', 'no other answer while the room still stands');
  }
  for (let n = 0; n < 3; n++) {
    assert.equal(await tryJoin(c, roomcode), 'full');
    assert.equal(await tryJoin(c, closedCode), 'closed');
  }
  // The first real guess is looked up; the one after it is slowed.
  assert.equal(await tryJoin(c, 'ZZZZZZ'), 'unknown');
  assert.equal(await tryJoin(c, 'ZZZZZY'), 'slowDown');
});
