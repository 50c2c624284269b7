'use strict';
// `npm start`: the game server with its settings from the environment (see README.md).
const { createGameServer } = require('./server');
const { stdoutLog } = require('./log');

async function main() {
  // A log reader that went away (a closed pipe) must not take the game down with it.
  process.stdout.on('error', (err) => {
    if (err.code !== 'EPIPE') throw err;
  });
  const server = await createGameServer({ log: stdoutLog });
  stdoutLog(`listening on ${server.host}:${server.port} (rooms ${server.cfg.redisUrl ? 'in Redis' : 'in this process'})`);
  let closing = false;
  const stop = async () => {
    if (closing) return;
    closing = true;
    setTimeout(() => process.exit(0), 3000).unref();
    await server.close();
    process.exit(0);
  };
  process.on('SIGINT', stop);
  process.on('SIGTERM', stop);
}

main().catch((err) => {
  process.stderr.write(`game server did not start: ${err.message}\n`);
  process.exit(1);
});
