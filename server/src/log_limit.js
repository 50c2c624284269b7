'use strict';
// Log lines a client can cause (dropped events, refused handshakes) are limited, per source and
// for the whole process, so that a flood of bad frames cannot become a flood of lines. Lines
// left out are counted and the count is added to the next line that gets through.
const { TokenBucket } = require('./rate_limit');

class LineLimit {
  constructor(log, perSecond) {
    this.log = log;
    this.bucket = new TokenBucket(perSecond, Math.max(1, Math.ceil(perSecond * 2)));
    this.left = 0;
  }

  // `source` is an own bucket of the client (or null): both must have room for the line.
  line(text, source = null) {
    if ((source && !source.peek()) || !this.bucket.take()) {
      this.left += 1;
      return;
    }
    if (source) source.take();
    const note = this.left > 0 ? ` (${this.left} similar lines left out)` : '';
    this.left = 0;
    this.log(text + note);
  }
}

module.exports = { LineLimit };
