'use strict';
// socket.io's packet parser with the checks a frame from the outside must pass before anything
// walks it: its size is taken from the raw text, its nesting is counted by a flat scan, binary
// attachments are refused. An event that fails is handed on with its arguments replaced by a
// note (the check point drops it with a log line and the connection stays); any other packet
// that fails closes its connection. A connection carries one socket: its second connect packet
// closes it (socket.io would open a socket for each one that arrives before the first is
// registered). The game's leave, an event named "disconnect" that socket.io refuses by name, is
// handed on as LEAVE. Sending skips socket.io's search for binary members: the server never
// sends any.
const parser = require('socket.io-parser');

const { PacketType } = parser;

// The deepest nesting an event may have: its argument list, the payload, a vector in it.
const MAX_NESTING = 4;

// The event name the check point receives for an event refused here: [REFUSED, why, name].
const REFUSED = '\u0000refused';
// The event name the check point receives for the game's "disconnect" event.
const LEAVE = '\u0000leave';
const LEAVE_PREFIX = '2["disconnect"';

// The error that closes a connection on its second connect packet.
const SECOND_CONNECT = 'a second connect packet on one connection';

const TYPE_EVENT = 48 + PacketType.EVENT; // "2"
// Type, namespace and acknowledgement id of a real packet are far shorter than this.
const MAX_HEADER = 200;

// How many of `c` `text` holds from `from` on (native search: cheap on the common short frame).
function countOf(text, c, from) {
  let n = 0;
  for (let i = text.indexOf(c, from); i >= 0; i = text.indexOf(c, i + 1)) n++;
  return n;
}

// Whether `text` nests arrays and objects deeper than `limit`, counted outside JSON strings.
function nestsDeeper(text, from, limit) {
  // No more openers than the limit in all: no need to follow the strings.
  if (countOf(text, '[', from) + countOf(text, '{', from) <= limit) return false;
  let depth = 0;
  let inString = false;
  for (let i = from; i < text.length; i++) {
    const c = text.charCodeAt(i);
    if (inString) {
      if (c === 92) i++; // backslash: skip the escaped character
      else if (c === 34) inString = false;
    } else if (c === 34) {
      inString = true;
    } else if (c === 91 || c === 123) {
      if (++depth > limit) return true;
    } else if (c === 93 || c === 125) {
      depth--;
    }
  }
  return false;
}

function byteLengthOver(text, max) {
  if (text.length > max) return true;
  return text.length * 3 > max && Buffer.byteLength(text) > max;
}

// The event name at the start of an argument list, for the log line; '?' if there is none.
function eventNameOf(text, from) {
  const m = /^\["((?:[^"\\]|\\.){0,40})"/.exec(text.slice(from, from + 90));
  return m ? m[1] : '?';
}

// Positions are most of the traffic: a plain position event on the default namespace is handed
// straight to the socket's `onPosition`, past socket.io's dispatch, as long as no other event
// of the connection is still on its way there (`inFlight`), so the order stays as sent.
const POSITION_PREFIX = '2["updatePosition",';

// An event on the default namespace ("2[" or "2" and an acknowledgement id, then "[").
function defaultNamespaceEvent(text, args) {
  for (let i = 1; i < args; i++) {
    const c = text.charCodeAt(i);
    if (c < 48 || c > 57) return false;
  }
  return args > 0;
}

// `onSecondConnect` is called once for a connection closed for its second connect packet.
function guardedParser({ maxEventBytes }, { onSecondConnect = () => {} } = {}) {
  class Decoder extends parser.Decoder {
    constructor(opts) {
      super(opts);
      this.onPosition = null;
      this.inFlight = 0;
      this.connects = 0;
    }

    // The check point has taken an event from socket.io's dispatch.
    arrived() {
      if (this.inFlight > 0) this.inFlight -= 1;
    }

    add(obj) {
      if (typeof obj !== 'string') throw new Error('binary frames are not accepted');
      const type = obj.charCodeAt(0) - 48;
      if (type === PacketType.BINARY_EVENT || type === PacketType.BINARY_ACK) {
        throw new Error('binary attachments are not accepted');
      }
      if (type === PacketType.CONNECT && ++this.connects > 1) {
        if (this.connects === 2) onSecondConnect();
        throw new Error(SECOND_CONNECT);
      }
      if (obj.startsWith(LEAVE_PREFIX)) return this.pass(`2${JSON.stringify([LEAVE])}`, 1);
      const args = obj.indexOf('[');
      let why = null;
      if (byteLengthOver(obj, maxEventBytes)) why = `payload over ${maxEventBytes} bytes`;
      else if (nestsDeeper(obj, Math.max(0, args), MAX_NESTING)) why = `nested deeper than ${MAX_NESTING}`;
      if (!why) return this.pass(obj, args);
      if (obj.charCodeAt(0) !== TYPE_EVENT || args < 0 || args > MAX_HEADER) throw new Error(`packet refused: ${why}`);
      // The header as sent (namespace, acknowledgement id); the arguments become the note.
      return this.pass(obj.slice(0, args) + JSON.stringify([REFUSED, why, eventNameOf(obj, args)]), args);
    }

    pass(text, args) {
      if (this.onPosition && this.inFlight === 0 && text.startsWith(POSITION_PREFIX)) {
        const data = JSON.parse(text.slice(1));
        if (Array.isArray(data) && data.length === 2) return this.onPosition(data[1]);
      }
      if (text.charCodeAt(0) === TYPE_EVENT && defaultNamespaceEvent(text, args)) this.inFlight += 1;
      return super.add(text);
    }
  }

  class Encoder extends parser.Encoder {
    encode(packet) {
      return [this.encodeAsString(packet)];
    }
  }

  return { protocol: parser.protocol, PacketType, Decoder, Encoder };
}

module.exports = { guardedParser, nestsDeeper, REFUSED, LEAVE, SECOND_CONNECT, MAX_NESTING };
