'use strict';
// Plain one-line log records on stdout. Callers never pass secrets (room codes, chat texts,
// the Redis address) into a line.

function stdoutLog(line) {
  process.stdout.write(`${new Date().toISOString()} ${line}\n`);
}

// Collects lines in memory (for tests) and also keeps the last ones for a quick look.
function memoryLog() {
  const lines = [];
  const log = (line) => lines.push(line);
  log.lines = lines;
  return log;
}

module.exports = { stdoutLog, memoryLog };
