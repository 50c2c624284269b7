'use strict';
// Piece positions are the bulk of a room's traffic. Their relays are written as ready socket.io
// frames joined from values already checked (finite numbers, the sender's socket id), without
// a walk or a stringify per packet, and the newest wins at the receiver: while its connection
// still holds an unsent position (it writes once the previous write is done), the newer one
// takes that one's place instead of queueing behind it.

// One "updatePosition" event frame on the default namespace; `quotedId` is JSON text.
function positionFrame(quotedId, p, rotationy) {
  return `2["updatePosition",{"id":${quotedId},"position":{"x":${p.x},"y":${p.y},"z":${p.z}},"rotationy":${rotationy}}]`;
}

// Engine.IO keeps packets it could not write yet in `writeBuffer`; the one a position was
// written into is remembered per connection.
const unsent = new WeakMap();

const TEXT_FRAME = { binary: false };

function writePosition(socket, frame) {
  const conn = socket.conn;
  if (conn.readyState !== 'open') return;
  const transport = conn.transport;
  // Nothing queued before it, and the kernel takes what is written: straight to the WebSocket
  // as an Engine.IO message ("4"), a text frame. The frame is plain ASCII (digits, signs, the
  // socket id), so its bytes are its characters: no UTF-8 measuring and encoding per frame.
  // A receiver that reads slowly gets its positions through Engine.IO, which holds them until
  // the previous write is out, and there the newest replaces the one still waiting.
  if (
    transport.writable &&
    conn.writeBuffer.length === 0 &&
    transport.name === 'websocket' &&
    transport.socket._socket?.writableLength === 0
  ) {
    transport.socket.send(Buffer.from(`4${frame}`, 'latin1'), TEXT_FRAME);
    return;
  }
  const waiting = unsent.get(conn);
  if (waiting && conn.writeBuffer.includes(waiting)) {
    waiting.data = frame;
    return;
  }
  conn.write(frame);
  const last = conn.writeBuffer[conn.writeBuffer.length - 1];
  if (last && last.data === frame) unsent.set(conn, last);
  else unsent.delete(conn);
}

module.exports = { positionFrame, writePosition };
