'use strict';
// Runs the reference socket.io-parser (from the game server's installed packages) on request,
// so the C++ codec can be checked against it. One JSON request per stdin line:
//   {"decode": "<packet text>"}  ->  {"ok":true,"packet":{...}} or {"ok":false,"error":"..."}
//   {"encode": {"type":2,"nsp":"/","id":5,"data":[...]}}  ->  {"encoded":["<text>"]}
// The first line printed is {"port":0}, which tells the test the script is ready.
const path = require('path');
const readline = require('readline');

const modules = path.join(__dirname, '..', '..', '..', 'server', 'node_modules');
const parser = require(path.join(modules, 'socket.io-parser'));
const out = (object) => process.stdout.write(JSON.stringify(object) + '\n');

readline.createInterface({ input: process.stdin }).on('line', (line) => {
  const request = JSON.parse(line);
  if (request.decode !== undefined) {
    const decoder = new parser.Decoder();
    let packet = null;
    decoder.on('decoded', (p) => { packet = p; });
    try {
      decoder.add(request.decode);
      if (packet === null) out({ ok: false, error: 'incomplete (waits for attachments)' });
      else out({ ok: true, packet });
    } catch (e) {
      out({ ok: false, error: e.message });
    }
  } else if (request.encode !== undefined) {
    out({ encoded: new parser.Encoder().encode(request.encode) });
  }
});
process.stdin.on('end', () => process.exit(0));
out({ port: 0 });
